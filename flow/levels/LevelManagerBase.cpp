/*
 * Carries the progression shared by both kinds of level manager. A subclass sets _currentLevel and
 * calls WatchCurrentLevel(); the level's completion or failure then ends the watch and is passed
 * on as this manager's own event. On completion the next index is first written to Statistics,
 * where the next LoadLevel() reads it.
 */
#include "flow/levels/LevelManagerBase.h"

#include "flow/base/Statistics.h"
#include "services/analytics/MyAnalyticsManager.h"

#include <algorithm>

using Quillmoor::Scripts::MyAnalytics::MyAnalyticsManager;

void LevelManagerBase::OnStart() {
    const int n = LevelCount();
    _randomLevelNumber.Init(n);
    MyAnalyticsManager::SetUniqueLevelsCount(n);
    MyAnalyticsManager::SetLevelsRandomizer(_levelRandomizerAfterAllLevelsCompleted);
}

void LevelManagerBase::OnDestroy() { StopWatchingCurrentLevel(); }

void LevelManagerBase::AdvanceLevelNumber(int n) {
    Statistics::SetPlayerLevel(Statistics::PlayerLevel() + 1);
    int next = 0;
    if (Statistics::AllLevelsCompleted() && _levelRandomizerAfterAllLevelsCompleted) {
        next = _randomLevelNumber.GetAvailable();
    } else if (_currentLevelIndex > n - 2) {
        // The end of the list: with n = 5, index 3 goes on to 4, while index 4 exceeds n - 2 = 3
        // and gives 0, or a random index when the randomizer is on.
        next = _levelRandomizerAfterAllLevelsCompleted ? _randomLevelNumber.GetAvailable() : 0;
        _currentLevelIndex = next;
        Statistics::SetAllLevelsCompleted(true);
        Statistics::SetCurrentLevelIndex(next);
        return;
    } else {
        next = _currentLevelIndex + 1;
    }
    _currentLevelIndex = next;
    Statistics::SetCurrentLevelIndex(next);
}

void LevelManagerBase::WatchCurrentLevel() {
    Level* level = CurrentLevel();
    if (!level) return;
    _levelCompletedConnection = level->OnLevelCompleted.Subscribe([this] { CurrentLevel_OnLevelCompleted(); });
    _levelLosingConnection = level->OnLevelLosing.Subscribe([this] { CurrentLevel_OnLevelLosing(); });
}

void LevelManagerBase::StopWatchingCurrentLevel() {
    _levelCompletedConnection.Disconnect();
    _levelLosingConnection.Disconnect();
}

// The inner max keeps the upper bound at 0 for an empty list, as std::clamp needs low <= high;
// with n = 5, index 9 gives 4.
int LevelManagerBase::ClampedIndex(int index, int n) { return std::clamp(index, 0, std::max(n - 1, 0)); }

void LevelManagerBase::CurrentLevel_OnLevelLosing() {
    StopWatchingCurrentLevel();
    NotifyOnLevelNotPassed();
}

void LevelManagerBase::CurrentLevel_OnLevelCompleted() {
    StopWatchingCurrentLevel();
    // Comes before the event, so a listener that calls LoadLevel() already gets the next level.
    IncreaseLevelNumber();
    NotifyOnLevelCompleted();
}
