#pragma once
// The game's analytics facade. Keeps the level counters (launches, level starts, distinct levels
// reached, the loop and randomness of the current level), writes one log line per level event,
// raises OnLevelStart and OnLevelFinish, and forwards what the publishing partner wants to
// MyPalvero. Every operation is static; the component in the scene loads the counters and sends
// the launch events.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "services/analytics/MyAnalyticsEvent.h"

#include <climits>
#include <string>
#include <string_view>

namespace Quillmoor::Scripts::MyAnalytics {

class MyAnalyticsManager : public platform::Component {
public:
    // Preference keys.
    static constexpr std::string_view SessionCounterKey = "Analytics_SessionCounter";
    static constexpr std::string_view TotalLevelStartCounterKey = "Analytics_TotalLevelStartCounter";
    static constexpr std::string_view LevelIncrementalNumberKey = "Analytics_LevelIncrementalNumber";
    static constexpr std::string_view LevelPreviousNumberKey = "Analytics_LevelPreviousNumber";

    /// Raised at every level start.
    static inline MyAnalyticsEvent<> OnLevelStart;
    /// Raised at every level win and failure.
    static inline MyAnalyticsEvent<> OnLevelFinish;

    static void LevelStart(const std::string& levelRealName, const std::string& levelType,
                           const std::string& levelDiff);
    static void LevelWin(int score);
    static void LevelFailed(int progress, int score);
    /// Marks the next start as a replay; `gameScreen` is not used.
    static void LevelRestart(bool gameScreen);
    static void SetUniqueLevelsCount(int value);
    static void SetLevelsRandomizer(bool value);

    static void InterstitialShow(const std::string& placement);
    static void InterstitialClosed(const std::string& placement);
    static void RewardedShow(const std::string& placement);
    static void RewardedClosed(const std::string& placement, bool gotReward);
    static void BannerShow();
    static void BannerClosed();
    /// Logs the ad step; `result` is not used.
    static void AdsEvent(const std::string& name, const std::string& adType, const std::string& placement,
                         const std::string& result, bool connection);

    static void LevelUp(int newLevel);
    static void Tutorial(const std::string& currentStepName);
    static void Log(const std::string& name, const std::string& param1);
    static void LogItemUpgrade(const std::string& itemName, const std::string& newLevel);
    static void SkinUnlockEvent(const std::string& skinName, const std::string& unlockType);

    /// Puts the static state back as it is before the first use of the class, so the next
    /// manager created loads the counters again; both events go back to the do-nothing handler
    /// alone. For tests.
    static void ResetState();

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    /// The stored name of the last level started, read once before the class's first use needs it.
    static void EnsureFirstUse();

    static inline platform::Ref<MyAnalyticsManager> _instance;
    /// Set once the first manager has loaded the counters; a later manager (even after the first
    /// is gone) neither reloads them nor counts another launch.
    static inline bool _countersLoaded = false;
    static inline bool _firstUseDone = false;

    static inline int _sessionCounter = 0;
    static inline int _totalLevelStartCounter = 1;
    static inline int _levelIncrementalNumber = 0;
    static inline std::string _levelPreviousNumber;
    static inline std::string _levelCurrentName;
    static inline std::string _levelType;
    static inline std::string _levelDifficulty;
    static inline int _totalUniqueLevelsCount = INT_MAX;
    static inline bool _levelRandomizer = true;
    static inline int _levelLoop = 0;
    static inline bool _levelRandom = false;
    static inline bool _isRestart = false;

    bool _isGameStarted = false;
};

}  // namespace Quillmoor::Scripts::MyAnalytics
