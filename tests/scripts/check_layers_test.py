#!/usr/bin/env python3
"""scripts/check-layers on a small tree with known wrong-way includes: it names each by file and
line, passes the allowed ones, and fails."""
import os
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
script = os.path.join(here, "..", "..", "scripts", "check-layers")
tree = os.path.join(here, "..", "fixtures", "layers")
run = subprocess.run([sys.executable, script, tree], capture_output=True, text=True)
lines = run.stderr.splitlines()
expected = [
    "platform/core/Clock.h:2: engine folder platform/core includes platform/tween/Spin.h of platform/tween, "
    "which is not below it",
    "platform/tween/Bad.cpp:1: the engine includes game code ui/windows/Fade.h",
    "flow/base/Saved.h:4: flow/base includes ui/windows/Fade.h of ui/windows, which is not below it",
    "platform/audio/Sound.h:1: folder platform/audio/ is not in the layer table of scripts/check-layers",
]
failures = []
if run.returncode != 1:
    failures.append(f"exit code {run.returncode}, expected 1")
for e in expected:
    if e not in lines:
        failures.append(f"missing line: {e}")
for line in lines:
    if line not in expected and not line.startswith("check-layers: 4 wrong-way"):
        failures.append(f"unexpected line: {line}")
for f in failures:
    print(f, file=sys.stderr)
sys.exit(1 if failures else 0)
