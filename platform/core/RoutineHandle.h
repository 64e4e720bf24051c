#pragma once
// Names one started routine. Stale once the routine ends or is stopped.

#include <cstdint>

namespace platform {

struct RoutineHandle {
    std::uint32_t slot = 0;  // 0: no routine
    std::uint32_t generation = 0;
    /// True while the routine has not finished and has not been stopped.
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

}  // namespace platform
