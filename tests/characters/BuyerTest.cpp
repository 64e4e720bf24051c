/*
 * Drives buyers through small shop levels in simulated frames, from drawing a shopping list to
 * leaving. A test builds a level, adds buyers, then runs a fixed number of frames, polls a
 * condition up to a time limit, or makes a change inside one tick to catch same-frame reactions. A
 * buyer goes from GetResource, with Waiting at an empty tray, to Payment in the cash box's queue
 * and on to Exit. Where nothing is on sale the list is empty and the buyer goes straight to
 * paying.
 */
#include "characters/Buyer.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "resources/ResourceData.h"
#include "stations/FactoryProvider.h"
#include "stations/LiveQueue.h"
#include "tests/characters/ShopLevel.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace buyer_test {

using namespace shop_level;

constexpr glm::vec3 kBoxAt{0, 0, -6};

struct BuyerTest : ShopTest {
    /// Buyers destroyed so far, each with where it stood then.
    std::vector<std::pair<Buyer*, glm::vec3>> gone;
    // The handler writes into gone, and this member is declared after it, so the connection is
    // destroyed before the vector. The position is stored at once because a destroyed buyer can be
    // compared by address but not read.
    platform::ScopedConnection watching =
        Buyer::OnSelfDestroy.Subscribe([this](Buyer* b) { gone.emplace_back(b, b->GetTransform().Position()); });

    static const Requirement& Placed(const CashBox& box) { return box.PlacedRequirement(); }
    static bool HasPlaced(const CashBox& box, const Buyer& buyer) {
        return Placed(box).ItemsList() == buyer.ShoppingList().ItemsList();
    }
    static int Held(const Buyer& buyer, Kind kind) { return buyer.Stack()->GetCount(kind); }
};

TEST_F(BuyerTest, ListTakesTheFirstKindsOnSaleInOrderWithCountsOneToFour) {
    const std::vector<std::string> kinds = {"Caramel", "FruitCaramel", "SoftCaramel", "Sugar"};
    for (int onSale = 0; onSale <= 4; ++onSale) {
        std::vector<Tray> trays;
        for (int i = 0; i < onSale; ++i)
            trays.push_back(
                {kinds[static_cast<std::size_t>(i)], kinds[static_cast<std::size_t>(i)], {-9.0f + 6.0f * i, 0, 0}});
        trays.push_back({"Unbuilt", "Honey", {9, 0, -9}, 0});  // never on sale
        MakeLevel(trays, {});
        // A fixed seed for each pass, 1 to 5, makes the draws repeatable; the exact set
        // comparisons below would otherwise depend on luck.
        platform::Random::Seed(static_cast<std::uint64_t>(onSale) + 1);
        std::vector<Buyer*> buyers;
        for (int i = 0; i < 60; ++i) buyers.push_back(&AddBuyer({-10.0f + 0.3f * i, 0, 10}));
        Frames(1);

        const std::vector<const ResourceData*> list = FactoryProvider::GetDataList();
        ASSERT_EQ(static_cast<int>(list.size()), onSale);
        const int most = std::min(3, onSale);
        // Collected over all sixty buyers, the sets catch both a value outside the range and one
        // that no buyer drew.
        std::set<int> lengths, counts;
        for (const Buyer* buyer : buyers) {
            const auto& items = buyer->ShoppingList().Items();
            lengths.insert(static_cast<int>(items.size()));
            ASSERT_LE(static_cast<int>(items.size()), most) << onSale << " on sale";
            for (std::size_t i = 0; i < items.size(); ++i) {
                EXPECT_EQ(items[i]->Data, list[i]) << onSale << " on sale, entry " << i;
                counts.insert(items[i]->Count);
            }
            // The stack's capacity is the list's total; an empty list leaves the template's.
            EXPECT_EQ(buyer->Stack()->MaxCount(), onSale ? buyer->ShoppingList().SumMax() : 12);
            EXPECT_EQ(buyer->State(), Enums::AIState::GetResource);
        }
        // With 2 kinds on sale, most is 2, so the lengths must be {1, 2} and the counts {1, 2, 3,
        // 4}. With 4 on sale, most is 3 and the fourth kind stays off the lists. With none, the
        // one length is 0 and no counts are gathered.
        std::set<int> expectedLengths, expectedCounts;
        for (int n = 1; n <= most; ++n) expectedLengths.insert(n);
        if (onSale == 0) expectedLengths = {0};
        if (onSale > 0) expectedCounts = {1, 2, 3, 4};
        EXPECT_EQ(lengths, expectedLengths) << onSale << " on sale";
        EXPECT_EQ(counts, expectedCounts) << onSale << " on sale";
        world.DestroyNow(*level);
    }
}

TEST_F(BuyerTest, WaitsAtAnEmptyTrayOfItsKindAndMovesWhenOneIsStocked) {
    MakeLevel({{"CaramelA", "Caramel", {-6, 0, 0}}, {"CaramelB", "Caramel", {6, 0, 0}}}, {});
    Buyer& buyer = AddBuyer({0, 0, 8});
    ASSERT_TRUE(RunUntil([&] { return buyer.OnTargetTrigger(); }, 20.0f));
    Frames(2 * 64);  // it walks on to the tray's spot
    EXPECT_EQ(buyer.State(), Enums::AIState::Waiting);
    // Which of the two trays it picked is left open; the test reads it from the buyer and works
    // out the other by name.
    auto* waitedAt = dynamic_cast<ResourceTray*>(buyer.CurrentObject());
    ASSERT_NE(waitedAt, nullptr);
    EXPECT_LT(FlatDistance(buyer.GetTransform().Position(), waitedAt->NavigationTarget().Position()), 1.0f);

    // It stays at its tray, however long nothing changes.
    const glm::vec3 standing = buyer.GetTransform().Position();
    Frames(5 * 64);
    EXPECT_EQ(buyer.State(), Enums::AIState::Waiting);
    EXPECT_EQ(buyer.CurrentObject(), waitedAt);
    EXPECT_LT(FlatDistance(buyer.GetTransform().Position(), standing), 0.2f);

    // The other tray gets goods: in that very frame the buyer heads for it.
    ResourceTray& other = Station(waitedAt->Name() == "CaramelA" ? "CaramelB" : "CaramelA");
    // Stocking happens inside the tick, so the state and target checks right after it demand a
    // reaction before that frame ends.
    TickWith(kDt, [&] { Stock(other, 4); });
    EXPECT_EQ(buyer.State(), Enums::AIState::GetResource);
    EXPECT_EQ(buyer.CurrentObject(), &other);
    // Caramel is the one kind on sale, so the list asks for 1 to 4 of it and a stock of 4 covers
    // any draw; a buyer wanting 3 leaves 1.
    const int wanted = buyer.ShoppingList().GetCount(Kind::Caramel);
    ASSERT_TRUE(RunUntil([&] { return buyer.State() == Enums::AIState::Payment; }, 30.0f));
    EXPECT_EQ(Held(buyer, Kind::Caramel), wanted);
    EXPECT_EQ(other.ResourceCount(), 4 - wanted);
}

TEST_F(BuyerTest, TakesExactlyItsListAndNothingFromHeapsItDoesNotNeed) {
    // A stocked honey heap whose trigger covers the caramel tray's spot: honey is on nobody's list.
    MakeLevel({{"Caramel", "Caramel", {-6, 0, 0}}}, {}, {0, 0, 12},
              R"({"name": "HoneyHeap", "position": [-6, 0, 1.3], "components": [
                  {"type": "Heap", "fields": {"_preferredResource": {"asset": "Honey"}, "_actionDelay": 0.25}},
                  {"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [4, 1, 4]}}]})");
    Heap& honey = *level->Find("HoneyHeap")->GetComponent<Heap>();
    for (int i = 0; i < 3; ++i) ResourcesPool::Get(Kind::Honey)->GoTo(honey);
    ResourceTray& tray = Station("Caramel");
    Stock(tray, 4);
    Buyer& buyer = AddBuyer({0, 0, 8});
    Frames(1);
    const int wanted = buyer.ShoppingList().GetCount(Kind::Caramel);
    // With nothing wanted, the buyer would have no reason to stop at the tray and the honey checks
    // would prove nothing.
    ASSERT_GE(wanted, 1);

    ASSERT_TRUE(RunUntil([&] { return buyer.State() == Enums::AIState::Payment; }, 30.0f));
    Frames(3 * 64);  // paying finds no cash box; the buyer stays at the tray a while
    EXPECT_EQ(Held(buyer, Kind::Caramel), wanted);
    EXPECT_EQ(Held(buyer, Kind::Honey), 0);
    EXPECT_EQ(honey.RealCount(), 3);
    EXPECT_EQ(tray.ResourceCount(), 4 - wanted);
}

// There are no trays, so the lists are empty and the queue can be tested without any shopping
// before it.
TEST_F(BuyerTest, QueueSpacingFacingAndTheSaleAtTheCounter) {
    MakeLevel({}, {{"CashBox", kBoxAt}});
    CashBox& box = Station<CashBox>("CashBox");
    box.SetIsWaiting(true);  // an earlier purchase not paid yet
    Buyer& first = AddBuyer({0, 0, 6});

    // Alone in line: straight to the counter, stopping 1 short of it.
    ASSERT_TRUE(RunUntil([&] { return first.OnTargetTrigger(); }, 20.0f));
    EXPECT_EQ(box.Queue().GetFirst(), &first);
    EXPECT_EQ(first.Agent()->StoppingDistance(), 1.0f);
    Frames(64);
    EXPECT_FALSE(HasPlaced(box, first)) << "no purchase while another is pending";

    // A second buyer stands 3 units behind the first, facing it.
    Buyer& second = AddBuyer({0, 0, 8});
    ASSERT_TRUE(
        RunUntil([&] { return second.State() == Enums::AIState::Payment && box.Queue().GetLast() == &second; }, 20.0f));
    Frames(6 * 64);
    const platform::Transform& ahead = first.GetTransform();
    // If the first buyer stands at z = -5 facing the box at z = -6, its forward is -z and this
    // spot is at z = -5 + 3 = -2. It is measured from the buyer ahead, not from the box.
    const glm::vec3 spot = ahead.Position() - 3.0f * ahead.Forward();
    EXPECT_LT(FlatDistance(second.GetTransform().Position(), spot), 0.3f);
    EXPECT_EQ(second.Agent()->StoppingDistance(), 0.0f);
    glm::vec3 toAhead = ahead.Position() - second.GetTransform().Position();
    toAhead.y = 0;
    EXPECT_GT(glm::dot(second.GetTransform().Forward(), glm::normalize(toAhead)), 0.99f);
    EXPECT_FALSE(second.OnTargetTrigger());

    // The pending purchase is paid: the first buyer places its own.
    int revenue = -1;
    // TrySell reports through revenue, which starts at -1 so that the 0 expected later must have
    // been written by a call.
    TickWith(kDt, [&] { box.TrySell(revenue); });
    ASSERT_TRUE(RunUntil([&] { return HasPlaced(box, first); }, 2.0f));
    EXPECT_TRUE(box.IsWaiting());

    // The hero takes the price; the buyer leaves the line in that frame and walks out.
    TickWith(kDt, [&] { box.TrySell(revenue); });
    EXPECT_EQ(revenue, 0);  // an empty list: nothing was on sale
    // No frame runs between the sale and these checks, so queue, state and target must all have
    // changed within that tick.
    EXPECT_EQ(box.Queue().GetFirst(), &second);
    EXPECT_EQ(first.State(), Enums::AIState::Exit);
    EXPECT_EQ(first.CurrentTarget(), entry);

    // The second moves up and places its purchase.
    ASSERT_TRUE(RunUntil([&] { return HasPlaced(box, second); }, 20.0f));
    EXPECT_EQ(second.Agent()->StoppingDistance(), 1.0f);
}

TEST_F(BuyerTest, FullVisitPaysItsListAndLeavesWithItsGoodsNearTheEntry) {
    MakeLevel({{"Caramel", "Caramel", {-6, 0, 0}}}, {{"CashBox", kBoxAt}}, {6, 0, 12});
    Stock(Station("Caramel"), 4);
    Buyer& buyer = AddBuyer({6, 0, 12});
    CashBox& box = Station<CashBox>("CashBox");
    ASSERT_TRUE(RunUntil([&] { return box.IsWaiting(); }, 40.0f));
    ASSERT_TRUE(HasPlaced(box, buyer));
    const int count = buyer.ShoppingList().GetCount(Kind::Caramel);
    EXPECT_EQ(Held(buyer, Kind::Caramel), count);
    // The pointers are copied now because the buyer and its stack are gone by the time the goods
    // are checked; the pooled resources outlive them.
    const std::vector<Resource*> goods = buyer.Stack()->Resources();

    int revenue = 0;
    TickWith(kDt, [&] { box.TrySell(revenue); });
    EXPECT_EQ(revenue, count * platform::Assets::Get<ResourceData>("Caramel")->Cost());
    EXPECT_TRUE(box.Queue().IsEmpty());
    Frames(1);
    EXPECT_LT(FlatDistance(buyer.Agent()->Destination(), entry->GetTransform().Position()), 0.5f)
        << "leaving starts at once";

    ASSERT_TRUE(RunUntil([&] { return !gone.empty(); }, 30.0f));
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].first, &buyer);
    const float from = glm::distance(gone[0].second, entry->GetTransform().Position());
    EXPECT_LE(from, Buyer::kExitDistance);
    // Together with the check above this accepts a band 0.2 wide. The buyer moves in steps, so the
    // first position within the limit may lie a little inside it.
    EXPECT_GT(from, Buyer::kExitDistance - 0.2f) << "it goes as soon as it is within reach, not at the point";
    Frames(1);
    for (const Resource* r : goods) EXPECT_FALSE(r->GetObject().ActiveInHierarchy()) << "goods back in the pool";
}

// The pending purchase keeps the first buyer at the head of the line, so the queue can be seen
// losing it by destruction instead of by a sale.
TEST_F(BuyerTest, BuyerGoneFromTheLineLetsTheNextMoveUp) {
    MakeLevel({}, {{"CashBox", kBoxAt}});
    CashBox& box = Station<CashBox>("CashBox");
    box.SetIsWaiting(true);
    Buyer& first = AddBuyer({0, 0, 6});
    ASSERT_TRUE(RunUntil([&] { return box.Queue().GetFirst() == &first; }, 20.0f));
    Buyer& second = AddBuyer({0, 0, 8});
    ASSERT_TRUE(RunUntil([&] { return box.Queue().GetLast() == &second; }, 20.0f));
    Frames(64);

    // No frame follows before the queue is checked, so the buyer has to leave the line while it is
    // being destroyed.
    world.DestroyNow(first.GetObject());
    EXPECT_EQ(box.Queue().GetFirst(), &second);
    int revenue = 0;
    TickWith(kDt, [&] { box.TrySell(revenue); });
    ASSERT_TRUE(RunUntil([&] { return HasPlaced(box, second); }, 20.0f));

    // The cash box goes with a buyer in line: the buyer looks for another and keeps waiting.
    world.DestroyNow(box.GetObject());
    // The box reference is dangling from here on, so only the buyer is examined.
    Frames(64);
    EXPECT_EQ(second.State(), Enums::AIState::Payment);
    EXPECT_EQ(second.CurrentObject(), nullptr);
}

TEST_F(BuyerTest, TemplateWithoutAnAgentIsReported) {
    platform::CaptureLog log;
    MakeLevel({}, {});
    Spawn(R"({"name": "Lost", "components": [{"type": "Buyer", "fields": {"_myHeap": {"ref": "stack"}}}],
              "children": [{"name": "Stack", "components": [{"type": "Heap", "id": "stack"}]}]})");
    // Running a second frame lets the count of 1 show that the message is logged once, not once
    // per frame.
    Frames(2);
    EXPECT_EQ(log.Count("Lost: Buyer has no _agent; it stays where it is"), 1);
}

}  // namespace buyer_test
