// Level files through the level tools: checked, then numbered; the numbered text must load and
// leave no object of the file without an ID. Nested templates come from the shipped assets.

#include "app/LevelTools.h"
#include "platform/content/FieldReader.h"
#include "tests/fuzz/FuzzProcess.h"
#include "tests/fuzz/FuzzTarget.h"

#include <string>
#include <vector>

CANDY_FUZZ_TARGET(LevelFile) {
    candyfuzz::FreshProcess process;
    try {
        CheckLevel(input, "Fuzz.json");
    } catch (const platform::AssetError&) {
        return;
    }
    std::vector<std::string> log;
    std::string numbered;
    try {
        numbered = AssignLevelIds(input, "Fuzz.json", log);
    } catch (const platform::AssetError&) {
        return;
    }
    for (const LevelObject& o : CheckLevel(numbered, "Fuzz.json").objects)
        candyfuzz::Expect(!o.editable || o.id != 0, "a numbered level file still has an object with ID 0");
}
