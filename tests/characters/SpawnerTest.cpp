/*
 * Runs a CharacterSpawner inside a small shop level and checks when characters come, where they
 * stand, how many are there at once and what becomes of them when they leave. SpawnerEntry writes
 * the spawner as JSON, MakeLevel builds the level from it, and the tests then advance the world
 * frame by frame and read the spawner's list of buyers. The `spawner` pointer is shared state: it
 * has to be set after each new level and is stale once that level is destroyed. Departures are
 * watched through the static Buyer::OnSelfDestroy event.
 */
#include "characters/CharacterSpawner.h"

#include "characters/Buyer.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Animator.h"
#include "resources/ResourceData.h"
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

// The template carries a StandInCharacter and no Buyer, so it serves both as the normal hero and
// as the wrong template in the bad-data test.
const std::string kHero = std::string(CANDY_TEST_FIXTURES) + "/templates/StandInHero.json";

/// A spawner entry for the shop's level, its buyers leaving through the shop's entry point;
/// `fields` replace or add fields of the spawner.
std::string SpawnerEntry(const std::map<std::string, std::string>& fields = {}) {
    // Values are raw JSON text, not plain strings, so an override has to be valid JSON itself,
    // such as `null`, `[]` or `1`. In the format string, doubled braces come out as single ones.
    std::map<std::string, std::string> all = {
        {"_heroPrefab", fmt::format(R"({{"template": "{}"}})", kHero)},
        {"_buyerPrefab", R"({"template": "templates/characters/Buyer.json"})"},
        {"_charactersParent", R"({"ref": "characters"})"},
        {"_heroSpawnPosition", R"({"ref": "heroSpawn"})"},
        {"_buyerSpawnPositions", R"([{"ref": "entry"}])"},
    };
    // Indexing replaces a default of the same name and adds a field that has none, such as
    // _maxBuyerCount.
    for (const auto& [key, value] : fields) all[key] = value;
    std::string json;
    // The separator is left out while `json` is still empty, so the first pair gets no leading
    // comma and the list stays valid JSON.
    for (const auto& [key, value] : all) json += fmt::format(R"({}"{}": {})", json.empty() ? "" : ", ", key, value);
    // The ids "characters" and "heroSpawn" are what the default refs above point to. "entry" is
    // not declared here, so the surrounding level has to provide it.
    return fmt::format(R"({{"name": "Spawner", "components": [{{"type": "CharacterSpawner", "fields": {{{}}}}}],
      "children": [{{"name": "Characters", "id": "characters"}}, {{"name": "HeroSpawn", "id": "heroSpawn", "position": [3, 0, 5]}}]}})",
                       json);
}

// Count() and Buyers() go through `spawner`, which is null until MakeShop or the test itself sets
// it.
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

// Each seed gets a fresh level. The hero has to be there after the first frame, while the first
// buyer has to arrive exactly when the drawn pause has run out.
TEST_F(SpawnerTest, HeroComesAtOnceAndTheFirstBuyerTwoToFourSecondsLater) {
    std::set<float> pauses;
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        // Seeded before the level is made, so the pause drawn by the spawner is the same in each
        // run of the test.
        platform::Random::Seed(seed);
        CharacterSpawner& s = MakeShop();
        const double started = world.GameTime();
        ASSERT_NE(s.Hero(), nullptr);
        EXPECT_NE(dynamic_cast<testsupport::StandInCharacter*>(s.Hero()), nullptr);
        EXPECT_EQ(s.Hero()->GetTransform().Parent(), &Characters().GetTransform());
        EXPECT_EQ(s.Hero()->GetTransform().Position(), glm::vec3(3, 0, 5));
        EXPECT_EQ(Count(), 0) << "never at once";
        // Copied before the wait, so the arrival is compared with the pause that was in force when
        // the wait began.
        const float pause = s.SpawnTime();

        ASSERT_TRUE(RunUntil([&] { return Count() == 1; }, 5.0f));
        // An exact comparison: the buyer has to come in the very frame in which the pause is
        // reached, neither one earlier nor one later.
        EXPECT_EQ(world.GameTime() - started, static_cast<double>(pause)) << "seed " << seed;
        pauses.insert(pause);
        // The level goes before the next seed builds its own; `s` and `spawner` must not be used
        // past this point.
        world.DestroyNow(*level);
    }
    // Over the 24 seeds each of the three whole values has to turn up at least once, and a
    // fraction such as 2.5 would add a fourth entry and fail.
    EXPECT_EQ(pauses, (std::set<float>{2, 3, 4}));
}

TEST_F(SpawnerTest, NeverMoreThanTheLimitAndAFreedPlaceIsFilledAfterAPause) {
    CharacterSpawner& s = MakeShop();  // nothing on sale and nowhere to pay: nobody leaves
    const glm::vec3 entryAt = entry->GetTransform().Position();
    // Remembers each buyer ever listed. Ending with six entries as well as a count of six shows
    // that nobody was replaced along the way.
    std::set<Buyer*> seen;
    for (int frame = 0; frame < 40 * 64; ++frame) {
        Frames(1);
        ASSERT_LE(Count(), 6);
        for (Buyer* b : s.Buyers()) {
            // A buyer is checked only in the first frame it is listed, because afterwards it walks
            // away from the entry. The 0.3 tolerance allows for movement within that frame.
            if (!seen.insert(b).second) continue;
            EXPECT_LT(FlatDistance(b->GetTransform().Position(), entryAt), 0.3f) << "starts at the one entry";
            EXPECT_EQ(b->EnterPos(), &entry->GetTransform());
            EXPECT_EQ(b->GetTransform().Parent(), &Characters().GetTransform());
        }
    }
    EXPECT_EQ(Count(), 6);
    EXPECT_EQ(seen.size(), 6u);

    // Destroys the object outright instead of ending the visit. The count has to drop at once,
    // with no frame in between.
    world.DestroyNow(s.Buyers()[2]->GetObject());
    EXPECT_EQ(Count(), 5);
    const double freed = world.GameTime();
    ASSERT_TRUE(RunUntil([&] { return Count() == 6; }, 5.0f));
    const double waited = world.GameTime() - freed;
    // SpawnTime() is read after the arrival, so this relies on the spawner still holding the pause
    // it has just waited out. Two frames of slack cover the rounding to whole frames.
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
    // The connection is declared after `leftAt`, so it is released first and the handler cannot
    // write into a destroyed vector.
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
    // Eight departures exceed the limit of six, so at least two of those buyers must have come
    // into places that others had freed.
    EXPECT_GE(leftAt.size(), 8u);
    // Sales may exceed departures, since a buyer who has paid can still be on the way out when the
    // loop ends.
    EXPECT_GE(sales, static_cast<int>(leftAt.size()));
    for (float d : leftAt) EXPECT_LE(d, Buyer::kExitDistance) << "leaves through the entry it came in by";
}

TEST_F(SpawnerTest, BadSpawnerDataIsReportedAndNothingDangles) {
    // `message` is matched as a part of the log line, so the third case can give just the
    // beginning of its report.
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
        // A new capture for each case, opened before the level is made, so reports from the start
        // are counted and those of earlier cases are not.
        platform::CaptureLog log;
        MakeShop({}, c.fields);
        Frames(6 * 64);
        // Exactly one report over the whole run: the spawner must not repeat it each time a buyer
        // would be due.
        EXPECT_EQ(log.CountContaining(c.message), 1) << c.name;
        // Without a hero the buyers still come; the other three cases stop them. The case is
        // recognised by its name, so renaming it changes what is expected.
        const bool buyersCome = std::string(c.name) == "no hero template";
        EXPECT_EQ(Count() > 0, buyersCome) << c.name;
        world.DestroyNow(*level);
    }

    // The spawner goes before its buyers: their departures reach nobody.
    MakeLevel({}, {}, {0, 0, 12}, SpawnerEntry());
    spawner = level->Find("Spawner")->GetComponent<CharacterSpawner>();
    ASSERT_TRUE(RunUntil([&] { return Count() == 2; }, 10.0f));
    // Each Ref turns false once its buyer is destroyed, which a raw pointer could not show.
    std::vector<platform::Ref<Buyer>> buyers;
    for (Buyer* b : spawner->Buyers()) buyers.emplace_back(b);
    platform::SceneObject& characters = Characters();
    // Characters is a child of the spawner and would be destroyed with it. Detaching it lets the
    // buyers outlive the spawner, so their own destruction afterwards runs with no spawner left.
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
    // Holds distinct entry points, so six buyers sharing one entry would leave a size of 1.
    std::set<const platform::Transform*> entries;
    for (const Buyer* b : s.Buyers()) entries.insert(b->EnterPos());
    EXPECT_EQ(entries.size(), 2u) << "both entry points in use";
    // The hero template is set where the level places the spawner.
    EXPECT_EQ(log.Count("Level/CharacterSpawner: CharacterSpawner has no _heroPrefab; the level has no hero"), 1);
}

TEST_F(SpawnerTest, BuyerThatLeftMidQueueWithGoodsComesBackAsAFreshOne) {
    // With a limit of one, the next arrival can come only after this buyer has left, and the pool
    // then holds just that one object to reuse.
    MakeLevel({{"Caramel", "Caramel", {-6, 0, 0}}}, {{"CashBox", {0, 0, -6}}}, {0, 0, 12},
              SpawnerEntry({{"_maxBuyerCount", "1"}}));
    spawner = level->Find("Spawner")->GetComponent<CharacterSpawner>();
    CashBox& box = Station<CashBox>("CashBox");
    ResourceTray& tray = Station("Caramel");
    Stock(tray, 12);
    box.SetIsWaiting(true);  // an earlier purchase not paid: the buyer stays in line
    ASSERT_TRUE(RunUntil([&] { return Count() == 1; }, 6.0f));
    Buyer& buyer = *spawner->Buyers()[0];
    ASSERT_TRUE(RunUntil([&] { return box.Queue().GetFirst() == &buyer && buyer.OnTargetTrigger(); }, 40.0f));
    // A copy of the list, because the buyer's stack is emptied when the visit ends and the goods
    // are checked after that.
    const std::vector<Resource*> goods = buyer.Stack()->Resources();
    ASSERT_FALSE(goods.empty());
    // Confirms that the buyer differs from a fresh one. Together with the odd rotation set next,
    // this keeps the later checks for 0.2 and a forward of (0, 0, 1) from passing without a reset.
    ASSERT_EQ(buyer.Agent()->StoppingDistance(), 1.0f);
    buyer.GetTransform().SetRotation(platform::Transform::EulerToQuat({0, 130, 0}));

    int ended = 0;
    platform::ScopedConnection watching = Buyer::OnSelfDestroy.Subscribe([&](Buyer* b) { ended += b == &buyer; });
    // Leaving the queue, going inactive and entering the pool all have to be done when this call
    // returns; the goods are checked one frame later.
    buyer.EndVisit();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(box.Queue().IsEmpty());
    EXPECT_FALSE(buyer.GetObject().ActiveSelf());
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(spawner->PooledCount(), 1);
    Frames(1);
    for (const Resource* r : goods) EXPECT_FALSE(r->GetObject().ActiveInHierarchy()) << "goods back in the pool";

    // The pause, then the same object comes in again, clean.
    box.SetIsWaiting(false);
    ASSERT_TRUE(RunUntil([&] { return Count() == 1; }, 6.0f));
    ASSERT_EQ(spawner->Buyers()[0], &buyer) << "taken from the pool, not made anew";
    EXPECT_EQ(spawner->PooledCount(), 0);
    EXPECT_TRUE(buyer.GetObject().ActiveSelf());
    EXPECT_EQ(buyer.State(), Enums::AIState::GetResource);
    EXPECT_EQ(buyer.CurrentObject(), nullptr);
    EXPECT_EQ(buyer.CurrentTarget(), nullptr);
    EXPECT_FALSE(buyer.OnTargetTrigger());
    EXPECT_EQ(buyer.Stack()->RealCount(), 0);
    EXPECT_EQ(buyer.Stack()->GoalCount(), 0);
    // Back at 12 on arrival; one frame later the limit equals the number of goods on the new list.
    EXPECT_EQ(buyer.Stack()->MaxCount(), 12);
    EXPECT_EQ(buyer.Agent()->StoppingDistance(), 0.2f);
    EXPECT_LT(FlatDistance(buyer.GetTransform().Position(), entry->GetTransform().Position()), 0.3f);
    EXPECT_EQ(buyer.GetTransform().Forward(), glm::vec3(0, 0, 1));
    const auto* animator = buyer.GetComponentInChildren<platform::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->CurrentStateHash(), Character::DefaultAnimationStateName);

    // Its new visit runs as a fresh buyer's: a new list, the tray, the line, the sale, the way out.
    Frames(1);
    const int wanted = buyer.ShoppingList().GetCount(Kind::Caramel);
    ASSERT_GE(wanted, 1);
    EXPECT_EQ(buyer.Stack()->MaxCount(), wanted);
    ASSERT_TRUE(RunUntil([&] { return box.IsWaiting(); }, 40.0f));
    EXPECT_EQ(box.PlacedRequirement().ItemsList(), buyer.ShoppingList().ItemsList());
    EXPECT_EQ(buyer.Stack()->GetCount(Kind::Caramel), wanted);
    EXPECT_EQ(box.Queue().GetFirst(), &buyer);
    int revenue = 0;
    TickWith(kDt, [&] { box.TrySell(revenue); });
    EXPECT_EQ(revenue, wanted * platform::Assets::Get<ResourceData>("Caramel")->Cost());
    // `ended` is already 1 from the cut-short visit, so 2 means that this second visit has ended
    // as well.
    ASSERT_TRUE(RunUntil([&] { return ended == 2; }, 30.0f));
    EXPECT_LE(glm::distance(buyer.GetTransform().Position(), entry->GetTransform().Position()), Buyer::kExitDistance);
    EXPECT_EQ(spawner->PooledCount(), 1);
}

}  // namespace spawner_test
