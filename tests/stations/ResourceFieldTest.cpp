/*
 * Follows a resource field through its life: unbuilt, built and growing, ripe, harvested in timed
 * releases into its output heap, then growing again. Fields come from the shipped template, and
 * the tests drive them by raising the build site's OnCleared, calling TrySpawnResources and
 * ticking the world, then read the shown mesh, the flags and the heap counts. The level is saved
 * in Prefs under the object ID, so the ID and the saved level must be in place before the creation
 * step runs. Times are game times, measured from a recorded start where a test does not begin at
 * 0.
 */
#include "platform/canvas/Image.h"
#include "platform/canvas/Text.h"
#include "platform/core/Log.h"
#include "platform/device/Prefs.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshFilter.h"
#include "resources/Bubble.h"
#include "stations/Area.h"
#include "stations/FieldMeshes.h"
#include "stations/ResourceField.h"
#include "stations/ResourceFieldData.h"
#include "stations/UpgradeBubble.h"
#include "tests/resources/ResourcesFixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace resource_field_test {

using namespace resources_fixture;
using platform::Prefs;

constexpr float kDt = 1.0f / 60.0f;
// Far smaller than a frame of about 0.0167 s, so a time check with this tolerance pins the event
// to one frame while allowing for rounding in the summed time.
constexpr double kNear = 1e-4;
constexpr const char* kFieldTemplate = "templates/stations/ResourceField.json";

struct ResourceFieldTest : ResourcesTest {
    // Built with the fixture, so the pool is there before any test makes a field or harvests it.
    ResourcesPool& pool = MakePool();

    /// The shipped field template as level data would place it: ID, kind and saved level set
    /// before its creation step runs.
    ResourceField& MakeField(int id, bool built, const char* kind = "SugarcaneField") {
        // The saved level is keyed by object ID; a stored 1 makes the field start as built. Fields
        // that live side by side in one test therefore need different IDs.
        if (built) Prefs::Current().SetInt(fmt::format("DataValue Object_{}", id), 1);
        platform::SceneObject& holder = world.CreateObject(fmt::format("Holder{}", id));
        // Under an inactive holder the new field does not run its creation step yet. That leaves
        // room to set the ID and the data; activating the holder below then runs the step with
        // both in place.
        holder.SetActive(false);
        platform::SceneObject& object = platform::Assets::Template(kFieldTemplate).Instantiate(&holder.GetTransform());
        auto* field = object.GetComponent<ResourceField>();
        field->SetObjectID(id);
        field->Init(*platform::Assets::Get<ResourceFieldData>(kind));
        holder.SetActive(true);
        return *field;
    }

    /// A built field made ripe before the first frame, so a harvest can start at game time 0.
    ResourceField& MakeRipeField(int id) {
        // Creation has already started a built field growing. The growth is stopped as well as the
        // young flag cleared, so no growth timer runs on into the harvest under test.
        ResourceField& field = MakeField(id, true);
        field.StopGrowing();
        field.SetYoung(false);
        return field;
    }

    /// Ticks until the field is ripe (at most `limit` seconds); the game time of that frame.
    double RipeAt(ResourceField& field, double limit = 30.0) {
        while (field.IsYoung() && world.GameTime() < limit) world.Tick(kDt);
        // The limit is compared with the game time itself, so it is a point in time and not a
        // span: a caller that starts late adds its own start to it. The time is also returned when
        // the limit is hit, with the field still young.
        return world.GameTime();
    }

    // Stops a hair before the target so that rounding does not cost an extra frame. For 0.5 s from
    // time 0, a sum of 0.49999 after 30 frames ends the loop instead of running a 31st.
    void TickFor(double seconds) {
        const double until = world.GameTime() + seconds;
        while (world.GameTime() < until - kNear) world.Tick(kDt);
    }

    const platform::Mesh* Shown(const ResourceField& field) const { return field.GetMeshFilter()->Mesh(); }
};

TEST_F(ResourceFieldTest, TemplateWiresModelOutputHeapAndBuildSite) {
    platform::CaptureLog log;
    // Instantiated directly, with no holder and no ID, so the creation step runs at once and stops
    // at its error. What is checked here is the wiring of the bare template.
    auto& object = platform::Assets::Template(kFieldTemplate).Instantiate();
    auto* field = object.GetComponent<ResourceField>();
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->ModelObject(), nullptr);
    ASSERT_NE(field->GetMeshFilter(), nullptr);
    EXPECT_EQ(&field->GetMeshFilter()->GetObject(), field->ModelObject());
    ASSERT_NE(field->OutputHeap(), nullptr);
    EXPECT_NE(field->OutputHeap()->GetBubble(), nullptr);
    ASSERT_NE(field->OutputHeap()->Trigger(), nullptr);
    EXPECT_TRUE(field->OutputHeap()->Trigger()->IsTrigger());
    Area* site = field->BuildArea();
    ASSERT_NE(site, nullptr);
    EXPECT_NE(site->Heap(), nullptr);
    EXPECT_NE(site->Bubble(), nullptr);
    EXPECT_NE(site->GetObject().GetComponent<platform::Collider>(), nullptr);
    ASSERT_EQ(field->Colliders().size(), 1u);  // its own trigger, not the heap's or the site's
    EXPECT_EQ(field->Colliders()[0].Get(), object.GetComponent<platform::Collider>());
    EXPECT_TRUE(field->Colliders()[0]->IsTrigger());
    EXPECT_EQ(field->FieldResource(), platform::Assets::Get<ResourceFieldData>("SugarcaneField"));

    // With no ID the creation step stops after the error, the field's own part included.
    EXPECT_EQ(log.Count(UpgradeableObject::kMissingIdMessage), 1);
    // A field with an ID and level 0 has this trigger switched off by its creation step, so
    // finding it on shows that the step did not get that far.
    EXPECT_TRUE(field->Colliders()[0]->Enabled());
    EXPECT_EQ(field->OutputHeap()->MaxCount(), 10);  // the heap's default
    EXPECT_EQ(field->OutputHeap()->PreferredResource(), nullptr);
    EXPECT_FALSE(field->IsYoung());
    EXPECT_FALSE(field->IsGrowing());
}

TEST_F(ResourceFieldTest, FieldKindsYieldTheirGoodsAndLookDifferentYoungAndRipe) {
    struct Case {
        const char* asset;
        Enums::ResourceFieldType type;
        const char* yield;
        const char* icon;
        const char* young;
        const char* ripe;
    };
    const Case cases[] = {
        {"SugarcaneField", Enums::ResourceFieldType::Sugarcane, "Sugar", "field_sugarcane", "SugarcaneYoung",
         "SugarcaneRipe"},
        {"StrawberryBushField", Enums::ResourceFieldType::StrawberryBush, "Strawberry", "field_strawberry",
         "StrawberryBushYoung", "StrawberryBushRipe"},
        {"ApiaryField", Enums::ResourceFieldType::Apiary, "Honey", "field_apiary", "ApiaryYoung", "ApiaryRipe"},
    };
    std::vector<std::string> names;
    for (const Case& c : cases) {
        const auto* data = platform::Assets::Get<ResourceFieldData>(c.asset);
        ASSERT_NE(data, nullptr) << c.asset;
        EXPECT_EQ(data->Type(), c.type) << c.asset;
        EXPECT_EQ(data->OutputResource(), platform::Assets::Get<ResourceData>(c.yield)) << c.asset;
        EXPECT_EQ(data->Icon(), c.icon) << c.asset;
        ASSERT_NE(data->YoungModel(), nullptr) << c.asset;
        ASSERT_NE(data->OldModel(), nullptr) << c.asset;
        EXPECT_EQ(data->YoungModel()->Name(), c.young) << c.asset;
        EXPECT_EQ(data->OldModel()->Name(), c.ripe) << c.asset;
        for (const platform::Mesh* mesh : {data->YoungModel(), data->OldModel()}) {
            EXPECT_NEAR(mesh->Bounds().min.y, 0.0f, 1e-4f) << mesh->Name();  // stands on its origin
            EXPECT_LE(mesh->Bounds().Size().x, 2.5f) << mesh->Name();        // within its plot
        }
        // The ripe model must have more vertices than the young one, so the two cannot be the same
        // shape.
        EXPECT_GT(data->OldModel()->Vertices().size(), data->YoungModel()->Vertices().size()) << c.asset;
        names.push_back(c.young);
        names.push_back(c.ripe);
    }
    // The names were gathered young then ripe, kind by kind, so the order of the cases has to
    // match the order of FieldMeshes::Names().
    EXPECT_EQ(names, FieldMeshes::Names());
}

TEST_F(ResourceFieldTest, UnbuiltFieldIsOffUntilItsSiteBuildsItThenGrows) {
    ResourceField& field = MakeField(1, false);
    const auto* sugarcane = platform::Assets::Get<ResourceFieldData>("SugarcaneField");
    // At level 0 the trigger is off and the field is neither young nor growing, yet its heap is
    // already set up with the field's own count of 4 and the yield of its kind.
    EXPECT_FALSE(field.Colliders()[0]->Enabled());
    EXPECT_FALSE(field.IsYoung());
    EXPECT_FALSE(field.IsGrowing());
    EXPECT_EQ(field.OutputHeap()->MaxCount(), field.ResourceCount());
    EXPECT_EQ(field.OutputHeap()->MaxCount(), 4);
    EXPECT_EQ(field.OutputHeap()->PreferredResource(), sugarcane->OutputResource());
    EXPECT_TRUE(field.BuildArea()->GetObject().ActiveSelf());

    world.Tick(kDt);
    field.BuildArea()->OnCleared.Raise();  // the site paid full
    EXPECT_EQ(field.CurrentLevel(), 1);
    // No tick lies between the raise and these checks: building switches the trigger on and starts
    // the growth within the call.
    EXPECT_TRUE(field.Colliders()[0]->Enabled());
    EXPECT_TRUE(field.IsYoung());
    EXPECT_TRUE(field.IsGrowing());
    EXPECT_EQ(Shown(field), sugarcane->YoungModel());
    const double builtAt = world.GameTime();
    // Growth takes 10 s from the moment of building, not from the load, so the one frame ticked
    // before it is subtracted.
    EXPECT_NEAR(RipeAt(field) - builtAt, 10.0, kNear);
    EXPECT_EQ(Shown(field), sugarcane->OldModel());
    EXPECT_FALSE(field.IsGrowing());
}

TEST_F(ResourceFieldTest, BuiltFieldStartsYoungAndRipensAfterItsGrowthTime) {
    struct Case {
        const char* name;
        double restartAfter;  // < 0: no restart
        double ripeAfter;
    };
    // A restart throws away the growth so far: restarted at 4 s, the field needs a full 10 s more
    // and is ripe at 14 s, not at 10 s.
    const Case cases[] = {
        {"built when the level loads", -1.0, 10.0},
        {"growth restarted 4 s in", 4.0, 14.0},
    };
    int id = 1;
    for (const Case& c : cases) {
        // The world runs on between the cases, so each one measures from its own start.
        const double start = world.GameTime();
        ResourceField& field = MakeField(id++, true, "ApiaryField");
        EXPECT_TRUE(field.Colliders()[0]->Enabled()) << c.name;
        EXPECT_TRUE(field.IsYoung()) << c.name;
        EXPECT_TRUE(field.IsGrowing()) << c.name;
        EXPECT_EQ(Shown(field), field.FieldResource()->YoungModel()) << c.name;
        if (c.restartAfter >= 0) {
            TickFor(c.restartAfter);
            ASSERT_TRUE(field.IsYoung()) << c.name;
            field.StartGrowing();
        }
        EXPECT_NEAR(RipeAt(field) - start, c.ripeAfter, kNear) << c.name;
        EXPECT_EQ(Shown(field), field.FieldResource()->OldModel()) << c.name;
    }
}

TEST_F(ResourceFieldTest, HarvestReleasesEveryHalfSecondThenGrowsAgain) {
    ResourceField& field = MakeRipeField(1);
    // Moved well away from the origin, so that a resource setting off from the origin would fail
    // the distance check below.
    field.GetObject().GetTransform().SetPosition({20.0f, 0.0f, 5.0f});
    Heap& heap = *field.OutputHeap();
    std::vector<double> releases;
    double growingAt = -1.0;
    auto note = [&] {
        // GoalCount rises when a resource is released, before it lands, so each rise marks a
        // release. The loop catches up if several fall in one frame. Looking up the n-th release
        // as the pool's n-th resource works because nothing is returned to the pool in this test.
        while (static_cast<int>(releases.size()) < heap.GoalCount()) {
            releases.push_back(world.GameTime());
            // Each one sets off from the field, a step into its flight.
            const Resource* released = ResourcesPool::AllResources().at(releases.size() - 1).Get();
            EXPECT_LT(glm::distance(released->GetTransform().Position(), field.GetTransform().Position()), 0.5f);
        }
        if (growingAt < 0 && field.IsGrowing()) growingAt = world.GameTime();
    };
    // No frame has run yet, so the release times below can be read as seconds since the harvest
    // began.
    ASSERT_EQ(world.GameTime(), 0.0);
    field.TrySpawnResources();
    EXPECT_TRUE(field.IsYoung());
    EXPECT_EQ(Shown(field), field.FieldResource()->YoungModel());
    // Noted before the first tick because the first release happens inside TrySpawnResources, at
    // time 0.
    note();
    while (field.IsYoung() && world.GameTime() < 20.0) {
        world.Tick(kDt);
        note();
    }
    const double ripeAt = world.GameTime();
    ASSERT_EQ(releases.size(), 4u);
    // Four releases 0.5 s apart end at 1.5 s. Growth begins one interval later, at 2.0 s, and its
    // 10 s make the field ripe at 12.0 s.
    const double expected[] = {0.0, 0.5, 1.0, 1.5};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(releases[i], expected[i], kNear) << "release " << i;
    EXPECT_NEAR(growingAt, 2.0, kNear);
    EXPECT_NEAR(ripeAt, 12.0, kNear);
    EXPECT_EQ(heap.RealCount(), 4);
    EXPECT_EQ(heap.GetCount(Kind::Sugar), 4);
}

TEST_F(ResourceFieldTest, OnlyARipeFieldHarvestsAndItReleasesItsCountIntoAFullHeap) {
    ResourceField& field = MakeRipeField(1);
    Heap& heap = *field.OutputHeap();
    // The harvest runs from 0 to 2 s and growth follows. The second call comes at 1 s and the
    // third at 3 s; had either been accepted, the count at 4 s would exceed 4.
    field.TrySpawnResources();
    TickFor(1.0);
    field.TrySpawnResources();  // being harvested
    TickFor(2.0);
    ASSERT_TRUE(field.IsGrowing());
    field.TrySpawnResources();  // growing
    TickFor(1.0);
    EXPECT_EQ(heap.GoalCount(), 4);
    EXPECT_EQ(heap.RealCount(), 4);
    EXPECT_TRUE(heap.IsRealFull());

    RipeAt(field);
    field.TrySpawnResources();  // the heap still holds the first harvest
    // The last release comes after 1.5 s, which leaves 1 s for it to land. The heap ends at 8 with
    // a maximum of 4, since a harvest releases its full count without regard to the room left.
    TickFor(2.5);
    EXPECT_EQ(heap.GoalCount(), 8);
    EXPECT_EQ(heap.RealCount(), 8);
    EXPECT_EQ(heap.MaxCount(), 4);
}

TEST_F(ResourceFieldTest, ApplyShowsTheYieldTheIconTheCostAndTheRipeModel) {
    ResourceField& field = MakeField(1, false, "StrawberryBushField");
    // Made young first, so that the ripe model seen at the end must come from Apply.
    field.SetYoung(true);
    field.Apply();
    UpgradeBubble* label = field.BuildArea()->Bubble();
    EXPECT_TRUE(label->ImageWidget()->GetObject().ActiveSelf());
    EXPECT_EQ(label->ImageWidget()->Sprite(), "field_strawberry");
    EXPECT_FALSE(label->HeaderWidget()->GetObject().ActiveSelf());
    EXPECT_EQ(label->TextWidget()->GetText(), std::to_string(field.BuildCost()));
    EXPECT_EQ(Shown(field), field.FieldResource()->OldModel());
}

TEST_F(ResourceFieldTest, OneTemplateMakesEachKindOfFieldFromANestedEntry) {
    struct Case {
        int id;
        const char* asset;
        int count;
        Kind yield;
    };
    const Case cases[] = {
        {21, "SugarcaneField", 4, Kind::Sugar},
        {22, "StrawberryBushField", 3, Kind::Strawberry},
        {23, "ApiaryField", 2, Kind::Honey},
    };
    std::string entries;
    for (const Case& c : cases) {
        // Saved as built before the level is spawned, because each field reads its level during
        // creation.
        Prefs::Current().SetInt(fmt::format("DataValue Object_{}", c.id), 1);
        // Each entry names the shared template and overrides only the ResourceField fields that
        // differ. A comma goes before every entry but the first. Positions at 4 * id put the
        // fields at x = 84, 88 and 92, so plots up to 2.5 wide do not overlap.
        entries += fmt::format(R"({}{{"template": "{}", "name": "{}", "position": [{}, 0, 0],
            "components": [{{"type": "ResourceField", "fields": {{"_objectID": {}, "_resourceCount": {},
              "_fieldResource": {{"asset": "{}"}}}}}}]}})",
                               entries.empty() ? "" : ", ", kFieldTemplate, c.asset, 4 * c.id, c.id, c.count, c.asset);
    }
    platform::CaptureLog log;
    auto& level = Spawn(fmt::format(R"({{"name": "Level", "children": [{}]}})", entries));
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().message;

    std::vector<ResourceField*> fields;
    for (const Case& c : cases) {
        platform::SceneObject* object = level.Find(c.asset);
        ASSERT_NE(object, nullptr) << c.asset;
        auto* field = object->GetComponent<ResourceField>();
        const auto* data = platform::Assets::Get<ResourceFieldData>(c.asset);
        EXPECT_EQ(field->FieldResource(), data) << c.asset;
        EXPECT_EQ(field->ObjectID(), c.id) << c.asset;
        EXPECT_EQ(field->CurrentLevel(), 1) << c.asset;
        EXPECT_TRUE(field->ModelObject()->ActiveSelf()) << c.asset;
        EXPECT_FALSE(field->BuildArea()->GetObject().ActiveSelf()) << c.asset;
        EXPECT_EQ(Shown(*field), data->YoungModel()) << c.asset;
        EXPECT_EQ(field->OutputHeap()->PreferredResource(), data->OutputResource()) << c.asset;
        EXPECT_EQ(field->OutputHeap()->MaxCount(), c.count) << c.asset;
        // Its build site's label shows the kind of field it builds.
        EXPECT_EQ(field->BuildArea()->Bubble()->ImageWidget()->Sprite(), data->Icon()) << c.asset;
        EXPECT_TRUE(field->BuildArea()->Bubble()->ImageWidget()->GetObject().ActiveSelf()) << c.asset;
        fields.push_back(field);
    }
    // Every instance has parts of its own.
    EXPECT_NE(fields[0]->OutputHeap(), fields[1]->OutputHeap());
    EXPECT_NE(fields[1]->BuildArea(), fields[2]->BuildArea());
    EXPECT_NE(fields[0]->GetMeshFilter(), fields[2]->GetMeshFilter());

    // The fields were created in the same frame and grow equally long, so waiting for the first
    // one is enough for the others.
    const double ripeAt = RipeAt(*fields[0]);
    EXPECT_NEAR(ripeAt, 10.0, kNear);
    for (ResourceField* field : fields) {
        ASSERT_FALSE(field->IsYoung());
        EXPECT_EQ(Shown(*field), field->FieldResource()->OldModel());
        field->TrySpawnResources();
    }
    // The largest count, 4, has its last release at 1.5 s, so 2.5 s lets the goods of all three
    // fields land.
    TickFor(2.5);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Heap& heap = *fields[i]->OutputHeap();
        EXPECT_EQ(heap.RealCount(), cases[i].count) << cases[i].asset;
        EXPECT_EQ(heap.GetCount(cases[i].yield), cases[i].count) << cases[i].asset;
    }
}

TEST_F(ResourceFieldTest, BuildingSavesTheLevelSoTheNextLoadStartsBuiltAndGrowing) {
    {
        ResourceField& field = MakeField(5, false);
        // The default of -1 tells a stored 0 from a key that was never written.
        EXPECT_EQ(Prefs::Current().GetInt("DataValue Object_5", -1), 0);  // the level data's level, stored
        world.Tick(kDt);
        field.BuildArea()->OnCleared.Raise();
        EXPECT_EQ(Prefs::Current().GetInt("DataValue Object_5", -1), 1);
        // Destroys the holder and the field with it, as if the level were unloaded. The saved
        // level stays in Prefs, and the reference to the field must not be used after this.
        world.DestroyNow(field.GetObject().GetTransform().Parent()->Object());
    }
    ResourceField& again = MakeField(5, false);  // level data still says 0; the saved 1 wins
    EXPECT_EQ(again.CurrentLevel(), 1);
    EXPECT_TRUE(again.ModelObject()->ActiveSelf());
    EXPECT_FALSE(again.BuildArea()->GetObject().ActiveSelf());
    EXPECT_TRUE(again.Colliders()[0]->Enabled());
    EXPECT_TRUE(again.IsGrowing());
    const double loadedAt = world.GameTime();
    EXPECT_NEAR(RipeAt(again) - loadedAt, 10.0, kNear);
}

TEST_F(ResourceFieldTest, AnUnbuiltFieldCannotBeHarvested) {
    ResourceField& field = MakeField(1, false);
    // An unbuilt field is not young, just like a ripe one, so that flag alone cannot decide
    // whether a harvest may start.
    ASSERT_FALSE(field.IsYoung());
    field.TrySpawnResources();
    TickFor(3.0);
    EXPECT_EQ(field.OutputHeap()->GoalCount(), 0);
    EXPECT_FALSE(field.IsYoung());
    EXPECT_FALSE(field.IsGrowing());
}

TEST_F(ResourceFieldTest, AFieldSwitchedOffWhileYoungGrowsAgainWhenSwitchedOn) {
    struct Case {
        const char* name;
        bool harvest;
        int releasedBeforeOff;
    };
    // By 0.75 s a harvest has released at 0 and 0.5 s, hence 2. The remaining releases are dropped
    // when the field is switched off, so the count is still 2 at the end.
    const Case cases[] = {
        {"while growing", false, 0},
        {"while being harvested", true, 2},
    };
    int id = 1;
    for (const Case& c : cases) {
        ResourceField& field = MakeRipeField(id++);
        if (c.harvest)
            field.TrySpawnResources();
        else
            field.StartGrowing();
        TickFor(0.75);
        field.GetObject().SetActive(false);
        // Time spent switched off does not count as growth: the field is still young afterwards
        // and needs the full 10 s once it is on again.
        TickFor(5.0);
        EXPECT_TRUE(field.IsYoung()) << c.name;
        field.GetObject().SetActive(true);
        EXPECT_TRUE(field.IsGrowing()) << c.name;
        const double onAt = world.GameTime();
        // The limit is moved along with the start, since the second case begins well into the game
        // time. Two frames of slack are allowed here.
        EXPECT_NEAR(RipeAt(field, onAt + 30.0) - onAt, 10.0, 2 * kDt) << c.name;
        EXPECT_EQ(field.OutputHeap()->GoalCount(), c.releasedBeforeOff) << c.name;
    }
}

TEST_F(ResourceFieldTest, AFieldWithoutItsDataOrHeapIsReported) {
    struct Case {
        const char* fields;
        const char* fault;
    };
    // Each fragment is pasted into the level entry and overrides one reference of the template
    // with null.
    const Case cases[] = {
        {R"("_fieldResource": null)", "no _fieldResource"},
        {R"("_outputHeap": null)", "no _outputHeap"},
    };
    int id = 31;
    for (const Case& c : cases) {
        platform::CaptureLog log;
        auto& level = Spawn(fmt::format(R"({{"name": "Level", "children": [{{"template": "{}", "name": "Plot",
            "components": [{{"type": "ResourceField", "fields": {{"_objectID": {}, {}}}}}]}}]}})",
                                        kFieldTemplate, id++, c.fields));
        // Exactly one line may be logged, and its message has to give the object's path in the
        // level as well as the fault.
        ASSERT_EQ(log.Lines().size(), 1u) << c.fault;
        EXPECT_EQ(log.Lines()[0].level, platform::LogLevel::Error) << c.fault;
        EXPECT_EQ(log.Lines()[0].message,
                  fmt::format("ResourceField Level/Plot: {}; its harvests yield nothing", c.fault));
        auto* field = level.Find("Plot")->GetComponent<ResourceField>();
        // These IDs have no saved level, so the field is first built through its site, which must
        // work despite the missing part.
        field->BuildArea()->OnCleared.Raise();
        RipeAt(*field);
        field->TrySpawnResources();  // nothing to release, no crash
        TickFor(2.5);
        // The cycle keeps turning without goods: within 2.5 s the empty harvest is over and the
        // field is growing again.
        EXPECT_TRUE(field->IsGrowing()) << c.fault;
    }
}

}  // namespace resource_field_test
