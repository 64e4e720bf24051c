/*
 * Moves int, float and string values between memory and the preference store. Each Load() calls
 * the base first, which marks the value loaded so that Value() does not read the store again, and
 * then replaces what is in memory.
 */
#include "flow/base/DataValueSavable.h"

#include "platform/device/Prefs.h"

using platform::Prefs;

void IntDataValueSavable::Load() {
    DataValueSavable::Load();
    // Assigned directly rather than through SetValue(), so a load does not raise OnChangeValue.
    _value = Prefs::Current().GetInt(PrefsKey(), 0);
}

void IntDataValueSavable::Save() {
    DataValueSavable::Save();
    Prefs::Current().SetInt(PrefsKey(), _value);
}

void FloatDataValueSavable::Load() {
    DataValueSavable::Load();
    _value = Prefs::Current().GetFloat(PrefsKey(), 0.0f);
}

void FloatDataValueSavable::Save() {
    DataValueSavable::Save();
    Prefs::Current().SetFloat(PrefsKey(), _value);
}

void StringDataValueSavable::Load() {
    DataValueSavable::Load();
    _value = Prefs::Current().GetString(PrefsKey(), "");
}

void StringDataValueSavable::Save() {
    DataValueSavable::Save();
    Prefs::Current().SetString(PrefsKey(), _value);
}
