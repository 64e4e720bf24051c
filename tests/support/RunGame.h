#pragma once
// Runs the built executable through the shell and keeps what it printed and its exit code.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace testsupport {

struct RunResult {
    int code = -1;
    std::string out;  // standard output and standard error together
};

/// Runs a shell command; `out` holds its standard output and error together.
inline RunResult RunShell(const std::string& command) {
    RunResult r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) r.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

/// Runs `candy-factory` with `args`, already quoted for the shell.
inline RunResult RunGame(const std::string& args) {
    return RunShell(std::string("'") + CANDY_EXECUTABLE + "' " + args);
}

/// Runs `candy-factory` with `args` where it opens a window. LeakSanitizer's exit check is left
/// out there: its tracer has been seen to crash (signal 11) at the end of such a run, after the
/// GL driver was unloaded. The drawing path's leaks are still checked by the in-process window tests.
inline RunResult RunWindowedGame(const std::string& args) {
    return RunShell(std::string("ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" '") + CANDY_EXECUTABLE +
                    "' " + args);
}

/// Non-overlapping occurrences of `part` in `text`.
inline int Occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

}  // namespace testsupport
