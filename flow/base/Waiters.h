#pragma once
// Shared wait objects for routines: `co_await Waiters::second;`. They hold no state of a wait,
// so any number of routines may await the same one at once.

#include "platform/core/Routine.h"

class Waiters {
public:
    Waiters() = delete;

    /// One second of game time.
    static const platform::WaitForSeconds second;
    /// Half a second of game time.
    static const platform::WaitForSeconds halfSecond;
    /// The next physics step.
    static const platform::WaitForFixedUpdate fixedUpdate;
};
