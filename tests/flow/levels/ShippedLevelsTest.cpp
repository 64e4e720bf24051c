// The shipped levels as a player meets them: each keeps its saved objects apart from the other
// levels', a buyer walks from every entry point of the spawner to every tray and cash box once
// everything is built, and in the first level a hero who plays the loop pays for the first site
// about a minute in.

#include "characters/CharacterSpawner.h"
#include "characters/Hero.h"
#include "economy/MoneyHandler.h"
#include "flow/levels/Level.h"
#include "flow/levels/PrefabsContainer.h"
#include "platform/content/Assets.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshAgent.h"
#include "stations/Area.h"
#include "stations/BaseObject.h"
#include "stations/CashBox.h"
#include "stations/FactoryProvider.h"
#include "stations/Machine.h"
#include "stations/ResourceField.h"
#include "stations/ResourceTray.h"
#include "stations/UpgradeableObject.h"
#include "tests/resources/ResourcesFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace shipped_levels_test {

using namespace resources_fixture;

constexpr float kDt = 1.0f / 60.0f;

const std::vector<platform::TemplateRef>& ShippedLevels() {
    return platform::Assets::FindByType<PrefabsContainer>()->Levels();
}

float FlatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

struct ShippedLevelsTest : ResourcesTest {
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kDt);
    }
};

TEST_F(ShippedLevelsTest, NoTwoLevelsShareAnObjectID) {
    // The saved level of an object is stored under its ID alone, so an ID two levels share would
    // build the one in the next level when the other is paid for.
    const auto& levels = ShippedLevels();
    ASSERT_EQ(levels.size(), 3u);
    std::map<int, std::string> owner;
    for (const platform::TemplateRef& ref : levels) {
        platform::SceneObject* root = ref.Instantiate();
        ASSERT_NE(root, nullptr) << ref.Path();
        const std::vector<UpgradeableObject*> objects = FactoryProvider::ObjectsUnder(*root);
        EXPECT_GT(objects.size(), 4u) << ref.Path();
        for (const UpgradeableObject* object : objects) {
            const auto [it, fresh] = owner.emplace(object->ObjectID(), ref.Path());
            EXPECT_TRUE(fresh || it->second == ref.Path())
                << ref.Path() << ": " << object->GetObject().Path() << " has ID " << object->ObjectID() << ", which "
                << it->second << " uses too";
        }
        world.DestroyNow(*root);
    }
}

struct EveryLevel : ShippedLevelsTest, ::testing::WithParamInterface<int> {};

TEST_P(EveryLevel, ABuyerWalksFromEachEntryToEveryTrayAndCashBoxOnceAllIsBuilt) {
    MakePool();
    const platform::TemplateRef& ref = ShippedLevels().at(static_cast<std::size_t>(GetParam()));
    platform::SceneObject* root = ref.Instantiate();
    ASSERT_NE(root, nullptr);
    auto* spawner = root->GetComponentInChildren<CharacterSpawner>(true);
    ASSERT_NE(spawner, nullptr) << ref.Path() << " brings no hero and no buyers";
    spawner->GetObject().SetActive(false);  // the walker below is the only one about
    for (UpgradeableObject* object : FactoryProvider::ObjectsUnder(*root))
        if (!object->IsActive()) object->Build(true);

    std::vector<const BaseObject*> visited;
    for (ResourceTray* tray : FactoryProvider::GetActiveTrays(false)) visited.push_back(tray);
    for (CashBox* box : FactoryProvider::GetActiveCashBoxes()) visited.push_back(box);
    EXPECT_GE(visited.size(), 3u);
    std::vector<platform::SceneObject*> entries;
    for (const char* name : {"SpawnPoints/EntryLeft", "SpawnPoints/EntryRight"})
        if (platform::SceneObject* entry = root->Find(name)) entries.push_back(entry);
    ASSERT_EQ(entries.size(), 2u);

    auto& walker = Spawn(R"({"name": "Walker", "components": [{"type": "NavMeshAgent", "fields": {
        "_speed": 6, "_acceleration": 40, "_radius": 0.4, "_height": 1.8, "_stoppingDistance": 0.1}}]})");
    auto* agent = walker.GetComponent<platform::NavMeshAgent>();
    Frames(1);  // the level's navigation surface is built at its start
    for (platform::SceneObject* entry : entries) {
        for (const BaseObject* object : visited) {
            const glm::vec3 target = object->NavigationTarget().Position();
            ASSERT_TRUE(agent->Warp(entry->GetTransform().Position())) << entry->Path() << " is off the floor";
            agent->SetDestination(target);
            for (int frame = 0; frame < 30 * 60 && FlatDistance(walker.GetTransform().Position(), target) > 0.5f;
                 ++frame)
                Frames(1);
            EXPECT_LT(FlatDistance(walker.GetTransform().Position(), target), 0.5f)
                << ref.Path() << ": from " << entry->Path() << " to " << object->GetObject().Path();
        }
    }
}

// A player of the first level: walks where a navigation agent a step ahead leads (so walls and
// counters are walked round), and at each moment does the first of: pay the open site once the
// balance covers it, gather a harvest's sugar, feed it to the machine, stock the tray with three
// caramels (or what the machine has), serve a buyer at the cash box, harvest the ripe field, else
// wait at the machine taking its caramel.
struct FirstLevelPlayer : ShippedLevelsTest {
    platform::SceneObject* level = nullptr;
    Hero* hero = nullptr;
    Heap* stack = nullptr;
    platform::NavMeshAgent* guide = nullptr;
    ResourceField* field = nullptr;
    Machine* machine = nullptr;
    ResourceTray* tray = nullptr;
    CashBox* box = nullptr;
    ResourceField* site = nullptr;
    int serving = 0;          // frames left at the cash box after a sale
    bool delivering = false;  // on the way to the tray, or stocking it
    bool wasYoung = true;
    float harvestedAt = -10.0f;

    template <class T>
    T* Station(const char* name) const {
        platform::SceneObject* object = level->Find(name);
        return object ? object->GetComponent<T>() : nullptr;
    }

    void Start(std::uint64_t seed) {
        platform::Random::Seed(seed);
        world.SetFixedDeltaTime(kDt);
        MakePool();
        level = &platform::Assets::Template("templates/levels/Level1.json").Instantiate();
        field = Station<ResourceField>("SugarField");
        machine = Station<Machine>("CaramelMachine");
        tray = Station<ResourceTray>("CaramelTray");
        box = Station<CashBox>("CashBox");
        site = Station<ResourceField>("SugarField2");
        ASSERT_TRUE(field && machine && tray && box && site);
        Frames(1);
        level->GetComponent<Level>()->StartGameProcess();
        hero = dynamic_cast<Hero*>(level->GetComponentInChildren<CharacterSpawner>()->Hero());
        ASSERT_NE(hero, nullptr);
        stack = hero->GetObject().Find("Model/Stack")->GetComponent<Heap>();
        auto& walker = Spawn(R"({"name": "Guide", "components": [{"type": "NavMeshAgent", "fields": {
            "_speed": 5.5, "_acceleration": 40, "_radius": 0.4, "_height": 1.8}}]})");
        guide = walker.GetComponent<platform::NavMeshAgent>();
        guide->Warp(hero->GetTransform().Position());
    }

    glm::vec3 Goal() {
        const auto at = [](const platform::SceneObject& o, glm::vec3 offset = {}) {
            return o.GetTransform().Position() + offset;
        };
        const bool siteOpen = site->BuildArea()->GetObject().ActiveInHierarchy();
        if (siteOpen && MoneyHandler::MoneyData().Value() >= site->BuildArea()->Residual())
            return at(site->BuildArea()->GetObject());
        // A harvest releases its goods one by one: wait for the last of them.
        if (field->IsYoung() && !wasYoung) harvestedAt = platform::Time::GameTime();
        wasYoung = field->IsYoung();
        const bool sugarLeft = !field->OutputHeap()->IsGoalEmpty() || platform::Time::GameTime() < harvestedAt + 2.5f;
        if (sugarLeft && !stack->IsRealFull() && stack->GetCount(Enums::ResourceType::Caramel) == 0)
            return at(field->OutputHeap()->GetObject());
        if (stack->GetCount(Enums::ResourceType::Sugar) > 0) return at(machine->InboxHeapData()[0]->GetObject());
        // Caramel goes to the tray a few at a time, or as soon as the machine has no more to give.
        const int caramel = stack->GetCount(Enums::ResourceType::Caramel);
        const bool machineIdle = machine->InboxHeapData()[0]->IsGoalEmpty() && machine->ResultHeap()->IsGoalEmpty();
        if (caramel == 0 || tray->TrayHeap()->IsRealFull())
            delivering = false;
        else if (caramel >= 3 || machineIdle)
            delivering = true;
        if (delivering) return at(tray->GetObject(), {0, 0, -0.9f});
        if (box->IsWaiting()) serving = 60;
        if (serving > 0) {
            --serving;
            return at(box->GetObject(), {0, 0, -1.4f});
        }
        if (!field->IsYoung() && stack->IsRealEmpty()) return at(field->GetObject());
        return at(machine->ResultHeap()->GetObject());  // taking caramel as it comes out
    }

    void Step() {
        const glm::vec3 goal = Goal();
        if (FlatDistance(guide->Destination(), goal) > 0.05f) guide->SetDestination(goal);
        const glm::vec3 from = hero->GetTransform().Position();
        const glm::vec3 lead =
            FlatDistance(guide->GetTransform().Position(), goal) < 0.3f ? goal : guide->GetTransform().Position();
        // The guide waits for a hero who fell behind.
        guide->SetIsStopped(FlatDistance(from, guide->GetTransform().Position()) > 1.2f);
        const glm::vec2 way(lead.x - from.x, lead.z - from.z);
        const float length = glm::length(way);
        if (length < 0.1f)
            hero->SetMoveAxis(0, 0);
        else
            hero->SetMoveAxis(way.x / std::max(length, 0.5f), way.y / std::max(length, 0.5f));
        Frames(1);
    }
};

struct FirstLevelPlay : FirstLevelPlayer, ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(FirstLevelPlay, PaysForTheFirstSiteAboutAMinuteIn) {
    Start(GetParam());
    float afforded = -1.0f;
    while (!site->IsActive() && platform::Time::GameTime() < 120.0f) {
        if (afforded < 0 && MoneyHandler::MoneyData().Value() >= site->BuildCost())
            afforded = platform::Time::GameTime();
        Step();
    }
    EXPECT_TRUE(site->IsActive()) << "the second sugar field is built";
    EXPECT_GT(afforded, 30.0f) << "not at once";
    EXPECT_LT(afforded, 80.0f) << "within about a minute of play";
    EXPECT_LT(platform::Time::GameTime(), afforded + 10.0f) << "paid soon after";
}

// Buyers' lists and pauses are drawn at random: a few runs of the same play.
INSTANTIATE_TEST_SUITE_P(Seeds, FirstLevelPlay, ::testing::Values(1u, 2u, 3u));

INSTANTIATE_TEST_SUITE_P(ShippedLevels, EveryLevel, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "Level" + std::to_string(info.param + 1); });

}  // namespace shipped_levels_test
