#include "characters/CharacterSpawner.h"

#include "characters/Buyer.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "stations/LiveQueue.h"
#include "tests/characters/ShopLevel.h"
#include "tests/support/StandInCharacter.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace spawner_test {

using namespace shop_level;

const std::string kHero = std::string(CANDY_TEST_FIXTURES) + "/templates/StandInHero.json";

/// A spawner entry for the shop's level, its buyers leaving through the shop's entry point;
/// `fields` replace or add fields of the spawner.
std::string SpawnerEntry(const std::map<std::string, std::string>& fields = {}) {
    std::map<std::string, std::string> all = {
        {"_heroPrefab", fmt::format(R"({{"template": "{}"}})", kHero)},
        {"_buyerPrefab", R"({"template": "templates/characters/Buyer.json"})"},
        {"_charactersParent", R"({"ref": "characters"})"},
        {"_heroSpawnPosition", R"({"ref": "heroSpawn"})"},
        {"_buyerSpawnPositions", R"([{"ref": "entry"}])"},
    };
    for (const auto& [key, value] : fields) all[key] = value;
    std::string json;
    for (const auto& [key, value] : all) json += fmt::format(R"({}"{}": {})", json.empty() ? "" : ", ", key, value);
    return fmt::format(R"({{"name": "Spawner", "components": [{{"type": "CharacterSpawner", "fields": {{{}}}}}],
      "children": [{{"name": "Characters", "id": "characters"}}, {{"name": "HeroSpawn", "id": "heroSpawn", "position": [3, 0, 5]}}]}})",
                       json);
}

struct SpawnerTest : ShopTest {
    CharacterSpawner* spawner = nullptr;

    /// The shop with `boxes` and a spawner; one frame run, so the spawner has started.
    CharacterSpawner& MakeShop(const std::vector<Box>& boxes = {},
                               const std::map<std::string, std::string>& fields = {}) {
        MakeLevel({}, boxes, {0, 0, 12}, SpawnerEntry(fields));
        spawner = level->Find("Spawner")->GetComponent<CharacterSpawner>();
        Frames(1);
        return *spawner;
    }
    platform::SceneObject& Characters() const { return *level->Find("Spawner/Characters"); }
    int Count() const { return static_cast<int>(spawner->Buyers().size()); }
};

TEST_F(SpawnerTest, HeroComesAtOnceAndTheFirstBuyerTwoToFourSecondsLater) {
    std::set<float> pauses;
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        platform::Random::Seed(seed);
        CharacterSpawner& s = MakeShop();
        const double started = world.GameTime();
        ASSERT_NE(s.Hero(), nullptr);
        EXPECT_NE(dynamic_cast<testsupport::StandInCharacter*>(s.Hero()), nullptr);
        EXPECT_EQ(s.Hero()->GetTransform().Parent(), &Characters().GetTransform());
        EXPECT_EQ(s.Hero()->GetTransform().Position(), glm::vec3(3, 0, 5));
        EXPECT_EQ(Count(), 0) << "never at once";
        const float pause = s.SpawnTime();

        ASSERT_TRUE(RunUntil([&] { return Count() == 1; }, 5.0f));
        EXPECT_EQ(world.GameTime() - started, static_cast<double>(pause)) << "seed " << seed;
        pauses.insert(pause);
        world.DestroyNow(*level);
    }
    EXPECT_EQ(pauses, (std::set<float>{2, 3, 4}));
}

TEST_F(SpawnerTest, NeverMoreThanTheLimitAndAFreedPlaceIsFilledAfterAPause) {
    CharacterSpawner& s = MakeShop();  // nothing on sale and nowhere to pay: nobody leaves
    const glm::vec3 entryAt = entry->GetTransform().Position();
    std::set<Buyer*> seen;
    for (int frame = 0; frame < 40 * 64; ++frame) {
        Frames(1);
        ASSERT_LE(Count(), 6);
        for (Buyer* b : s.Buyers()) {
            if (!seen.insert(b).second) continue;
            EXPECT_LT(FlatDistance(b->GetTransform().Position(), entryAt), 0.3f) << "starts at the one entry";
            EXPECT_EQ(b->EnterPos(), &entry->GetTransform());
            EXPECT_EQ(b->GetTransform().Parent(), &Characters().GetTransform());
        }
    }
    EXPECT_EQ(Count(), 6);
    EXPECT_EQ(seen.size(), 6u);

    world.DestroyNow(s.Buyers()[2]->GetObject());
    EXPECT_EQ(Count(), 5);
    const double freed = world.GameTime();
    ASSERT_TRUE(RunUntil([&] { return Count() == 6; }, 5.0f));
    const double waited = world.GameTime() - freed;
    EXPECT_GE(waited, s.SpawnTime());
    EXPECT_LE(waited, s.SpawnTime() + 2 * kDt);
    EXPECT_GE(s.SpawnTime(), 2.0f);
    EXPECT_LE(s.SpawnTime(), 4.0f);
}

TEST_F(SpawnerTest, SteadyShopServesBuyersThroughItsOneEntry) {
    MakeShop({{"CashBox", {0, 0, -6}}});
    CashBox& box = Station<CashBox>("CashBox");
    const glm::vec3 entryAt = entry->GetTransform().Position();
    std::vector<float> leftAt;
    platform::ScopedConnection watching = Buyer::OnSelfDestroy.Subscribe(
        [&](Buyer* b) { leftAt.push_back(glm::distance(b->GetTransform().Position(), entryAt)); });
    int sales = 0;
    for (int frame = 0; frame < 120 * 64; ++frame) {
        // The hero's part, every frame: take the price of whatever purchase waits.
        TickWith(kDt, [&] {
            int revenue = 0;
            if (box.TrySell(revenue)) ++sales;
        });
        ASSERT_LE(Count(), 6);
    }
    EXPECT_GE(leftAt.size(), 8u);
    EXPECT_GE(sales, static_cast<int>(leftAt.size()));
    for (float d : leftAt) EXPECT_LE(d, Buyer::kExitDistance) << "leaves through the entry it came in by";
}

TEST_F(SpawnerTest, BadSpawnerDataIsReportedAndNothingDangles) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> fields;
        const char* message;
    };
    const Case cases[] = {
        {"no entry points",
         {{"_buyerSpawnPositions", "[]"}},
         "Level/Spawner: CharacterSpawner has no _buyerSpawnPositions; no buyer comes"},
        {"no buyer template",
         {{"_buyerPrefab", "null"}},
         "Level/Spawner: CharacterSpawner has no _buyerPrefab; no buyer comes"},
        {"a buyer template without a buyer",
         {{"_buyerPrefab", fmt::format(R"({{"template": "{}"}})", kHero)}},
         "Level/Spawner: the buyer template "},
        {"no hero template",
         {{"_heroPrefab", "null"}},
         "Level/Spawner: CharacterSpawner has no _heroPrefab; the level has no hero"},
    };
    for (const Case& c : cases) {
        platform::CaptureLog log;
        MakeShop({}, c.fields);
        Frames(6 * 64);
        EXPECT_EQ(log.CountContaining(c.message), 1) << c.name;
        const bool buyersCome = std::string(c.name) == "no hero template";
        EXPECT_EQ(Count() > 0, buyersCome) << c.name;
        world.DestroyNow(*level);
    }

    // The spawner goes before its buyers: their departures reach nobody.
    MakeLevel({}, {}, {0, 0, 12}, SpawnerEntry());
    spawner = level->Find("Spawner")->GetComponent<CharacterSpawner>();
    ASSERT_TRUE(RunUntil([&] { return Count() == 2; }, 10.0f));
    std::vector<platform::Ref<Buyer>> buyers;
    for (Buyer* b : spawner->Buyers()) buyers.emplace_back(b);
    platform::SceneObject& characters = Characters();
    characters.GetTransform().SetParent(nullptr);
    world.DestroyNow(*level->Find("Spawner"));
    world.DestroyNow(characters);
    for (const auto& b : buyers) EXPECT_FALSE(b);
}

TEST_F(SpawnerTest, ShippedSpawnerBringsBuyersInAtItsEntryPoints) {
    platform::CaptureLog log;
    MakeLevel({}, {}, {0, 0, 12}, R"({"template": "templates/characters/CharacterSpawner.json"})");
    auto& s = *level->Find("CharacterSpawner")->GetComponent<CharacterSpawner>();
    ASSERT_TRUE(RunUntil([&] { return s.Buyers().size() == 6; }, 40.0f));
    std::set<const platform::Transform*> entries;
    for (const Buyer* b : s.Buyers()) entries.insert(b->EnterPos());
    EXPECT_EQ(entries.size(), 2u) << "both entry points in use";
    // The hero template is set where the level places the spawner.
    EXPECT_EQ(log.Count("Level/CharacterSpawner: CharacterSpawner has no _heroPrefab; the level has no hero"), 1);
}

}  // namespace spawner_test
