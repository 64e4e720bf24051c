#pragma once
// The cross-fades an animator was asked for, recorded frame by frame in tests.

#include "platform/render/Animator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace testsupport {

struct Fade {
    std::int64_t frame;
    int state;
    float duration;
    friend bool operator==(const Fade&, const Fade&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Fade& f) {
    return out << "{frame " << f.frame << ", state " << f.state << ", " << f.duration << " s}";
}

/// Each new cross-fade of an animator, in order; call Note after every frame.
struct CrossFades {
    std::vector<Fade> fades;
    int seen = 0;  // the number of the animator's last cross-fade recorded or skipped

    /// Records from here on only: what the animator did before is left out.
    void From(const platform::Animator& animator) {
        seen = animator.LastCrossFade().number;
        fades.clear();
    }
    void Note(const platform::Animator& animator) {
        const auto& last = animator.LastCrossFade();
        ASSERT_LE(last.number, seen + 1) << "two cross-fades in one frame";
        if (last.number > seen) {
            fades.push_back({last.frame, last.stateHash, last.duration});
            seen = last.number;
        }
    }
};

}  // namespace testsupport
