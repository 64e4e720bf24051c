/*
 * Checks the level tools on two paths: AssignLevelIds and CheckLevel called directly on JSON text,
 * and RunToolsCommand called with words as a user would type them. The direct calls compare exact
 * text and problem lists, while the command calls look at exit codes, messages and the files left
 * on disk. The fixture points the global asset root at the test templates, so a level's template
 * references resolve there, and puts the old root back afterwards. The last test switches to the
 * shipped assets and expects no problem in any level file.
 */
#include "app/LevelTools.h"
#include "platform/content/Assets.h"
#include "platform/content/FieldReader.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace level_tools_test {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

const fs::path kTools = fs::path(CANDY_TEST_FIXTURES) / "tools";

struct LevelToolsTest : ::testing::Test {
    // Initialised when the fixture is constructed, which is before SetUp changes the root, so it
    // holds the value TearDown must restore.
    fs::path previousRoot = platform::Assets::Root();
    // The asset root and caches are global to the process. Caches are dropped on both sides of a
    // test so that nothing loaded under one root is reused under another.
    void SetUp() override {
        platform::Assets::ResetCaches();
        platform::Assets::SetRoot(kTools);
    }
    void TearDown() override {
        platform::Assets::SetRoot(previousRoot);
        platform::Assets::ResetCaches();
    }

    struct Run {
        int code;
        std::string out, err;
    };
    // Runs the command in this process and keeps its two streams apart, so a test can tell a
    // report from an error message.
    static Run Tools(std::vector<std::string> args) {
        std::ostringstream out, err;
        const int code = RunToolsCommand(args, out, err);
        return {code, out.str(), err.str()};
    }
};

// A level with a plain buildable object per way its ID can be written, in hierarchy order.
std::string Level(const std::string& a, const std::string& b, const std::string& c) {
    // The texts a and b go inside the component lists of A and B, while c is a whole child entry.
    // UpgradeOnStart refers to all three, so CheckLevel has no unopened object to report. The line
    // breaks and spacing are part of the expected results, which are compared as whole strings.
    return R"({"name": "L", "components": [{"type": "Level", "fields": {"_upgrade": {"UpgradeOnStart": [
  {"ref": "a"}, {"ref": "b"}, {"ref": "c"}]}}}],
 "children": [
  {"name": "A", "id": "a", "components": [)" +
           a + R"(]},
  {"name": "Group", "children": [{"name": "B", "id": "b", "components": [)" +
           b + R"(]}]},
  )" + c + R"(
 ]}
)";
}

TEST_F(LevelToolsTest, AssignIdsNumbersZeroIdsAboveTheHighestInHierarchyOrderAndKeepsTheRest) {
    struct Case {
        const char* name;
        std::string before, after;
        std::vector<std::string> log;
    };
    const std::string five = R"({"type": "UpgradeableObject", "fields": {"_objectID": 5}})";
    // Numbering goes on from the highest ID in the file and does not fill gaps. In the first case
    // 5 is the highest, so A gets 6 and the kiosk 7. In the second no ID is set, so numbers start
    // at 1. In the third 5 and 2 are kept and the kiosk gets 6, not 3.
    const std::vector<Case> cases = {
        {"a zero value, a missing field, a nested entry without overrides",
         Level(R"({"type": "UpgradeableObject", "fields": {"_objectID": 0, "_buildCost": 3}})", five,
               R"({"template": "templates/Kiosk.json", "id": "c"})"),
         Level(
             R"({"type": "UpgradeableObject", "fields": {"_objectID": 6, "_buildCost": 3}})", five,
             R"({"template": "templates/Kiosk.json", "id": "c", "components": [{"type": "UpgradeableObject", "fields": {"_objectID": 7}}]})"),
         {"Set objectID: 6", "Set objectID: 7"}},
        {"no fields, empty fields, an override without the field",
         Level(
             R"({"type": "UpgradeableObject"})", R"({"type": "UpgradeableObject", "fields": {}})",
             R"({"template": "templates/Kiosk.json", "id": "c", "components": [{"type": "UpgradeableObject", "fields": {"_buildCost": 9}}]})"),
         Level(
             R"({"type": "UpgradeableObject", "fields": {"_objectID": 1}})",
             R"({"type": "UpgradeableObject", "fields": {"_objectID": 2}})",
             R"({"template": "templates/Kiosk.json", "id": "c", "components": [{"type": "UpgradeableObject", "fields": {"_buildCost": 9, "_objectID": 3}}]})"),
         {"Set objectID: 1", "Set objectID: 2", "Set objectID: 3"}},
        {"an empty override list",
         Level(five, R"({"type": "UpgradeableObject", "fields": {"_objectID": 2}})",
               R"({"template": "templates/Kiosk.json", "id": "c", "components": []})"),
         Level(
             five, R"({"type": "UpgradeableObject", "fields": {"_objectID": 2}})",
             R"({"template": "templates/Kiosk.json", "id": "c", "components": [{"type": "UpgradeableObject", "fields": {"_objectID": 6}}]})"),
         {"Set objectID: 6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        // Comparing the whole text shows that the IDs are inserted in place and the rest of the
        // file, its layout included, stays as it was.
        EXPECT_EQ(AssignLevelIds(c.before, "L.json", log), c.after);
        EXPECT_EQ(log, c.log);
        // The numbered level must also pass the checker, so the two tools agree on what a valid ID
        // is.
        EXPECT_TRUE(CheckLevel(c.after, "L.json").problems.empty());
    }
}

TEST_F(LevelToolsTest, AssignIdsRefusesAFileThatDoesNotLoadAndWritesOnlyWithABackup) {
    testsupport::TempDir dir;
    // This one is well-formed JSON but names an unknown component type, unlike the truncated text
    // in the list below, which does not parse.
    const std::string broken = R"({"name": "L", "components": [{"type": "NoSuchType"}]})";
    const std::string good = Level(
        R"({"type": "UpgradeableObject"})", R"({"type": "UpgradeableObject", "fields": {"_objectID": 1}})",
        R"({"template": "templates/Kiosk.json", "id": "c", "components": [{"type": "UpgradeableObject", "fields": {"_objectID": 2}}]})");
    // The zero ID sits inside the template and not in the level file, so the command refuses and
    // names the template that sets it.
    const std::string nestedZero = R"({"name": "L", "children": [{"template": "templates/Booth.json"}]})";
    // A already holds the largest 32-bit signed value, so there is no higher number to give to B.
    const std::string noIdLeft = R"({"name": "L", "children": [
        {"name": "A", "components": [{"type": "UpgradeableObject", "fields": {"_objectID": 2147483647}}]},
        {"name": "B", "components": [{"type": "UpgradeableObject"}]}]})";
    for (const std::string& text : {std::string("{\"name\": "), broken, nestedZero, noIdLeft}) {
        dir.Write("Broken.json", text);
        const Run r = Tools({"assign-ids", (dir / "Broken.json").string()});
        EXPECT_EQ(r.code, 2);
        EXPECT_THAT(r.err, HasSubstr("Nothing was changed"));
        if (text == nestedZero) {
            EXPECT_THAT(r.err, HasSubstr("L/Booth/Counter: its ID 0 is set in templates/Booth.json"));
        } else if (text == noIdLeft) {
            EXPECT_THAT(r.err, HasSubstr("no object ID is left above 2147483647"));
        }
        // A refusal must leave the file as it was and create no backup. The four texts share one
        // file name, so a backup made by any of them would be seen.
        EXPECT_EQ(platform::ReadTextFile(dir / "Broken.json"), text);
        EXPECT_FALSE(fs::exists(dir / "Broken.json.bak"));
    }

    dir.Write("Good.json", good);
    // The highest ID in the good file is 2, so the object without fields gets 3.
    Run r = Tools({"assign-ids", (dir / "Good.json").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("Set objectID: 3\n"));
    // The backup holds the text from before the change.
    EXPECT_EQ(platform::ReadTextFile(dir / "Good.json.bak"), good);
    EXPECT_EQ(Tools({"check", (dir / "Good.json").string()}).code, 0);
    // With no zero ID left, a second run succeeds and says that it changed nothing.
    r = Tools({"assign-ids", (dir / "Good.json").string()});
    EXPECT_EQ(r.code, 0);
    EXPECT_THAT(r.out, HasSubstr("nothing was changed"));

    // A missing file argument and an unreadable file both give 2, while a level that was read and
    // found faulty gives 1, as in the next test.
    EXPECT_EQ(Tools({"assign-ids"}).code, 2);
    EXPECT_EQ(Tools({"check", (dir / "Missing.json").string()}).code, 2);
}

TEST_F(LevelToolsTest, CheckNamesDuplicatesCyclesAndWhatThePlanNeverOpens) {
    Run r = Tools({"check", (kTools / "Duplicate.json").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.out, HasSubstr("Duplicate.json: Level/Kiosk: object ID 3 is also the ID of Level/Stand\n"));

    r = Tools({"check", (kTools / "Cycle.json").string()});
    EXPECT_EQ(r.code, 1);
    // The cycle is written out until it returns to its first object.
    EXPECT_THAT(r.out, HasSubstr("Level/A: dependency cycle Level/A -> Level/B -> Level/A"));
    EXPECT_THAT(r.out, HasSubstr("Level/A: no unlock plan entry opens it"));
    EXPECT_THAT(r.out, HasSubstr("Level/B: no unlock plan entry opens it"));
    // The colon limits this to lines that report on C itself.
    EXPECT_THAT(r.out, ::testing::Not(HasSubstr("Level/C:")));

    // A is opened at the start, next to a null entry. B waits for A at level 2, but a built object
    // is at level 1, so B is not opened by the plan. Floor is found by its id yet has no
    // UpgradeableObject component, so it cannot be a main object.
    const std::string plan = R"({"name": "L", "components": [{"type": "Level", "fields": {"_upgrade": {
      "UpgradeOnStart": [null, {"ref": "a"}],
      "UpgradeItems": [{"Level": 2, "MainObject": {"ref": "a"}, "DependentObjects": [{"ref": "b"}]},
                       {"MainObject": {"ref": "floor"}, "DependentObjects": []}]}}}],
      "children": [
        {"name": "A", "id": "a", "components": [{"type": "UpgradeableObject", "fields": {"_objectID": 1}}]},
        {"name": "B", "id": "b", "components": [{"type": "UpgradeableObject", "fields": {"_objectID": 2}}]},
        {"name": "Floor", "id": "floor"}]})";
    const LevelReport report = CheckLevel(plan, "L.json");
    // ElementsAre fixes both the number and the order of the problems: plan entries first, then
    // unopened objects, then the loading failure. The last is matched by its beginning alone,
    // which leaves the loader's own wording free to change.
    EXPECT_THAT(
        report.problems,
        ElementsAre("L: _upgrade.UpgradeOnStart[0] names no object",
                    "L/B: waits for L/A to reach level 2, and built objects are level 1",
                    "L: _upgrade.UpgradeItems[1].MainObject names \"floor\", which is no buildable object of "
                    "this file",
                    "L/B: no unlock plan entry opens it", ::testing::StartsWith("the game cannot load it: L.json: ")));
}

TEST_F(LevelToolsTest, ShippedLevelsPass) {
    // Shipped levels refer to shipped templates, so the fixture's root is replaced here; TearDown
    // still restores the earlier one.
    platform::Assets::SetRoot(CANDY_DEFAULT_ASSETS_DIR);
    int files = 0;
    for (const char* folder : {"templates/levels", "scenes/levels"}) {
        for (const auto& entry : fs::directory_iterator(fs::path(CANDY_DEFAULT_ASSETS_DIR) / folder)) {
            SCOPED_TRACE(entry.path().string());
            const LevelReport report =
                CheckLevel(platform::ReadTextFile(entry.path()), entry.path().filename().string());
            // Matching against an empty list prints the problems themselves when it fails.
            EXPECT_THAT(report.problems, ElementsAre());
            ++files;
        }
    }
    // Without this the test would pass on empty folders, having checked nothing.
    EXPECT_GT(files, 0);
}

}  // namespace level_tools_test
