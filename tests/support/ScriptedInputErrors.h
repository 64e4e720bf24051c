#pragma once
// What a scripted-input file is refused with.

#include "platform/canvas/ScriptedInput.h"

#include <string>

namespace testsupport {

/// The message reading `text` as the scripted-input file `name` throws, or "(parsed)".
inline std::string ScriptedInputErrorOf(const std::string& text, const std::string& name) {
    try {
        platform::ScriptedInput::Parse(text, name);
    } catch (const platform::ScriptedInputError& e) {
        return e.what();
    }
    return "(parsed)";
}

}  // namespace testsupport
