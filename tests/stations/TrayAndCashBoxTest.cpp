/*
 * Builds small station levels from JSON text and checks how the station registry, trays, cash
 * boxes, build sites and bin behave in them. A test describes its stations, MakeLevel or Spawn
 * turns them into a live scene under a FactoryProvider, and the assertions go through the
 * registry's static queries or through components found by path. The registry is a singleton
 * shared by those queries, so a test that builds several levels either destroys one before making
 * the next, keeps them inactive, or expects the second-instance message. Log capture is placed
 * before or after level creation depending on which messages should count.
 */
#include "characters/Character.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshFilter.h"
#include "resources/Requirement.h"
#include "resources/ResourcesPool.h"
#include "stations/Area.h"
#include "stations/CashBox.h"
#include "stations/FactoryProvider.h"
#include "stations/LiveQueue.h"
#include "stations/ResourceTray.h"
#include "stations/StationMeshes.h"
#include "stations/Trash.h"
#include "stations/UpgradeBubble.h"
#include "tests/resources/ResourcesFixture.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tray_and_cash_box_test {

using namespace resources_fixture;

// The pointer from the asset lookup is dereferenced unchecked, so the name must belong to an
// existing asset. Returning a reference lets tests compare kinds by address.
const ResourceData& Data(const char* name) { return *platform::Assets::Get<ResourceData>(name); }

// One station of a test level, a child of the registry's object.
struct Station {
    std::string name;
    std::string type = "ResourceTray";  // or CashBox, UpgradeableObject
    int id = 1;
    // 0 stands for not built: such a station is registered but left out of the active queries
    // until Build is called.
    int level = 1;
    std::string kind = "Sugar";  // trays only; empty for none
    bool active = true;
};

// Doubled braces are fmt escapes for single JSON braces, and a bool is printed as true or false,
// which is valid JSON. Names are inserted unescaped, so they must not contain quotes or
// backslashes.
std::string Entry(const Station& s) {
    // Other types need neither a heap nor a kind, so the station's kind is ignored here.
    if (s.type != "ResourceTray")
        return fmt::format(R"({{"name": "{}", "active": {}, "components": [{{"type": "{}", "fields": {{
            "_objectID": {}, "_currentLevel": {}}}}}]}})",
                           s.name, s.active, s.type, s.id, s.level);
    // Arguments are numbered because the name is used three times. The heap's id is derived from
    // it, so each tray refers to its own child: SugarA gets a Heap child with the id SugarAHeap.
    // An empty kind becomes a JSON null, which leaves the tray without a resource. The capacity of
    // 3 is what the wiring test later expects on the heap.
    return fmt::format(R"({{"name": "{0}", "active": {1}, "components": [{{"type": "ResourceTray", "fields": {{
        "_objectID": {2}, "_currentLevel": {3}, "_trayHeap": {{"ref": "{0}Heap"}},
        "_trayResource": {4}, "_maxResourceCount": 3}}}}],
      "children": [{{"name": "Heap", "id": "{0}Heap", "components": [{{"type": "Heap"}}]}}]}})",
                       s.name, s.active, s.id, s.level,
                       s.kind.empty() ? "null" : fmt::format(R"({{"asset": "{}"}})", s.kind));
}

// Takes any range of station pointers, trays and cash boxes alike. A null pointer becomes "none",
// so a failed random pick can be counted like a name instead of crashing.
std::vector<std::string> Names(const auto& stations) {
    std::vector<std::string> names;
    for (const auto* s : stations) names.push_back(s ? s->GetObject().Name() : "none");
    return names;
}

// Adds level building, lookup by path and stocking to the resource fixture. MakeLevel gives the
// registry's object the name Level, which is why expected log messages start with "Level/".
struct TrayAndCashBoxTest : ResourcesTest {
    /// A registry whose object holds `stations` in order (`extra` JSON entries after them).
    platform::SceneObject& MakeLevel(const std::vector<Station>& stations, bool active = true,
                                     const std::string& extra = "") {
        std::string children;
        for (const Station& s : stations) children += (children.empty() ? "" : ", ") + Entry(s);
        // The separator is added only when something precedes it, so a level made of extra entries
        // alone is still valid JSON.
        if (!extra.empty()) children += (children.empty() ? "" : ", ") + extra;
        return Spawn(fmt::format(R"({{"name": "Level", "active": {}, "components": [{{"type": "FactoryProvider"}}],
            "children": [{}]}})",
                                 active, children));
    }

    template <class T = ResourceTray>
    T& Get(platform::SceneObject& level, const std::string& path) {
        // The path is relative to the level's object, such as "Group/Honey" for a nested station.
        // Neither the object nor the component is checked for null, so both must exist.
        return *level.Find(path)->GetComponent<T>();
    }

    void Stock(ResourceTray& tray, int count) {
        // Each resource is landed at once rather than sent on its way, so the tray counts it
        // immediately. The tray must have both a kind and a heap.
        for (int i = 0; i < count; ++i) Land(MakeResource(*tray.TrayResource()), *tray.TrayHeap());
    }
};

// Separates the three conditions a tray must meet to be returned: known to the registry since its
// creation, built, and matching the kind and stock filters.
TEST_F(TrayAndCashBoxTest, QueriesReturnTheBuiltStationsRegisteredAtCreationInHierarchyOrder) {
    auto& level = MakeLevel(
        {
            {"SugarA", "ResourceTray", 1, 1, "Sugar"},
            {"SugarUnbuilt", "ResourceTray", 2, 0, "Sugar"},
            {"Caramel", "ResourceTray", 3, 1, "Caramel"},
            {"SugarB", "ResourceTray", 4, 1, "Sugar"},
            {"Asleep", "ResourceTray", 5, 1, "Sugar", /*active=*/false},
            {"Box", "CashBox", 6, 1},
            {"BoxUnbuilt", "CashBox", 7, 0},
        },
        true,
        // A group whose station sits one level deeper, between SugarB and the cash boxes in order.
        R"({"name": "Group", "children": [)" + Entry({"Honey", "ResourceTray", 8, 1, "Honey"}) + "]}");
    // Capturing starts after the first registry exists, so the single message expected below can
    // come only from the second one.
    platform::CaptureLog log;
    auto& outside = MakeLevel({{"Outside", "ResourceTray", 9, 1, "Sugar"}});
    // The second registry stays unregistered; its tray is known to nobody.
    EXPECT_EQ(log.Count("[Singleton] Trying to instantiate a second instance of a singleton class."), 1);
    // The first registry keeps the singleton role, so the static queries go on answering for this
    // level and not for the outside one.
    EXPECT_EQ(FactoryProvider::Instance(), level.GetComponent<FactoryProvider>());

    Stock(Get(level, "SugarA"), 1);
    Stock(Get(level, "SugarUnbuilt"), 2);  // stocked, but never offered while not built
    Stock(Get(level, "Group/Honey"), 1);
    level.Find("Asleep")->SetActive(true);  // woken after the registry was made: still unknown
    Stock(Get(level, "Asleep"), 1);
    Stock(Get(outside, "Outside"), 1);

    using Kind = Enums::ResourceType;
    struct Case {
        bool notEmpty;
        // Left empty to call the overload that takes no kind.
        std::optional<Kind> kind;
        std::vector<std::string> expected;
    };
    // Stock at this point is one on SugarA, two on SugarUnbuilt and one each on Honey, Asleep and
    // Outside. Asking for any non-empty tray therefore leaves SugarA and Honey: Caramel and SugarB
    // are empty, SugarUnbuilt is not built, and the other two are unknown to the registry. Honey
    // comes last because its group follows SugarB in the hierarchy.
    const Case cases[] = {
        {false, {}, {"SugarA", "Caramel", "SugarB", "Honey"}},
        {true, {}, {"SugarA", "Honey"}},
        {false, Kind::Sugar, {"SugarA", "SugarB"}},
        {true, Kind::Sugar, {"SugarA"}},
        {false, Kind::Caramel, {"Caramel"}},
        {true, Kind::Caramel, {}},
        {false, Kind::SoftCaramel, {}},
    };
    for (const Case& c : cases) {
        const auto trays =
            c.kind ? FactoryProvider::GetActiveTrays(c.notEmpty, *c.kind) : FactoryProvider::GetActiveTrays(c.notEmpty);
        // The vectors are compared in order, so a result with the right trays in the wrong
        // sequence fails too. In the failure text -1 means that no kind was asked for.
        EXPECT_EQ(Names(trays), c.expected)
            << "notEmpty " << c.notEmpty << ", kind " << (c.kind ? static_cast<int>(*c.kind) : -1);
    }
    EXPECT_EQ(Names(FactoryProvider::GetActiveCashBoxes()), std::vector<std::string>{"Box"});

    // A build after creation is seen at once; the unbuilt tray's stock is offered from then on.
    Get(level, "SugarUnbuilt").Build(true);
    // The newly built tray takes its hierarchy place right after SugarA. It needs no new
    // registration, since the registry already knew it and the query looks at the built state each
    // time.
    EXPECT_EQ(Names(FactoryProvider::GetActiveTrays(true, Kind::Sugar)),
              (std::vector<std::string>{"SugarA", "SugarUnbuilt"}));
    Get<CashBox>(level, "BoxUnbuilt").Build(true);
    EXPECT_EQ(Names(FactoryProvider::GetActiveCashBoxes()), (std::vector<std::string>{"Box", "BoxUnbuilt"}));

    // A destroyed station drops out.
    world.DestroyNow(*level.Find("SugarA"));
    EXPECT_EQ(Names(FactoryProvider::GetActiveTrays(true)), (std::vector<std::string>{"SugarUnbuilt", "Honey"}));
}

// Checks that a random pick draws from the same filtered set as the list queries, with about equal
// chances, and gives null when that set is empty.
TEST_F(TrayAndCashBoxTest, RandomPicksAreUniformOverTheQueryAndNoneWhenItIsEmpty) {
    auto& level = MakeLevel({
        {"CaramelA", "ResourceTray", 1, 1, "Caramel"},
        {"CaramelB", "ResourceTray", 2, 1, "Caramel"},
        {"CaramelUnbuilt", "ResourceTray", 3, 0, "Caramel"},
        {"BoxA", "CashBox", 4, 1},
        {"BoxB", "CashBox", 5, 1},
        {"BoxUnbuilt", "CashBox", 6, 0},
    });
    // The only stocked tray is the unbuilt one, so the null results below show that stock on an
    // unbuilt tray does not make it eligible.
    Stock(Get(level, "CaramelUnbuilt"), 1);
    using Kind = Enums::ResourceType;
    // A fixed seed makes the draws repeatable, so the count thresholds below cannot pass on one
    // run and fail on the next.
    platform::Random::Seed(7);

    // Every tray of the kind is empty: none to take from, but one to go and wait at.
    EXPECT_EQ(FactoryProvider::GetRandomTray(true, Kind::Caramel), nullptr);
    EXPECT_EQ(FactoryProvider::GetRandomTray(true), nullptr);
    // No Sugar tray exists at all, so even accepting empty trays leaves nothing to pick.
    EXPECT_EQ(FactoryProvider::GetRandomTray(false, Kind::Sugar), nullptr);

    // Draws 400 times and tallies the names. Each pick is wrapped in a one-element vector so that
    // Names can turn it into text, with null counted as "none".
    auto picks = [](auto draw) {
        std::multiset<std::string> seen;
        for (int i = 0; i < 400; ++i) seen.insert(Names(std::vector{draw()})[0]);
        return seen;
    };
    // All trays in this level hold Caramel, so drawing with and without the kind must cover the
    // same two built trays.
    for (const auto& seen : {picks([] { return FactoryProvider::GetRandomTray(false, Kind::Caramel); }),
                             picks([] { return FactoryProvider::GetRandomTray(false); })}) {
        EXPECT_EQ(seen.count("CaramelUnbuilt") + seen.count("none"), 0u);
        // Two equally likely trays get about 200 of 400 draws each, with a standard deviation of
        // 10. The bound of 150 is five deviations below the mean, loose enough for chance but
        // tight enough to expose a clear bias.
        EXPECT_GT(seen.count("CaramelA"), 150u);
        EXPECT_GT(seen.count("CaramelB"), 150u);
    }
    const auto boxes = picks([] { return FactoryProvider::GetRandomCashBox(); });
    EXPECT_EQ(boxes.count("BoxUnbuilt") + boxes.count("none"), 0u);
    EXPECT_GT(boxes.count("BoxA"), 150u);
    EXPECT_GT(boxes.count("BoxB"), 150u);

    Stock(Get(level, "CaramelB"), 1);
    // With stock on one tray the pick is forced. Repeating it 20 times makes it unlikely that a
    // pick which ignored the stock filter would pass by luck.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(FactoryProvider::GetRandomTray(true, Kind::Caramel), &Get(level, "CaramelB"));
}

// The list is made of kinds, not trays: two built Caramel trays give one entry, and a tray without
// a kind gives none.
TEST_F(TrayAndCashBoxTest, DataListHoldsEachBuiltKindOnceInRegistryOrder) {
    // Must come before the level is made, because the message about the missing kind is logged
    // during creation.
    platform::CaptureLog log;
    auto& level = MakeLevel({
        {"Caramel1", "ResourceTray", 1, 1, "Caramel"},
        {"Sugar", "ResourceTray", 2, 0, "Sugar"},
        {"Caramel2", "ResourceTray", 3, 1, "Caramel"},
        {"Honey", "ResourceTray", 4, 1, "Honey"},
        {"NoKind", "ResourceTray", 5, 1, ""},
    });
    EXPECT_EQ(log.Count("Level/NoKind: ResourceTray has no _trayResource; it offers nothing"), 1);
    using List = std::vector<const ResourceData*>;
    EXPECT_EQ(FactoryProvider::GetDataList(), (List{&Data("Caramel"), &Data("Honey")}));  // stocked or not
    Get(level, "Sugar").Build(true);
    // Sugar lands between the other two because its tray stands between theirs in the hierarchy,
    // although it was built last.
    EXPECT_EQ(FactoryProvider::GetDataList(), (List{&Data("Caramel"), &Data("Sugar"), &Data("Honey")}));
}

// The static queries must give empty lists or null when there is no registry, both before one has
// been made and after it is destroyed.
TEST_F(TrayAndCashBoxTest, QueriesWithoutARegistryAreEmpty) {
    // The label is added to each failure message, since the same checks run in two situations.
    auto check = [](const char* when) {
        EXPECT_TRUE(FactoryProvider::GetActiveTrays(false).empty()) << when;
        EXPECT_TRUE(FactoryProvider::GetActiveTrays(false, Enums::ResourceType::Sugar).empty()) << when;
        EXPECT_EQ(FactoryProvider::GetRandomTray(false), nullptr) << when;
        EXPECT_EQ(FactoryProvider::GetRandomTray(false, Enums::ResourceType::Sugar), nullptr) << when;
        EXPECT_TRUE(FactoryProvider::GetDataList().empty()) << when;
        EXPECT_TRUE(FactoryProvider::GetActiveCashBoxes().empty()) << when;
        EXPECT_EQ(FactoryProvider::GetRandomCashBox(), nullptr) << when;
    };
    check("never made");
    auto& level = MakeLevel({{"Tray", "ResourceTray", 1, 1}, {"Box", "CashBox", 2, 1}});
    // Proves that the registry really did offer a tray, so the empty results after the destruction
    // are caused by the destruction.
    ASSERT_EQ(FactoryProvider::GetActiveTrays(false).size(), 1u);
    world.DestroyNow(level);
    check("destroyed");
}

// Follows a tray's heap from wiring to teardown: the tray passes its kind and capacity to the
// heap, then turns the heap's landings and takings into the class-wide UpdateResourceCount event.
TEST_F(TrayAndCashBoxTest, TrayTakesItsKindAndAnnouncesEveryLandingAndTaking) {
    platform::CaptureLog log;
    auto& level = MakeLevel({
        {"Tray", "ResourceTray", 1, 1, "Sugar"},
        {"Unbuilt", "ResourceTray", 2, 0, "Honey"},
        {"NoId", "ResourceTray", 0, 1, "Caramel"},
    });
    ResourceTray& tray = Get(level, "Tray");
    EXPECT_EQ(tray.TrayHeap()->PreferredResource(), &Data("Sugar"));
    // The 3 comes from the _maxResourceCount that Entry writes for each tray.
    EXPECT_EQ(tray.TrayHeap()->MaxCount(), 3);
    // An object without an ID stops its creation step before the tray's part.
    ResourceTray& noId = Get(level, "NoId");
    EXPECT_EQ(noId.TrayHeap()->PreferredResource(), nullptr);
    // Entry sets no capacity on the heap itself, so 10 is the heap's own value, left as it was
    // because the tray never configured it.
    EXPECT_EQ(noId.TrayHeap()->MaxCount(), 10);
    EXPECT_EQ(log.Count(UpgradeableObject::kMissingIdMessage), 1);

    // Declared before the connection, so it is destroyed after it and the callback never writes to
    // a dead vector.
    std::vector<Enums::ResourceType> heard;
    platform::ScopedConnection listening =
        ResourceTray::UpdateResourceCount.Subscribe([&](Enums::ResourceType type) { heard.push_back(type); });
    using Kind = Enums::ResourceType;

    // A resource on its way is announced and counted only when it lands.
    Resource& flying = MakeResource(Data("Sugar"));
    // Delivery has two steps: ReceiveResource accepts the resource while it travels, and
    // ProcessResourceArrived completes the landing. Only the second one changes the tray's count
    // and raises the event.
    tray.TrayHeap()->ReceiveResource(flying);
    EXPECT_EQ(tray.ResourceCount(), 0);
    EXPECT_TRUE(heard.empty());
    tray.TrayHeap()->ProcessResourceArrived(flying);
    EXPECT_EQ(tray.ResourceCount(), 1);

    Land(MakeResource(Data("Caramel")), *tray.TrayHeap());                 // a tray never refuses
    Land(MakeResource(Data("Honey")), *Get(level, "Unbuilt").TrayHeap());  // unbuilt trays announce too
    Land(MakeResource(Data("Caramel")), *noId.TrayHeap());                 // not wired
    Resource* taken = nullptr;
    ASSERT_TRUE(tray.TrayHeap()->GetResource(Kind::Sugar, taken));
    // One Sugar and one Caramel had landed, making two, and taking the Sugar leaves one.
    EXPECT_EQ(tray.ResourceCount(), 1);
    // The first three entries are landings and the last Sugar is the taking. The Caramel landed on
    // the tray without an ID is missing, because that tray never subscribed to its heap.
    EXPECT_EQ(heard, (std::vector<Kind>{Kind::Sugar, Kind::Caramel, Kind::Honey, Kind::Sugar}));

    // The subscription ends with the tray.
    world.DestroyNow(tray);
    Land(MakeResource(Data("Sugar")), *Get(level, "Unbuilt").TrayHeap());
    Land(MakeResource(Data("Sugar")), *level.Find("Tray/Heap")->GetComponent<Heap>());
    // Four entries were heard before. The landing on the unbuilt tray adds the fifth, and the one
    // on the orphaned heap adds nothing.
    EXPECT_EQ(heard.size(), 5u);
}

// Numbering touches only objects whose ID is 0 and goes in hierarchy order. IDs already set stay
// as they are, even negative or duplicate ones; duplicates are reported, not repaired.
TEST_F(TrayAndCashBoxTest, CheckObjectIdGivesZeroIdsTheNextNumbersAboveTheHighest) {
    constexpr int kTop = std::numeric_limits<int>::max();
    struct Case {
        std::vector<int> ids;  // hierarchy order: tray, cash box, plain object (inactive), and on
        std::vector<int> after;
        std::vector<std::string> lines;
    };
    // In the case 3, 0, 9, 0 the highest ID is 9, so the zeros become 10 and 11 and the gaps below
    // 9 stay unused. A negative highest does not lower the start: beside -4, the zero becomes 1.
    // With three equal IDs, each later object is reported against the first holder, giving two
    // messages rather than three.
    const Case cases[] = {
        {{0, 5, 0}, {6, 5, 7}, {"Set objectID: 6", "Set objectID: 7"}},
        {{0, 0, 0}, {1, 2, 3}, {"Set objectID: 1", "Set objectID: 2", "Set objectID: 3"}},
        {{3, 0, 9, 0}, {3, 10, 9, 11}, {"Set objectID: 10", "Set objectID: 11"}},
        {{-4, 0}, {-4, 1}, {"Set objectID: 1"}},
        {{2, 2}, {2, 2}, {"Object ID 2 is given to both Level/S0 and Level/S1; they share one saved level"}},
        {{0, 4, 4, 4},
         {5, 4, 4, 4},
         {"Set objectID: 5", "Object ID 4 is given to both Level/S1 and Level/S2; they share one saved level",
          "Object ID 4 is given to both Level/S1 and Level/S3; they share one saved level"}},
        // No number is left above the highest: the object stays unnumbered and is named.
        {{kTop, 0}, {kTop, 0}, {fmt::format("Level/S1: no object ID is left above {}; the object keeps ID 0", kTop)}},
    };
    // Cycled by index, so each case mixes the station types, and every third object is also
    // inactive. Numbering must treat them all alike.
    const char* types[] = {"ResourceTray", "CashBox", "UpgradeableObject"};
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{}", fmt::join(c.ids, ", ")));
        std::vector<Station> stations;
        for (std::size_t i = 0; i < c.ids.size(); ++i)
            stations.push_back({fmt::format("S{}", i), types[i % 3], c.ids[i], 0, "Sugar", i % 3 != 2});
        // Numbered before the level runs, the way the authoring tools do it.
        auto& level = MakeLevel(stations, /*active=*/false);
        // Starts after the level is made, so the exact comparison of lines below covers only what
        // CheckObjectID logs.
        platform::CaptureLog log;
        level.GetComponent<FactoryProvider>()->CheckObjectID();
        std::vector<int> after;
        // The base type is asked for, which finds the component whichever station type the object
        // carries.
        for (const Station& s : stations) after.push_back(Get<UpgradeableObject>(level, s.name).ObjectID());
        EXPECT_EQ(after, c.after);
        std::vector<std::string> lines;
        for (const auto& line : log.Lines()) lines.push_back(line.message);
        EXPECT_EQ(lines, c.lines);
        // Clears the level so that the next case starts without the registry and the S0, S1
        // objects of this one.
        world.DestroyNow(level);
    }
}

// The tools take any list in hierarchy order, such as the objects of several roots of a level file.
TEST_F(TrayAndCashBoxTest, IdToolsWorkOnAListOfObjectsInTheOrderGiven) {
    auto& first = MakeLevel({{"A", "ResourceTray", 0, 0}, {"B", "CashBox", 3, 0}}, /*active=*/false);
    auto& second =
        MakeLevel({{"C", "UpgradeableObject", 0, 0}}, /*active=*/false,
                  R"({"name": "Off", "active": false, "children": [)" + Entry({"D", "CashBox", 0, 0}) + "]}");
    // Starts with the second level to show that the given order decides the numbering, not the
    // order in which the levels were made.
    std::vector<UpgradeableObject*> objects = FactoryProvider::ObjectsUnder(second);
    const std::vector<UpgradeableObject*> ofFirst = FactoryProvider::ObjectsUnder(first);
    objects.insert(objects.end(), ofFirst.begin(), ofFirst.end());
    ASSERT_EQ(objects.size(), 4u);
    platform::CaptureLog log;
    // The highest ID, 3, belongs to the last object in the list, so the whole list has to be
    // scanned before the first number is handed out. C, D and A then get 4, 5 and 6, and the
    // return value is how many were numbered.
    EXPECT_EQ(FactoryProvider::CheckObjectID(objects), 3);
    std::vector<int> ids;
    for (const UpgradeableObject* o : objects) ids.push_back(o->ObjectID());
    EXPECT_EQ(ids, (std::vector<int>{4, 5, 6, 3})) << "C, Off/D, A, B";
    EXPECT_EQ(FactoryProvider::CheckObjectID(objects), 0) << "numbered once";
    // Three lines in total, all from the first pass, so a pass with nothing to number also logs
    // nothing.
    EXPECT_EQ(log.Lines().size(), 3u);
    FactoryProvider::ResetObjectID(ofFirst);
    EXPECT_EQ(Get<UpgradeableObject>(first, "A").ObjectID(), 0);
    EXPECT_EQ(Get<UpgradeableObject>(first, "B").ObjectID(), 0);
    // Resetting one list leaves objects outside it alone, so D keeps the 5 it was given above.
    EXPECT_EQ(Get<UpgradeableObject>(second, "Off/D").ObjectID(), 5);
}

// A reset must reach an inactive station and one nested under an inactive parent, yet stay within
// the registry's own hierarchy.
TEST_F(TrayAndCashBoxTest, ResetObjectIdClearsEveryObjectUnderTheRegistryInactiveOnesIncluded) {
    auto& level = MakeLevel(
        {{"Tray", "ResourceTray", 4, 1}, {"Box", "CashBox", 9, 1, "", false}}, true,
        R"({"name": "Off", "active": false, "children": [)" + Entry({"Deep", "UpgradeableObject", 2, 1}) + "]}");
    platform::CaptureLog log;  // the second registry's warning
    auto& outside = MakeLevel({{"Other", "CashBox", 7, 1}});
    level.GetComponent<FactoryProvider>()->ResetObjectID();
    for (const char* path : {"Tray", "Box", "Off/Deep"})
        EXPECT_EQ(Get<UpgradeableObject>(level, path).ObjectID(), 0) << path;
    EXPECT_EQ(Get<CashBox>(outside, "Other").ObjectID(), 7);
}

// A cash box holds one pending purchase at a time. NeedToBuy replaces it and TrySell uses it up,
// so a second sale without a new purchase is refused.
TEST_F(TrayAndCashBoxTest, CashBoxSellsTheLastPlacedPurchaseOnce) {
    auto requirement = [this](std::vector<std::pair<const ResourceData*, int>> items) {
        Requirement r;
        for (auto [data, count] : items) r.Add(std::make_shared<Requirement::RequirementItem>(data, count));
        return r;
    };
    struct Sale {
        bool sold;
        int revenue;
    };
    struct Case {
        const char* name;
        std::vector<Requirement> purchases;
        std::vector<Sale> sales;
    };
    // The sums follow from unit prices of 2 for sugar, 5 for caramel and 4 for honey: three sugar
    // and two caramel make 6 + 10 = 16. In the replacement case the second list gives 4 + 5 = 9,
    // whereas adding the first would give 15. An empty purchase still counts as a sale, so it
    // differs from having none placed, though both bring in 0.
    const Case cases[] = {
        {"nothing placed", {}, {{false, 0}}},
        {"one purchase, sold once", {requirement({{&sugar, 3}, {&caramel, 2}})}, {{true, 16}, {false, 0}}},
        {"a second purchase replaces the first",
         {requirement({{&sugar, 3}}), requirement({{&honey, 1}, {&caramel, 1}})},
         {{true, 9}, {false, 0}}},
        {"an empty purchase sells for nothing", {Requirement()}, {{true, 0}, {false, 0}}},
    };
    for (const Case& c : cases) {
        auto& level = MakeLevel({{"Box", "CashBox", 1, 1}});
        CashBox& box = Get<CashBox>(level, "Box");
        EXPECT_FALSE(box.IsWaiting()) << c.name;
        for (const Requirement& r : c.purchases) box.NeedToBuy(r);
        EXPECT_EQ(box.IsWaiting(), !c.purchases.empty()) << c.name;
        for (const Sale& s : c.sales) {
            // Starts at -1 so that a refused sale passes only if TrySell itself writes 0.
            int revenue = -1;
            EXPECT_EQ(box.TrySell(revenue), s.sold) << c.name;
            EXPECT_EQ(revenue, s.revenue) << c.name;
            EXPECT_FALSE(box.IsWaiting()) << c.name;
        }
        // Without this the next case's registry would be a second instance of the singleton.
        world.DestroyNow(level);
    }
}

// The box must keep its own hold on the purchase, because the caller's list may be gone by the
// time the hero collects the money.
TEST_F(TrayAndCashBoxTest, PurchaseOutlivesTheBuyerThatPlacedIt) {
    auto& level = MakeLevel({{"Box", "CashBox", 1, 1}});
    CashBox& box = Get<CashBox>(level, "Box");
    // Held by a unique_ptr so that the list can be destroyed at a chosen moment, between placing
    // the purchase and selling it.
    auto buyersList = std::make_unique<Requirement>();
    buyersList->Add(std::make_shared<Requirement::RequirementItem>(&honey, 2));
    box.NeedToBuy(*buyersList);
    buyersList.reset();  // the buyer left and took its list with it
    int revenue = 0;
    EXPECT_TRUE(box.TrySell(revenue));
    EXPECT_EQ(revenue, 8);
    EXPECT_EQ(box.PlacedRequirement().SellSum(), 8);  // kept after the sale
    // Placing a purchase does not put anyone in line; the queue is filled separately.
    EXPECT_TRUE(box.Queue().IsEmpty());
}

// Buyers in line at one box: each pays in turn, and only once both it has placed its purchase and
// the hero has asked for the money.
TEST_F(TrayAndCashBoxTest, BuyersInLinePayOneAfterAnother) {
    auto& level = MakeLevel({{"Box", "CashBox", 1, 1}});
    CashBox& box = Get<CashBox>(level, "Box");
    LiveQueue& queue = box.Queue();
    // Buyers and subscribers keep references to the queue, so asking for it again must give the
    // same object.
    EXPECT_EQ(&queue, &Get<CashBox>(level, "Box").Queue()) << "one queue for the box's whole life";
    std::vector<Character*> buyers;
    std::vector<Requirement> lists(3);
    for (int i = 0; i < 3; ++i) {
        buyers.push_back(world.CreateObject(fmt::format("Buyer{}", i)).AddComponent<Character>());
        lists[i].Add(std::make_shared<Requirement::RequirementItem>(&sugar, i + 1));
        // Read before the buyer joins, so it gives the one to stand behind, or null when the line
        // is empty.
        EXPECT_EQ(queue.GetLast(), i == 0 ? nullptr : buyers[i - 1]) << "whom buyer " << i << " stands behind";
        queue.Add(buyers[i]);
    }
    std::vector<Character*> heads;
    // OnLeave passes the new head of the line, not the one who left, and passes null once the line
    // is empty.
    platform::ScopedConnection watching = queue.OnLeave.Subscribe([&](Character* head) { heads.push_back(head); });

    std::vector<int> paid;
    int revenue = 0;
    EXPECT_FALSE(box.TrySell(revenue)) << "the hero is early: nobody has placed a purchase";
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(queue.GetFirst(), buyers[i]);
        ASSERT_FALSE(box.IsWaiting());
        box.NeedToBuy(lists[i]);
        EXPECT_TRUE(box.IsWaiting());
        ASSERT_TRUE(box.TrySell(revenue));
        // Stored before the next call, because a refused TrySell overwrites revenue with 0.
        paid.push_back(revenue);
        EXPECT_FALSE(box.TrySell(revenue));
        // Paying does not move the line. The buyer has to leave explicitly, and only then does the
        // next one become first.
        queue.Leave(buyers[i]);
    }
    // One, two and three sugar at 2 each.
    EXPECT_EQ(paid, (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(heads, (std::vector<Character*>{buyers[1], buyers[2], nullptr}));
    EXPECT_TRUE(queue.IsEmpty());
}

TEST_F(TrayAndCashBoxTest, ShippedTemplatesBuildUnderTheRegistryAndPayForTheirSites) {
    // Spawned inactive so that IDs can be given before the stations run their creation step, which
    // a station with ID 0 would not complete.
    auto& level = Spawn(R"({"name": "Level", "active": false, "components": [{"type": "FactoryProvider"}],
        "children": [{"template": "templates/stations/ResourceTray.json"},
                     {"template": "templates/stations/CashBox.json"}]})");
    // Has to come before SetActive. The tray is the first child and the box the second, so they
    // get 1 and 2.
    level.GetComponent<FactoryProvider>()->CheckObjectID();
    level.SetActive(true);
    ResourceTray& tray = Get(level, "ResourceTray");
    CashBox& box = Get<CashBox>(level, "CashBox");
    EXPECT_EQ(tray.ObjectID(), 1);
    EXPECT_EQ(box.ObjectID(), 2);

    // Unbuilt: the sites show their cost, the models are hidden, the registry knows both.
    for (UpgradeableObject* object : std::vector<UpgradeableObject*>{&tray, &box}) {
        ASSERT_NE(object->BuildArea(), nullptr);
        EXPECT_TRUE(object->BuildArea()->GetObject().ActiveSelf());
        EXPECT_FALSE(object->ModelObject()->ActiveSelf());
        // The site's heap holds exactly as many resources as the build costs, so a full heap means
        // the price is paid.
        EXPECT_EQ(object->BuildArea()->Heap()->MaxCount(), object->BuildCost());
        EXPECT_EQ(object->BuildArea()->Bubble()->TextWidget()->GetText(), std::to_string(object->BuildCost()));
        EXPECT_NE(object->BuildArea()->GetComponent<platform::BoxCollider>(), nullptr);
        EXPECT_TRUE(object->BuildArea()->GetComponent<platform::BoxCollider>()->IsTrigger());
    }
    EXPECT_TRUE(FactoryProvider::GetActiveTrays(false).empty());

    // The tray: a fillable shelf for its kind with a trigger for the hero and a bubble.
    Heap& shelf = *tray.TrayHeap();
    EXPECT_EQ(tray.TrayResource(), &Data("Caramel"));
    EXPECT_EQ(shelf.PreferredResource(), &Data("Caramel"));
    EXPECT_EQ(shelf.MaxCount(), 4);
    EXPECT_TRUE(shelf.Fillable());
    ASSERT_NE(shelf.Trigger(), nullptr);
    EXPECT_TRUE(shelf.Trigger()->IsTrigger());
    EXPECT_NE(shelf.GetBubble(), nullptr);
    // Compares addresses: the target must be the child point's own transform, not merely one at
    // the same position.
    EXPECT_EQ(&tray.NavigationTarget(), &level.Find("ResourceTray/VisitPoint")->GetTransform());

    // The cash box: the counter model, the point in front of it and one trigger for hero and buyers.
    EXPECT_EQ(box.ModelObject()->GetComponent<platform::MeshFilter>()->Mesh(), platform::Mesh::Find("CashCounter"));
    EXPECT_EQ(&box.NavigationTarget(), &level.Find("CashBox/CounterPoint")->GetTransform());
    ASSERT_NE(box.GetComponent<platform::BoxCollider>(), nullptr);
    EXPECT_TRUE(box.GetComponent<platform::BoxCollider>()->IsTrigger());

    tray.Build(true);
    box.Build(true);
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(FactoryProvider::GetActiveTrays(false), std::vector<ResourceTray*>{&tray});
    EXPECT_EQ(FactoryProvider::GetRandomCashBox(), &box);
    EXPECT_TRUE(shelf.GetObject().ActiveInHierarchy());
    Stock(tray, 2);
    EXPECT_EQ(FactoryProvider::GetRandomTray(true, Enums::ResourceType::Caramel), &tray);

    // The authoring refreshes: the tray's mesh and site icon follow its kind, the sites the cost.
    auto* mesh = tray.ModelObject()->GetComponent<platform::MeshFilter>();
    // The mesh and both site capacities are set to wrong values on purpose, so the checks below
    // pass only if Apply restores them.
    mesh->SetMesh(nullptr);
    tray.BuildArea()->SetCount(3);
    box.BuildArea()->SetCount(3);
    tray.Apply();
    box.Apply();
    EXPECT_EQ(mesh->Mesh(), Data("Caramel").TrayMesh());
    EXPECT_EQ(tray.BuildArea()->Bubble()->ImageWidget()->Sprite(), Data("Caramel").TrayIcon());
    // 30 here and 50 for the cash box are the build costs that the shipped templates carry.
    EXPECT_EQ(tray.BuildArea()->Heap()->MaxCount(), 30);
    EXPECT_EQ(box.BuildArea()->Heap()->MaxCount(), 50);
}

// The way a level composes the stations: each template nested with its ID, place and a few fields.
TEST_F(TrayAndCashBoxTest, NestedTemplatesTakeTheirKindAndCostFromTheLevel) {
    // Sets up the pool from which the thrown resource is taken at the end of this test.
    MakePool();
    // The IDs are written in the level, so it can start active without a numbering pass. Only
    // SugarTray sets _currentLevel; HoneyTray and the cash box keep the template's value and start
    // unbuilt.
    auto& level = Spawn(R"({"name": "Level", "components": [{"type": "FactoryProvider"}], "children": [
        {"template": "templates/stations/ResourceTray.json", "name": "SugarTray", "position": [4, 0, 0],
         "components": [{"type": "ResourceTray", "fields": {"_objectID": 11, "_currentLevel": 1,
           "_trayResource": {"asset": "Sugar"}, "_maxResourceCount": 6}}]},
        {"template": "templates/stations/ResourceTray.json", "name": "HoneyTray", "position": [-4, 0, 0],
         "components": [{"type": "ResourceTray", "fields": {"_objectID": 12, "_trayResource": {"asset": "Honey"},
           "_buildCost": 12}}]},
        {"template": "templates/stations/CashBox.json", "position": [0, 0, 6],
         "components": [{"type": "CashBox", "fields": {"_objectID": 13, "_buildCost": 7}}]},
        {"template": "templates/stations/Trash.json", "position": [0, 0, -6]}]})");
    ResourceTray& sugarTray = Get(level, "SugarTray");
    ResourceTray& honeyTray = Get(level, "HoneyTray");
    CashBox& box = Get<CashBox>(level, "CashBox");

    // Each tray shows and stocks the kind it is given, built or not.
    for (ResourceTray* tray : {&sugarTray, &honeyTray}) {
        SCOPED_TRACE(tray->GetObject().Name());
        const ResourceData& kind = *tray->TrayResource();
        EXPECT_EQ(tray->ModelObject()->GetComponent<platform::MeshFilter>()->Mesh(), kind.TrayMesh());
        EXPECT_EQ(tray->TrayHeap()->PreferredResource(), &kind);
        EXPECT_EQ(tray->BuildArea()->Bubble()->ImageWidget()->Sprite(), kind.TrayIcon());
    }
    EXPECT_EQ(sugarTray.TrayHeap()->MaxCount(), 6);
    EXPECT_TRUE(sugarTray.ModelObject()->ActiveSelf());
    EXPECT_FALSE(sugarTray.BuildArea()->GetObject().ActiveSelf());
    // Makes sure the two kinds have distinct meshes; otherwise the loop above could pass even if
    // both trays showed the same one.
    EXPECT_NE(Data("Sugar").TrayMesh(), Data("Honey").TrayMesh());

    // The sites ask for the level's cost.
    for (UpgradeableObject* object : std::vector<UpgradeableObject*>{&honeyTray, &box}) {
        SCOPED_TRACE(object->GetObject().Name());
        EXPECT_TRUE(object->BuildArea()->GetObject().ActiveSelf());
        EXPECT_EQ(object->BuildArea()->Heap()->MaxCount(), object->BuildCost());
        EXPECT_EQ(object->BuildArea()->Bubble()->TextWidget()->GetText(), std::to_string(object->BuildCost()));
    }
    EXPECT_EQ(honeyTray.BuildCost(), 12);
    EXPECT_EQ(box.BuildCost(), 7);
    // Honey is missing because its tray is not built, although it already has its kind and mesh.
    EXPECT_EQ(FactoryProvider::GetDataList(), std::vector<const ResourceData*>{&Data("Sugar")});
    EXPECT_EQ(FactoryProvider::GetActiveCashBoxes(), std::vector<CashBox*>{});

    // The bin: a trigger on its root for the hero, the bin model, a heap that never keeps anything.
    platform::SceneObject& bin = *level.Find("Trash");
    Trash& trash = *bin.GetComponent<Trash>();
    ASSERT_NE(trash.Heap(), nullptr);
    ASSERT_NE(bin.GetComponent<platform::BoxCollider>(), nullptr);
    EXPECT_TRUE(bin.GetComponent<platform::BoxCollider>()->IsTrigger());
    EXPECT_EQ(bin.Find("Model")->GetComponent<platform::MeshFilter>()->Mesh(), platform::Mesh::Find("TrashBin"));
    world.Tick(1.0f / 60.0f);
    // A Caramel on the Sugar tray is fine here, since trays accept any kind and the resource only
    // has to reach the bin.
    Resource* thrown = ResourcesPool::Get(Kind::Caramel);
    ASSERT_NE(thrown, nullptr);
    thrown->GoTo(*sugarTray.TrayHeap());
    Resource* item = nullptr;
    // This overload takes whatever is there without asking for a kind. The tray held nothing else,
    // so the item is the resource just placed on it.
    ASSERT_TRUE(sugarTray.TrayHeap()->GetResource(item));
    item->FlyTo(*trash.Heap());
    // Ticks until the resource is switched off, for at most 120 frames or two simulated seconds,
    // so a flight that never ends fails the test instead of hanging it.
    for (int i = 0; i < 120 && thrown->GetObject().ActiveInHierarchy(); ++i) world.Tick(1.0f / 60.0f);
    EXPECT_FALSE(thrown->GetObject().ActiveInHierarchy()) << "back in the pool";
    EXPECT_EQ(trash.Heap()->RealCount(), 0);
    // The goal count is checked as well, so that no expected delivery stays behind and takes up
    // room in the bin.
    EXPECT_EQ(trash.Heap()->GoalCount(), 0);
}

// A tray with no heap still registers and counts as built, but reports zero resources and is left
// out when non-empty trays are asked for.
TEST_F(TrayAndCashBoxTest, TrayWithoutAHeapIsReportedAndHoldsNothing) {
    // Placed before creation, since that is when the missing heap is reported.
    platform::CaptureLog log;
    MakeLevel({}, true, R"({"name": "Bare", "components": [{"type": "ResourceTray", "fields": {
        "_objectID": 1, "_currentLevel": 1, "_trayResource": {"asset": "Sugar"}}}]})");
    EXPECT_EQ(log.Count("Level/Bare: ResourceTray has no _trayHeap; nothing can be put on it"), 1);
    ASSERT_EQ(FactoryProvider::GetActiveTrays(false).size(), 1u);
    EXPECT_EQ(FactoryProvider::GetActiveTrays(false)[0]->ResourceCount(), 0);
    EXPECT_TRUE(FactoryProvider::GetActiveTrays(true).empty());
}

// Models must have their lowest point at height 0, so that a station placed at floor level neither
// sinks nor floats, and must rise above one unit.
TEST_F(TrayAndCashBoxTest, StationModelsStandOnTheirOrigin) {
    // Goes through the published list of names, so a model added there is checked without changing
    // this test.
    for (const std::string& name : StationMeshes::Names()) {
        const platform::Mesh* mesh = platform::Mesh::Find(name);
        ASSERT_NE(mesh, nullptr) << name;
        EXPECT_NEAR(mesh->Bounds().min.y, 0.0f, 1e-4f) << name;
        EXPECT_GT(mesh->Bounds().max.y, 1.0f) << name;
    }
}

}  // namespace tray_and_cash_box_test
