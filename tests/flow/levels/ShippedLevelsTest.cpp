// The shipped levels as a player meets them: each keeps its saved objects apart from the other
// levels', and a buyer walks from every entry point of the spawner to every tray and cash box once
// everything is built.

#include "characters/CharacterSpawner.h"
#include "flow/levels/Level.h"
#include "flow/levels/PrefabsContainer.h"
#include "platform/content/Assets.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshAgent.h"
#include "stations/BaseObject.h"
#include "stations/CashBox.h"
#include "stations/FactoryProvider.h"
#include "stations/ResourceTray.h"
#include "stations/UpgradeableObject.h"
#include "tests/resources/ResourcesFixture.h"

#include <gtest/gtest.h>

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
    EXPECT_GE(visited.size(), 4u);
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

INSTANTIATE_TEST_SUITE_P(ShippedLevels, EveryLevel, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "Level" + std::to_string(info.param + 1); });

}  // namespace shipped_levels_test
