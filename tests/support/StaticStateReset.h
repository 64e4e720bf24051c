#pragma once
// Test-wide: before every test the static state of the game's facades is put back to how a fresh
// process has it, so no test sees what an earlier one in the same process left behind. One
// instance is appended to the test runner's listeners by a static initialiser of
// StaticStateReset.cpp, which every test binary that wants it links.
//
// Reset: the preference store in use (back to the process's in-memory one, emptied), haptics and
// device (back to the process's own), the money balance and its events, the run options, the
// level manager kind, the scene-level progress event and load, the global event channels, the
// build settings' switches, the analytics and ads facades, the level timer, the analytics sink
// and the publisher SDK's count. Singletons hold weak references, which read as none once their
// world is gone, so they need nothing.

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

class StaticStateReset : public ::testing::EmptyTestEventListener {
public:
    /// Puts every facade's static state back to its default.
    static void ResetAll();
    /// The instance the test runner calls; nullptr when this binary registers none.
    static StaticStateReset* Registered();

    /// ResetAll(), then notes `test` as the last one started.
    void OnTestStart(const ::testing::TestInfo& test) override;
    /// "Suite.Name" of the test whose start this listener saw last; empty before the first.
    const std::string& LastStarted() const { return _lastStarted; }

private:
    std::string _lastStarted;
};

}  // namespace testsupport
