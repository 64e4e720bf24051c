#pragma once
// Puts one level into play at a time, says when it is ready, forwards its completion and failure,
// and decides which level comes next. Progress is kept only in Statistics.

#include "flow/levels/Level.h"
#include "flow/levels/RandomNoRepeate.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class LevelManagerBase : public platform::Component {
public:
    /// Raised after the level in play completed and the next level has been chosen.
    platform::Event<> OnLevelCompleted;
    /// Raised after the level in play failed.
    platform::Event<> OnLevelNotPassed;
    /// Raised once per LoadLevel, when the new level's root exists and is wired.
    platform::Event<> OnLevelLoaded;

    /// The level in play, or nullptr.
    Level* CurrentLevel() const { return _currentLevel.Get(); }

    /// Unloads the level in play and loads the one Statistics::CurrentLevelIndex() names (or the
    /// debug level). OnLevelLoaded follows on a later frame.
    virtual void LoadLevel() = 0;
    /// Unloads and loads list entry `id` directly; the counters and the debug switch are left alone.
    virtual void LoadLevel(int id) = 0;
    virtual void UnloadLevel(bool editor) = 0;
    /// Advances Statistics to the level after the one in play.
    virtual void IncreaseLevelNumber() = 0;
    /// Number of levels in the list.
    virtual int LevelCount() const = 0;

    /// Zero-based list position of the level in play, as this manager knows it.
    int CurrentLevelIndex() const { return _currentLevelIndex; }

    static void Describe(platform::TypeBuilder<LevelManagerBase>& t) {
        t.Field("_levelRandomizerAfterAllLevelsCompleted", &LevelManagerBase::_levelRandomizerAfterAllLevelsCompleted);
    }

    /// After the last level: pick levels at random (no immediate repeat) instead of starting over.
    bool _levelRandomizerAfterAllLevelsCompleted = false;

protected:
    /// Starts the random bag over the list and tells analytics the list's size and order.
    void OnStart() override;
    /// Stops listening to the level. A subclass that overrides it calls this too.
    void OnDestroy() override;

    void NotifyOnLevelCompleted() { OnLevelCompleted.Raise(); }
    void NotifyOnLevelNotPassed() { OnLevelNotPassed.Raise(); }
    void NotifyOnLevelLoaded() { OnLevelLoaded.Raise(); }

    /// The progression rule shared by both kinds, over a list of `n` levels.
    void AdvanceLevelNumber(int n);
    /// Listens to the completion and failure of CurrentLevel().
    void WatchCurrentLevel();
    void StopWatchingCurrentLevel();
    /// A stored index the list can load: past the end gives the last entry, below 0 the first.
    static int ClampedIndex(int index, int n);

    platform::Ref<Level> _currentLevel;
    int _currentLevelIndex = 0;
    RandomNoRepeate _randomLevelNumber;

private:
    void CurrentLevel_OnLevelCompleted();
    void CurrentLevel_OnLevelLosing();

    platform::Connection _levelCompletedConnection;
    platform::Connection _levelLosingConnection;
};
