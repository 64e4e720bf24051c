#pragma once
// Counts the whole seconds of the level in play: restarts at every level start, stops at every
// level finish, keeping its last count for the win and failure log lines.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"

namespace Quillmoor::Scripts::MyAnalytics {

class LevelLengthTimer : public platform::Component {
public:
    /// Whole seconds of the current level (as a float), 0 before the first start.
    static inline float Value = 0.0f;

    /// Value back to 0 (tests).
    static void ResetState() { Value = 0.0f; }

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void OnLevelStart();
    void OnLevelFinish();
    platform::Routine Counting();

    platform::Connection _onLevelStart;
    platform::Connection _onLevelFinish;
};

}  // namespace Quillmoor::Scripts::MyAnalytics
