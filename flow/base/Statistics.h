#pragma once
// The level counters. Nothing is kept in memory: every read goes to the preference store, and
// every write goes to it and flushes it at once.

class Statistics {
public:
    Statistics() = delete;

    /// The player-facing number of the level in play ("Level", default 1).
    static int PlayerLevel();
    static void SetPlayerLevel(int value);
    /// Zero-based position of the level to load in the level list ("CurrentLevelNumber", default 0).
    static int CurrentLevelIndex();
    static void SetCurrentLevelIndex(int value);
    /// Set once the last level of the list has been completed ("AllLevelsCompleted": true exactly
    /// when the stored int is 1; default false).
    static bool AllLevelsCompleted();
    static void SetAllLevelsCompleted(bool value);
};
