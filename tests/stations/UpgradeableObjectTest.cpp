/*
 * Drives buildable objects and their pay sites through a test world and checks what is saved,
 * shown and announced. MakeSite spawns an object wired to an area, a heap, a label and a model,
 * and Pay lands coins in the heap frame by frame. A full heap clears the area, which makes the
 * object build, save its level, swap the site for the model and raise OnUpgrade. Several tests
 * take snapshots inside the events, because saving comes before the announcement in a paid build
 * but after it in an immediate one.
 */
#include "economy/MoneyHandler.h"
#include "platform/core/Log.h"
#include "platform/device/Prefs.h"
#include "platform/navigation/NavMeshSurface.h"
#include "stations/Area.h"
#include "stations/NavigationBaker.h"
#include "stations/UpgradeBubble.h"
#include "stations/UpgradeData.h"
#include "stations/UpgradeableObject.h"
#include "tests/resources/ResourcesFixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace upgradeable_object_test {

using namespace resources_fixture;
using platform::Prefs;

constexpr float kDt = 1.0f / 60.0f;

// Must spell the key exactly as the object does, since tests write it before spawning and read it
// back afterwards; id 7 gives "DataValue Object_7".
std::string SavedKey(int id) { return fmt::format("DataValue Object_{}", id); }

// One buildable object with its model and its build site (a heap of coins and a label).
struct Site {
    // The pointers are borrowed from the spawned hierarchy, so a Site must not be used past its
    // world, nor a member after it was destroyed.
    UpgradeableObject* object;
    Area* area;
    Heap* heap;
    UpgradeBubble* bubble;
    platform::SceneObject* model;
};

struct UpgradeableObjectTest : ResourcesTest {
    ResourceData coin{Kind::Money, 1, platform::Mesh::Find("Cube"), "icon_coin"};

    // `level` is the level data written in the object's fields, not necessarily the level it ends
    // up with, because creation may load a saved one. `areaFields` is pasted in as further JSON
    // members after a comma, so it must hold complete members without a leading comma.
    Site MakeSite(int id, int level, int cost, const std::string& areaType = "Area", const std::string& areaFields = "",
                  bool areaActive = true) {
        // Doubled braces are literal JSON braces; {0} to {5} take id, level, cost, area type,
        // active flag and extra fields. The 0.5 s build duration is fixed here and sets the frame
        // counts of the pop-in test.
        auto& root = Spawn(fmt::format(
            R"({{"name": "Object{0}", "components": [{{"type": "UpgradeableObject", "fields": {{
              "_objectID": {0}, "_currentLevel": {1}, "_buildCost": {2}, "_buildDuration": 0.5,
              "_modelTransform": {{"ref": "model"}}, "_buildArea": {{"ref": "area"}}}}}}],
            "children": [
              {{"name": "Model", "id": "model"}},
              {{"name": "Site", "active": {4}, "components": [{{"type": "{3}", "id": "area",
                  "fields": {{"_heap": {{"ref": "heap"}}, "_bubble": {{"ref": "bubble"}}{5}}}}}],
                "children": [
                  {{"name": "Heap", "components": [{{"type": "Heap", "id": "heap"}}]}},
                  {{"name": "Label", "components": [{{"type": "UpgradeBubble", "id": "bubble",
                      "fields": {{"_text": {{"ref": "text"}}, "_image": {{"ref": "image"}}, "_header": {{"ref": "header"}}}}}}],
                    "children": [{{"name": "Text", "components": [{{"type": "Text", "id": "text"}}]}},
                                 {{"name": "Image", "components": [{{"type": "Image", "id": "image"}}]}},
                                 {{"name": "Header", "components": [{{"type": "Image", "id": "header"}}]}}]}}]}}]}})",
            id, level, cost, areaType, areaActive ? "true" : "false", areaFields.empty() ? "" : ", " + areaFields));
        Site s;
        s.object = root.GetComponent<UpgradeableObject>();
        s.area = root.GetComponentInChildren<Area>(true);
        s.heap = root.GetComponentInChildren<Heap>(true);
        s.bubble = root.GetComponentInChildren<UpgradeBubble>(true);
        s.model = root.Find("Model");
        return s;
    }

    /// Lands `n` coins in the site's heap, one a frame (the site starts listening in its first frame).
    void Pay(Site& s, int n) {
        for (int i = 0; i < n; ++i) TickWith(kDt, [&] { Land(MakeResource(coin), *s.heap); });
    }

    std::string LabelText(const Site& s) const { return s.bubble->TextWidget()->GetText(); }
};

TEST_F(UpgradeableObjectTest, CreationLoadsTheSavedLevelAndShowsModelOrSite) {
    struct Case {
        const char* name;
        int stored;  // -1: nothing stored
        int levelData;
        int levelAfter;
        int storedAfter;
    };
    const Case cases[] = {
        {"nothing stored, level data 0", -1, 0, 0, 0},
        {"nothing stored, level data 1", -1, 1, 1, 1},
        {"stored 1 beats level data 0", 1, 0, 1, 1},
        {"stored 0 is replaced by level data 1", 0, 1, 1, 1},
        {"stored 2 is kept", 2, 0, 2, 2},
    };
    int id = 1;
    for (const Case& c : cases) {
        // The stored value has to be there before the spawn, because the level is loaded on
        // creation. Each case has its own id, so no case reads a value saved by an earlier one.
        if (c.stored >= 0) Prefs::Current().SetInt(SavedKey(id), c.stored);
        Site s = MakeSite(id, c.levelData, 10);
        EXPECT_EQ(s.object->CurrentLevel(), c.levelAfter) << c.name;
        // The key must exist even when nothing was stored before: the first case starts without
        // one and ends with a stored 0.
        EXPECT_TRUE(Prefs::Current().HasKey(SavedKey(id))) << c.name;
        EXPECT_EQ(Prefs::Current().GetInt(SavedKey(id), -1), c.storedAfter) << c.name;
        // Model and site exclude each other: level 0 shows only the site, level 1 or 2 only the
        // model.
        EXPECT_EQ(s.model->ActiveSelf(), c.levelAfter > 0) << c.name;
        EXPECT_EQ(s.area->GetObject().ActiveSelf(), c.levelAfter <= 0) << c.name;
        EXPECT_EQ(s.heap->MaxCount(), 10) << c.name;
        EXPECT_EQ(LabelText(s), "10") << c.name;
        ++id;
    }
}

TEST_F(UpgradeableObjectTest, ObjectWithoutIdLogsTheErrorAndKeepsItsLevelDataLook) {
    platform::CaptureLog log;
    // Id 0 counts as no id, so nothing is loaded and neither model nor site is switched: the model
    // stays active although the level is 0.
    Site s = MakeSite(0, 0, 10, "Area", "", /*areaActive=*/false);
    EXPECT_EQ(log.Count("<color=red>Please check the object ID</color>"), 1);
    EXPECT_FALSE(s.area->GetObject().ActiveSelf());  // no Activate
    EXPECT_EQ(s.heap->MaxCount(), 10);               // the heap's own default: no SetCount
    EXPECT_TRUE(s.model->ActiveSelf());
    EXPECT_FALSE(s.object->SaveObjectData());
    EXPECT_EQ(log.Count("<color=red>Please check the object ID</color>"), 2);
    EXPECT_TRUE(Prefs::Current().Entries().empty());
}

TEST_F(UpgradeableObjectTest, PayingTheSiteFullBuildsWithAPopInThenAnnounces) {
    MoneyHandler::AddMoney(50);
    Site s = MakeSite(7, 0, 3);
    std::vector<std::string> order;
    // Reads the store at the moment of the event, so the recorded text tells whether the level was
    // saved before the announcement.
    s.object->OnUpgrade.Subscribe(
        [&] { order.push_back(fmt::format("upgrade, saved level {}", Prefs::Current().GetInt(SavedKey(7), -1))); });
    int cleared = 0;
    s.area->OnCleared.Subscribe([&] { ++cleared; });

    Pay(s, 2);
    EXPECT_EQ(LabelText(s), "1");
    EXPECT_EQ(s.object->CurrentLevel(), 0);
    EXPECT_EQ(cleared, 0);

    Pay(s, 1);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(s.object->CurrentLevel(), 1);
    EXPECT_EQ(Prefs::Current().GetInt(SavedKey(7), -1), 1);
    EXPECT_EQ(Prefs::Current().GetInt("DataValue MoneyDataKey", -1), 50);  // the balance saved with the level
    EXPECT_FALSE(s.area->GetObject().ActiveSelf());
    EXPECT_TRUE(s.model->ActiveSelf());
    EXPECT_LT(s.model->GetTransform().LocalScale().x, 0.5f);
    EXPECT_TRUE(order.empty());

    // The pop-in lasts the build duration (0.5 s), out-back: past 1 on the way, 1 at the end.
    float largest = 0.0f;
    // 29 frames are about 0.483 s, just short of 0.5 s, so the announcement must still be pending.
    // Two more ticks reach 31 frames, about 0.517 s, which leaves a frame of slack around the end.
    for (int i = 0; i < 29 && order.empty(); ++i) {
        world.Tick(kDt);
        largest = std::max(largest, s.model->GetTransform().LocalScale().x);
    }
    EXPECT_TRUE(order.empty());
    world.Tick(kDt);
    world.Tick(kDt);
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0], "upgrade, saved level 1");
    EXPECT_GT(largest, 1.0f);
    EXPECT_FLOAT_EQ(s.model->GetTransform().LocalScale().x, 1.0f);

    // A coin that was still flying lands in the hidden site: cleared again, built once.
    Pay(s, 1);
    // 40 frames are about 0.667 s, longer than a whole build, so a second build would have
    // announced itself by then.
    for (int i = 0; i < 40; ++i) world.Tick(kDt);
    EXPECT_EQ(cleared, 2);
    EXPECT_EQ(order.size(), 1u);
    EXPECT_FLOAT_EQ(s.model->GetTransform().LocalScale().x, 1.0f);
}

TEST_F(UpgradeableObjectTest, ImmediateBuildAnnouncesAndRebuildsNavigationBeforeSaving) {
    auto& baker = Spawn(R"({"name": "Baker", "components": [
        {"type": "NavigationBaker", "fields": {"_surfaces": [{"ref": "s"}]}},
        {"type": "NavMeshSurface", "id": "s"}]})");
    int builds = 0;
    baker.GetComponent<platform::NavMeshSurface>()->Built.Subscribe([&](platform::NavMeshSurface&) { ++builds; });
    world.Tick(kDt);  // the baker's own first build
    const int buildsBefore = builds;

    Site s = MakeSite(3, 0, 10);
    std::string seen;
    // Takes both values inside the event: the stored 0 is what creation saved, and a rebuild
    // already done would read 1.
    s.object->OnUpgrade.Subscribe([&] {
        seen = fmt::format("stored {}, builds {}", Prefs::Current().GetInt(SavedKey(3), -1), builds - buildsBefore);
    });
    s.object->Build(true);
    EXPECT_EQ(seen, "stored 0, builds 0");  // listeners before the rebuild, both before the save
    EXPECT_EQ(builds - buildsBefore, 1);
    EXPECT_EQ(Prefs::Current().GetInt(SavedKey(3), -1), 1);
    EXPECT_FLOAT_EQ(s.model->GetTransform().LocalScale().x, 1.0f);
}

TEST_F(UpgradeableObjectTest, SitesOfOneIdShareTheSavedLevel) {
    Site first = MakeSite(5, 0, 10);
    Site second = MakeSite(5, 0, 10);
    // The level is read on creation and not refreshed by another object's save: a site that
    // already exists keeps its 0, while one spawned afterwards starts at 1.
    first.object->Build(true);
    EXPECT_EQ(second.object->CurrentLevel(), 0);  // loaded before the build
    Site third = MakeSite(5, 0, 10);
    EXPECT_EQ(third.object->CurrentLevel(), 1);
}

TEST_F(UpgradeableObjectTest, ClearedOnEveryArrivalThatFindsItFullAndAtOnceForCostZero) {
    // With a cost of 0 nothing is left to pay from the start, so the area reads as cleared without
    // a coin; the event still needs an arrival.
    Site free = MakeSite(1, 0, 0);
    EXPECT_TRUE(free.area->IsCleared());
    int cleared = 0;
    free.area->OnCleared.Subscribe([&] { ++cleared; });
    world.Tick(kDt);
    EXPECT_EQ(cleared, 0);  // nothing arrived yet

    // A site whose object does not build on clearing (its object already built keeps listening).
    Site s = MakeSite(2, 0, 1);
    // Removes only the builder; the area, heap and label keep working, so each clearing can be
    // counted without a build hiding the site.
    world.DestroyNow(*s.object);
    int fills = 0;
    s.area->OnCleared.Subscribe([&] { ++fills; });
    Pay(s, 3);
    // With cost 1 the first coin fills the heap, and the second and third find it already full and
    // clear it again. The residual goes 0, -1, -2 and is not clamped at zero.
    EXPECT_EQ(fills, 3);
    EXPECT_EQ(s.area->Residual(), -2);
    EXPECT_EQ(LabelText(s), "-2");
}

TEST_F(UpgradeableObjectTest, DependentSiteOpensOnceWhenItsObjectReachesTheLevel) {
    Site main = MakeSite(1, 0, 10);
    Site opensAt1 = MakeSite(2, 0, 10, "Area", "", false);
    Site opensAt2 = MakeSite(3, 0, 10, "Area", "", false);
    // A level-0 object shows its site on creation even if it was spawned inactive, so the site is
    // hidden again for the opening to be noticeable.
    opensAt1.area->GetObject().SetActive(false);
    opensAt2.area->GetObject().SetActive(false);
    opensAt1.object->SetDependentObject(1, *main.object);
    opensAt2.object->SetDependentObject(2, *main.object);
    EXPECT_EQ(main.object->OnUpgrade.SubscriberCount(), 2u);

    main.object->Build(true);
    EXPECT_TRUE(opensAt1.area->GetObject().ActiveSelf());
    EXPECT_FALSE(opensAt2.area->GetObject().ActiveSelf());    // building always gives level 1
    EXPECT_EQ(main.object->OnUpgrade.SubscriberCount(), 1u);  // the opened one stopped listening

    // An Area waiting on its own opens itself.
    Site other = MakeSite(4, 0, 10);
    opensAt1.area->GetObject().SetActive(false);
    other.area->SetDependentObject(1, *main.object);
    other.area->GetObject().SetActive(false);
    main.object->InvokeUpgradedEvent();
    EXPECT_TRUE(other.area->GetObject().ActiveSelf());
    EXPECT_FALSE(opensAt1.area->GetObject().ActiveSelf());  // fired at most once
}

TEST_F(UpgradeableObjectTest, UpgradeSiteRunsItsActionsAndHidesWhenFullAndComesBackNextLoad) {
    int heroUpgrades = 0;
    Area::OnHeroUpgrade.Subscribe([&] { ++heroUpgrades; });
    const std::string fields = R"("_clearedEvent": ["HeroUpgrade"], "_buildCost": 99)";
    auto make = [&] {
        auto& root = Spawn(fmt::format(R"({{"name": "Upgrade", "components": [{{"type": "UpgradeArea",
            "fields": {{"_heap": {{"ref": "heap"}}, {}}}}}],
            "children": [{{"name": "Heap", "components": [{{"type": "Heap", "id": "heap", "fields": {{"_maxCount": 2}}}}]}}]}})",
                                       fields));
        return root.GetComponent<UpgradeArea>();
    };
    UpgradeArea* site = make();
    int cleared = 0;
    site->OnCleared.Subscribe([&] { ++cleared; });
    Heap* heap = site->Heap();
    TickWith(kDt, [&] { Land(MakeResource(coin), *heap); });
    EXPECT_EQ(heroUpgrades, 0);
    EXPECT_TRUE(site->GetObject().ActiveSelf());
    TickWith(kDt, [&] { Land(MakeResource(coin), *heap); });  // the heap's own maximum, not the cost
    EXPECT_EQ(heroUpgrades, 1);
    EXPECT_EQ(cleared, 0);
    EXPECT_FALSE(site->GetObject().ActiveSelf());

    // Spawned from the same description while the first one is full and hidden, so state carried
    // over would show as a hidden site or a count of 2.
    UpgradeArea* next = make();  // nothing of it was saved
    EXPECT_TRUE(next->GetObject().ActiveSelf());
    EXPECT_EQ(next->Heap()->RealCount(), 0);
}

TEST_F(UpgradeableObjectTest, LabelShowsOnlyTheWidgetsItIsGiven) {
    Site s = MakeSite(1, 0, 25);
    s.area->SetData("icon_sugar");
    EXPECT_TRUE(s.bubble->ImageWidget()->GetObject().ActiveSelf());
    EXPECT_EQ(s.bubble->ImageWidget()->Sprite(), "icon_sugar");
    EXPECT_FALSE(s.bubble->HeaderWidget()->GetObject().ActiveSelf());
    EXPECT_EQ(LabelText(s), "25");  // no text given: the cost
    // Set on the label directly, past the area, so the cost is not filled in and the text widget
    // can end up hidden.
    s.bubble->SetData("", "header", "", std::nullopt);
    EXPECT_FALSE(s.bubble->ImageWidget()->GetObject().ActiveSelf());
    EXPECT_TRUE(s.bubble->HeaderWidget()->GetObject().ActiveSelf());
    EXPECT_FALSE(s.bubble->TextWidget()->GetObject().ActiveSelf());
}

// The shipped upgrade site nested in a level: its label shows the upgrade's pictures and the price.
TEST_F(UpgradeableObjectTest, NestedUpgradeSiteShowsItsUpgradesPicturesAndPrice) {
    auto& root = Spawn(R"({"name": "Level", "children": [{"template": "templates/stations/UpgradeSite.json",
        "name": "Stack"}]})");
    TickWith(kDt, [] {});
    const UpgradeArea* site = root.GetComponentInChildren<UpgradeArea>();
    ASSERT_NE(site, nullptr);
    ASSERT_NE(site->Data(), nullptr);
    const UpgradeBubble* bubble = root.GetComponentInChildren<UpgradeBubble>();
    ASSERT_NE(bubble, nullptr);
    // Compares with the upgrade data the site holds rather than with fixed names, so changing the
    // shipped pictures needs no change here.
    EXPECT_EQ(bubble->ImageWidget()->Sprite(), site->Data()->Image());
    EXPECT_EQ(bubble->HeaderWidget()->Sprite(), site->Data()->Header());
    EXPECT_TRUE(bubble->ImageWidget()->GetObject().ActiveSelf());
    EXPECT_TRUE(bubble->HeaderWidget()->GetObject().ActiveSelf());
    EXPECT_EQ(bubble->TextWidget()->GetText(), "40");  // the heap's maximum, all of it still to pay
}

}  // namespace upgradeable_object_test
