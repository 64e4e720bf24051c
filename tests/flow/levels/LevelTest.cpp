#include "flow/levels/Level.h"
#include "platform/device/Prefs.h"
#include "resources/ResourceData.h"
#include "stations/Area.h"
#include "stations/Machine.h"
#include "stations/UpgradeableObject.h"
#include "tests/resources/ResourcesFixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

namespace level_test {

using namespace resources_fixture;

constexpr float kDt = 1.0f / 60.0f;

// A buildable object with a model and a build site, as a child entry of a level.
std::string Buildable(const std::string& key, int id) {
    return fmt::format(R"({{"name": "{0}", "id": "{0}", "components": [{{"type": "UpgradeableObject", "fields": {{
        "_objectID": {1}, "_buildCost": 1, "_buildDuration": 0.25,
        "_modelTransform": {{"ref": "{0}_model"}}, "_buildArea": {{"ref": "{0}_site"}}}}}}],
      "children": [{{"name": "Model", "id": "{0}_model"}},
                   {{"name": "Site", "components": [{{"type": "Area", "id": "{0}_site",
                       "fields": {{"_heap": {{"ref": "{0}_heap"}}}}}}],
                     "children": [{{"name": "Heap", "components": [{{"type": "Heap", "id": "{0}_heap"}}]}}]}}]}})",
                       key, id);
}

struct LevelTest : ResourcesTest {
    Level* level = nullptr;

    // A is a start object; B waits for A; C waits for D, which was built in an earlier run; an
    // item without dependents changes nothing.
    void MakeLevel() {
        platform::Prefs::Current().SetInt("DataValue Object_4", 1);
        auto& root =
            Spawn(fmt::format(R"({{"name": "Level", "components": [{{"type": "Level", "fields": {{"_upgrade": {{
            "UpgradeOnStart": [{{"ref": "A"}}, {{"ref": "D"}}],
            "UpgradeItems": [
              {{"MainObject": {{"ref": "A"}}, "DependentObjects": [{{"ref": "B"}}]}},
              {{"MainObject": {{"ref": "D"}}, "DependentObjects": [{{"ref": "C"}}]}},
              {{"MainObject": {{"ref": "C"}}, "DependentObjects": []}}]}}}}}}],
          "children": [{}, {}, {}, {}]}})",
                              Buildable("A", 1), Buildable("B", 2), Buildable("C", 3), Buildable("D", 4)));
        level = root.GetComponent<Level>();
    }
    UpgradeableObject& Object(const char* name) const {
        return *level->GetObject().Find(name)->GetComponent<UpgradeableObject>();
    }
    bool SiteShown(const char* name) const { return Object(name).BuildArea()->GetObject().ActiveSelf(); }
};

TEST_F(LevelTest, StartShowsTheStartObjectsAndKeepsDependentSitesShutUntilTheirObjectIsBuilt) {
    MakeLevel();
    EXPECT_FALSE(level->LevelStarted());
    // Whatever hid it since its creation, a start object shows its site again at the start.
    Object("A").BuildArea()->Deactivate();

    level->StartGameProcess();
    EXPECT_TRUE(level->LevelStarted());
    EXPECT_TRUE(SiteShown("A"));
    EXPECT_FALSE(SiteShown("B"));
    EXPECT_TRUE(SiteShown("C"));  // D was built before this run
    EXPECT_TRUE(Object("D").ModelObject()->ActiveSelf());
    EXPECT_EQ(Object("B").DependentObject.Get(), &Object("A"));
    EXPECT_EQ(Object("B").DependentLevelToOpen, 1);

    Object("A").Build(false);
    world.Tick(kDt);
    EXPECT_FALSE(SiteShown("B"));  // opens when the pop-in ends
    for (int frame = 0; frame < 30; ++frame) world.Tick(kDt);
    EXPECT_TRUE(SiteShown("B"));
}

// B was built in an earlier run, A was not. W waits for A and then for B: it listens to both and
// opens when either builds while the last-named one has its level. X and Y were built in an
// earlier run too: a build of the object they wait for never shows their sites again.
TEST_F(LevelTest, ObjectsWaitForEveryMainObjectNamedAndBuiltOnesNeverOpenAgain) {
    auto& prefs = platform::Prefs::Current();
    for (int id : {2, 4, 5}) prefs.SetInt(fmt::format("DataValue Object_{}", id), 1);
    auto& root = Spawn(fmt::format(R"({{"name": "Level", "components": [{{"type": "Level", "fields": {{"_upgrade": {{
        "UpgradeItems": [
          {{"MainObject": {{"ref": "A"}}, "DependentObjects": [{{"ref": "W"}}, {{"ref": "X"}}]}},
          {{"MainObject": {{"ref": "B"}}, "DependentObjects": [{{"ref": "W"}}]}},
          {{"MainObject": {{"ref": "W"}}, "DependentObjects": [{{"ref": "Y"}}]}}]}}}}}}],
      "children": [{}, {}, {}, {}, {}]}})",
                                   Buildable("A", 1), Buildable("B", 2), Buildable("W", 3), Buildable("X", 4),
                                   Buildable("Y", 5)));
    level = root.GetComponent<Level>();
    level->StartGameProcess();
    EXPECT_FALSE(SiteShown("W"));
    EXPECT_EQ(Object("W").DependentObject.Get(), &Object("B"));

    struct Step {
        const char* build;
        bool wOpen, xOpen, yOpen;
    };
    const Step steps[] = {
        {"A", true, false, false},  // B has its level: W opens on A's build
        {"W", false, false, false},
        {"A", false, false, false},  // W is built: nothing reopens its site
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string("building ") + s.build);
        Object(s.build).Build(true);
        EXPECT_EQ(SiteShown("W"), s.wOpen);
        EXPECT_EQ(SiteShown("X"), s.xOpen);
        EXPECT_EQ(SiteShown("Y"), s.yOpen);
    }
}

// Three machines, two making caramel; the fruit caramel one was built in an earlier run.
TEST_F(LevelTest, MachinesBuiltLeaveEachProductOnceInOrderOfFirstBuild) {
    platform::Prefs::Current().SetInt("DataValue Object_13", 1);
    const auto machine = [](const char* key, const char* file, int id) {
        return fmt::format(R"({{"template": "templates/stations/{1}", "name": "{0}", "id": "{0}",
            "components": [{{"type": "Machine", "fields": {{"_objectID": {2}}}}}]}})",
                           key, file, id);
    };
    auto& root = Spawn(fmt::format(R"({{"name": "Level", "components": [{{"type": "Level", "fields": {{
        "_allMachines": [{{"ref": "M1"}}, {{"ref": "M2"}}, {{"ref": "M3"}}]}}}}],
      "children": [{}, {}, {}]}})",
                                   machine("M1", "Machine.json", 11), machine("M2", "Machine.json", 12),
                                   machine("M3", "FruitCaramelMachine.json", 13)));
    level = root.GetComponent<Level>();
    const auto* caramel = platform::Assets::Get<ResourceData>("Caramel");
    const auto* fruit = platform::Assets::Get<ResourceData>("FruitCaramel");
    level->StartGameProcess();
    EXPECT_EQ(level->AllResourceDatas(), std::vector<const ResourceData*>{fruit});

    for (const char* name : {"M2", "M1"}) {
        root.Find(name)->GetComponent<Machine>()->Build(true);
        EXPECT_EQ(level->AllResourceDatas(), (std::vector<const ResourceData*>{fruit, caramel})) << name;
    }
}

}  // namespace level_test
