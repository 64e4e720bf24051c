/*
 * Passes the level counters straight through to the preference store. Each setter flushes right
 * after its write, so progress does not wait for some later flush.
 */
#include "flow/base/Statistics.h"

#include "flow/base/Constants.h"
#include "platform/device/Prefs.h"

using platform::Prefs;
using Keys = Constants::PreferenceKeyNames;

// The two counters start apart: on an empty store PlayerLevel() gives 1 while CurrentLevelIndex()
// gives 0, so one can't stand in for the other.
int Statistics::PlayerLevel() { return Prefs::Current().GetInt(Keys::PLAYER_LEVEL, 1); }

void Statistics::SetPlayerLevel(int value) {
    Prefs::Current().SetInt(Keys::PLAYER_LEVEL, value);
    Prefs::Current().Save();
}

int Statistics::CurrentLevelIndex() { return Prefs::Current().GetInt(Keys::CURRENT_LEVEL_NUMBER, 0); }

void Statistics::SetCurrentLevelIndex(int value) {
    Prefs::Current().SetInt(Keys::CURRENT_LEVEL_NUMBER, value);
    Prefs::Current().Save();
}

bool Statistics::AllLevelsCompleted() { return Prefs::Current().GetInt(Keys::ALL_LEVELS_COMPLETED, 0) == 1; }

void Statistics::SetAllLevelsCompleted(bool value) {
    Prefs::Current().SetInt(Keys::ALL_LEVELS_COMPLETED, value ? 1 : 0);
    Prefs::Current().Save();
}
