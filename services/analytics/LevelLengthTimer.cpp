/*
 * Subscribes to the manager's start and finish events while active, and runs one counting routine
 * between them whose result sits in the static Value.
 */
#include "services/analytics/LevelLengthTimer.h"

#include "platform/content/ComponentRegistry.h"
#include "services/analytics/MyAnalyticsManager.h"

namespace Quillmoor::Scripts::MyAnalytics {

void LevelLengthTimer::OnActivate() {
    _onLevelStart = MyAnalyticsManager::OnLevelStart.Subscribe([this] { OnLevelStart(); });
    _onLevelFinish = MyAnalyticsManager::OnLevelFinish.Subscribe([this] { OnLevelFinish(); });
}

void LevelLengthTimer::OnDeactivate() {
    MyAnalyticsManager::OnLevelStart.Unsubscribe(_onLevelStart);
    MyAnalyticsManager::OnLevelFinish.Unsubscribe(_onLevelFinish);
}

// Stops this component's routines only: the ads pacing timer may share the object.
void LevelLengthTimer::OnLevelStart() {
    // A start can follow another with no finish between them; without this stop, two routines
    // would both add to Value.
    StopAllRoutines();
    Value = 0.0f;
    StartRoutine(Counting());
}

void LevelLengthTimer::OnLevelFinish() { StopAllRoutines(); }

platform::Routine LevelLengthTimer::Counting() {
    for (;;) {
        // The wait precedes the add, so a level finished after 3.7 seconds reads 3.
        co_await platform::WaitForSeconds(1.0f);
        Value += 1.0f;
    }
}

}  // namespace Quillmoor::Scripts::MyAnalytics

CANDY_COMPONENT(Quillmoor::Scripts::MyAnalytics::LevelLengthTimer)
