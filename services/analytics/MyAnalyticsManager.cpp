/*
 * Turns level, ad and session calls into log lines, publisher events and saved counters. OnCreate
 * loads the counters from preferences and OnStart sends the session events; after that, callers
 * drive the static methods. LevelStart computes the numbers of the current level, and LevelWin,
 * LevelFailed and LevelRestart reuse them, so it has to run before those three. Ad calls touch
 * none of this state and go straight to the publisher classes.
 */
#include "services/analytics/MyAnalyticsManager.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/device/Prefs.h"
#include "services/analytics/LevelLengthTimer.h"
#include "services/analytics/TrueFalse.h"
#include "services/publishers/MyFirebase.h"
#include "services/publishers/MyPalvero.h"

#include <fmt/format.h>

namespace Quillmoor::Scripts::MyAnalytics {

using Publishers::MyFirebase;
using Publishers::MyPalvero;

void MyAnalyticsManager::EnsureFirstUse() {
    // Lets LevelStart compare names even when no manager has been created yet. It loads the
    // previous name and leaves the counters alone.
    if (_firstUseDone) return;
    _firstUseDone = true;
    _levelPreviousNumber = platform::Prefs::Current().GetString(LevelPreviousNumberKey);
}

void MyAnalyticsManager::ResetState() {
    _instance.Reset();
    // Preferences are not erased here, so the next OnCreate picks up the saved counters again.
    _countersLoaded = false;
    _firstUseDone = false;
    _sessionCounter = 0;
    _totalLevelStartCounter = 1;
    _levelIncrementalNumber = 0;
    _levelPreviousNumber.clear();
    _levelCurrentName.clear();
    _levelType.clear();
    _levelDifficulty.clear();
    _totalUniqueLevelsCount = INT_MAX;
    _levelRandomizer = true;
    _levelLoop = 0;
    _levelRandom = false;
    _isRestart = false;
    OnLevelStart.Reset();
    OnLevelFinish.Reset();
}

void MyAnalyticsManager::OnCreate() {
    if (_countersLoaded) return;
    _countersLoaded = true;
    // The previous name is read a few lines below, so EnsureFirstUse has nothing left to do.
    _firstUseDone = true;
    _instance = this;
    platform::Prefs& prefs = platform::Prefs::Current();
    _levelIncrementalNumber = prefs.GetInt(LevelIncrementalNumberKey, 0);
    _totalLevelStartCounter = prefs.GetInt(TotalLevelStartCounterKey, 0);
    _levelPreviousNumber = prefs.GetString(LevelPreviousNumberKey, "");
    _sessionCounter = prefs.GetInt(SessionCounterKey, 0);
    // Saved at once, so the first launch goes from 0 to 1, the value OnStart tests for, and the
    // next launch gets 2.
    ++_sessionCounter;
    prefs.SetInt(SessionCounterKey, _sessionCounter);
}

void MyAnalyticsManager::OnStart() {
    if (_isGameStarted) return;
    // On a first launch both events go out, session_first ahead of session_start.
    if (_sessionCounter == 1) MyPalvero::SendEvent("session_first");
    MyPalvero::SendEvent("session_start");
    _isGameStarted = true;
}

void MyAnalyticsManager::LevelStart(const std::string& levelRealName, const std::string& levelType,
                                    const std::string& levelDiff) {
    EnsureFirstUse();
    platform::Prefs& prefs = platform::Prefs::Current();
    _levelCurrentName = levelRealName;
    _levelType = levelType;
    _levelDifficulty = levelDiff;

    // Counts replays too, unlike the incremental number below.
    ++_totalLevelStartCounter;
    prefs.SetInt(TotalLevelStartCounterKey, _totalLevelStartCounter);

    // The name is compared with the last one started, not with a full history: starting A, A, B, A
    // gives the numbers 1, 1, 2, 3. The stored name carries the comparison over to the next
    // launch.
    if (_levelPreviousNumber != levelRealName) {
        _levelPreviousNumber = levelRealName;
        prefs.SetString(LevelPreviousNumberKey, _levelPreviousNumber);
        ++_levelIncrementalNumber;
        prefs.SetInt(LevelIncrementalNumberKey, _levelIncrementalNumber);
    }

    // Integer division counts completed passes through the level set, and the added 1 makes the
    // first pass loop 1. With 10 unique levels, number 9 gives 0 + 1 = 1 and number 25 gives 2 + 1
    // = 3. A count of 0 skips the division and gives loop 1, as does the INT_MAX default in
    // practice.
    _levelLoop = (_totalUniqueLevelsCount == 0 ? 0 : _levelIncrementalNumber / _totalUniqueLevelsCount) + 1;
    // With 10 unique levels and the randomizer on, number 11 is the first flagged random.
    _levelRandom = _levelRandomizer && _levelIncrementalNumber > _totalUniqueLevelsCount;

    platform::Log::Info(fmt::format(
        "Analytics - LevelStart: currentLevel: {} levelName: {} totalLevelsPlayed: {} levelLoop: {} levelDiff: {} "
        "levelRandom: {}",
        _levelIncrementalNumber, _levelCurrentName, _totalLevelStartCounter, _levelLoop, _levelDifficulty,
        TrueFalse(_levelRandom)));

    // Raised once the numbers are final; LevelLengthTimer restarts its count from here.
    OnLevelStart.Raise();

    // Runs after the log line and the event, so both still see the computed values. Clearing the
    // flag makes a later failure of this attempt read "lose", and its randomness is logged as
    // False.
    if (_isRestart) {
        _isRestart = false;
        _levelRandom = false;
    }
}

void MyAnalyticsManager::LevelWin(int score) {
    platform::Log::Info(fmt::format(
        "Analytics - LevelWin: currentLevel: {} levelName: {} totalLevelsPlayed: {} score: {} time: {} progress: 100 "
        "levelDiff: {}",
        _levelIncrementalNumber, _levelCurrentName, _totalLevelStartCounter, score, LevelLengthTimer::Value,
        _levelDifficulty));
    OnLevelFinish.Raise();
    // Level 1 is not forwarded to the partner: a win there is logged and raised, and reporting
    // begins at number 2.
    if (_levelIncrementalNumber >= 2) MyPalvero::LevelCompleted(_levelIncrementalNumber);
}

void MyAnalyticsManager::LevelFailed(int progress, int score) {
    // True when LevelRestart was called after the latest LevelStart, which makes the result
    // "restart" instead of "lose".
    const bool wasRestart = _isRestart;
    platform::Log::Info(fmt::format(
        "Analytics - LevelFailed: currentLevel: {} levelName: {} totalLevelsPlayed: {} levelDiff: {} levelLoop: {} "
        "levelRandom: {} score: {} time: {} progress: {}Result: {}",
        _levelIncrementalNumber, _levelCurrentName, _totalLevelStartCounter, _levelDifficulty, _levelLoop,
        TrueFalse(_levelRandom), score, LevelLengthTimer::Value, progress, wasRestart ? "restart" : "lose"));
    OnLevelFinish.Raise();
    MyPalvero::LevelFailed(_levelIncrementalNumber);
}

void MyAnalyticsManager::LevelRestart(bool) {
    // Stays set until the next LevelStart consumes it, so a LevelFailed made in between is logged
    // as a restart.
    _isRestart = true;
    MyPalvero::LevelRestart(_levelIncrementalNumber);
}

// Takes effect at the next LevelStart; the loop already computed for the current level stays.
void MyAnalyticsManager::SetUniqueLevelsCount(int value) { _totalUniqueLevelsCount = value; }

void MyAnalyticsManager::SetLevelsRandomizer(bool value) { _levelRandomizer = value; }

void MyAnalyticsManager::InterstitialShow(const std::string& placement) {
    MyPalvero::InterstitialStarted(placement);
    MyFirebase::LogEventAds("Interstitial", placement, "Shown");
}

void MyAnalyticsManager::InterstitialClosed(const std::string& placement) {
    MyPalvero::InterstitialComplete(placement);
    MyFirebase::LogEventAds("Interstitial", placement, "Finished");
}

void MyAnalyticsManager::RewardedShow(const std::string& placement) {
    MyPalvero::RewardedStarted(placement);
    MyFirebase::LogEventAds("Rewarded", placement, "Shown");
}

void MyAnalyticsManager::RewardedClosed(const std::string& placement, bool gotReward) {
    if (gotReward) MyPalvero::RewardedComplete(placement);
    // The ads log goes out on every close, rewarded or not.
    MyFirebase::LogEventAds("Rewarded", placement, "Finished");
}

// Banners go to MyPalvero alone, without the ads log that interstitials and rewarded ads also
// write.
void MyAnalyticsManager::BannerShow() { MyPalvero::BannerStarted(); }

void MyAnalyticsManager::BannerClosed() { MyPalvero::BannerCompleted(); }

void MyAnalyticsManager::AdsEvent(const std::string& name, const std::string& adType, const std::string& placement,
                                  const std::string&, bool connection) {
    platform::Log::Info(fmt::format("Ads Event: {} {} {} {}", name, adType, placement, TrueFalse(connection)));
}

void MyAnalyticsManager::LevelUp(int newLevel) {
    platform::Log::Info(fmt::format("Analytics - LevelUp: {}", newLevel));
}

void MyAnalyticsManager::Tutorial(const std::string& currentStepName) {
    platform::Log::Info("Analytics - Tutorial: " + currentStepName);
    // The service event name; no service receives it in this build.
    [[maybe_unused]] const std::string eventName = "tutorial_" + currentStepName + "started";
}

// Just the name is written; the second argument is dropped.
void MyAnalyticsManager::Log(const std::string& name, const std::string&) {
    platform::Log::Info("Analytics - Log: " + name);
}

void MyAnalyticsManager::LogItemUpgrade(const std::string&, const std::string&) {
    platform::Log::Info("Analytics - Log: LogItemUpgrade");
}

void MyAnalyticsManager::SkinUnlockEvent(const std::string& skinName, const std::string& unlockType) {
    platform::Log::Info("SkinUnlockEvent: " + skinName + " " + unlockType);
}

}  // namespace Quillmoor::Scripts::MyAnalytics

CANDY_COMPONENT(Quillmoor::Scripts::MyAnalytics::MyAnalyticsManager)
