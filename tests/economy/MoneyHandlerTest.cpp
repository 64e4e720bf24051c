/*
 * Checks how the money balance moves between memory and the prefs store, and which events tell of
 * a change. The balance is loaded on first use, then changed in memory by AddMoney and
 * SubtractMoney, and reaches the store only through SaveMoneyData. Since it loads once, each test
 * that needs a starting balance writes it to the store before the first call to MoneyHandler.
 */
#include "economy/MoneyHandler.h"

#include "platform/device/Prefs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace money_handler_test {

constexpr const char* kMoneyKey = "DataValue MoneyDataKey";

struct MoneyHandlerTest : ::testing::Test {
    void SetUp() override { platform::Prefs::SetCurrent(&prefs); }
    void TearDown() override { platform::Prefs::SetCurrent(nullptr); }
    /// Records the three events, in the order they are raised.
    void Record() {
        connections.emplace_back(
            MoneyHandler::OnValueAdded.Subscribe([this](int v) { events.push_back("added " + std::to_string(v)); }));
        connections.emplace_back(MoneyHandler::OnValueSubtracted.Subscribe(
            [this](int v) { events.push_back("subtracted " + std::to_string(v)); }));
        connections.emplace_back(MoneyHandler::OnValueChanged.Subscribe(
            [this](int v) { events.push_back("changed " + std::to_string(v)); }));
    }

    platform::Prefs prefs;
    std::vector<std::string> events;
    // The handlers capture this fixture, so the connections are kept here and end with it.
    std::vector<platform::ScopedConnection> connections;
};

TEST_F(MoneyHandlerTest, AddingAnnouncesTheAmountThenTheBalanceAndSavesNothing) {
    prefs.SetInt(kMoneyKey, 5);
    Record();
    MoneyHandler::AddMoney(1);
    EXPECT_EQ(events, (std::vector<std::string>{"added 1", "changed 6"}));
    EXPECT_EQ(MoneyHandler::MoneyData().Value(), 6);
    EXPECT_EQ(prefs.GetInt(kMoneyKey), 5) << "the store holds the old balance until SaveMoneyData";
    MoneyHandler::SaveMoneyData();
    EXPECT_EQ(prefs.GetInt(kMoneyKey), 6);
}

TEST_F(MoneyHandlerTest, SavingFlushesTheStoreWithWhatElseIsPending) {
    testsupport::TempDir dir{"candy-money-flush"};
    const auto file = dir / "prefs.sqlite3";
    {
        platform::Prefs store(file);
        // From here on the money is saved to the file-backed store instead of the fixture's own
        // prefs.
        platform::Prefs::SetCurrent(&store);
        MoneyHandler::AddMoney(12);
        store.SetInt("DataValue Object_3", 1);  // an object built with the sale
        MoneyHandler::SaveMoneyData();
        EXPECT_FALSE(store.HasUnsavedChanges());
        // What the file holds now is what a process killed here leaves.
        const platform::Prefs reader(file);
        // Read through a second object while the first is still open, so the values come from the
        // save and not from closing the store.
        EXPECT_EQ(reader.GetInt(kMoneyKey), 12);
        EXPECT_EQ(reader.GetInt("DataValue Object_3"), 1);
        // The static must stop pointing at the local store before the scope ends and destroys it.
        platform::Prefs::SetCurrent(&prefs);
    }
}

TEST_F(MoneyHandlerTest, SubtractingHasNoFloor) {
    prefs.SetInt(kMoneyKey, 2);
    Record();
    // 2 - 3 gives -1, and both the event and the balance carry the negative value unclamped.
    MoneyHandler::SubtractMoney(3);
    EXPECT_EQ(events, (std::vector<std::string>{"subtracted 3", "changed -1"}));
    EXPECT_EQ(MoneyHandler::MoneyData().Value(), -1);
}

TEST_F(MoneyHandlerTest, AFreshStoreReadsZeroUnderTheMoneyKey) {
    EXPECT_EQ(MoneyHandler::MoneyData().SaveKey(), "MoneyDataKey");
    EXPECT_EQ(MoneyHandler::MoneyData().PrefsKey(), kMoneyKey);
    EXPECT_EQ(MoneyHandler::MoneyData().Value(), 0);
    MoneyHandler::AddMoney(7);
    MoneyHandler::SaveMoneyData();
    EXPECT_EQ(prefs.GetInt(kMoneyKey), 7);
}

TEST_F(MoneyHandlerTest, ChangesSinceTheLastSaveAreLostWhenTheProcessEnds) {
    prefs.SetInt(kMoneyKey, 40);
    MoneyHandler::AddMoney(10);
    MoneyHandler::SaveMoneyData();
    MoneyHandler::SubtractMoney(30);
    EXPECT_EQ(MoneyHandler::MoneyData().Value(), 20);
    MoneyHandler::ResetState();  // the next start loads the balance again
    // The save left 40 + 10 = 50 in the store. The 20 existed only in memory and went with the
    // reset.
    EXPECT_EQ(MoneyHandler::MoneyData().Value(), 50);
}

TEST_F(MoneyHandlerTest, TheBalanceLoadsOnceAndThenLivesInMemory) {
    // This first read fixes the balance at 0, and without it the 99 below would be loaded.
    EXPECT_EQ(MoneyHandler::MoneyData().Value(), 0);
    prefs.SetInt(kMoneyKey, 99);  // written behind its back
    MoneyHandler::AddMoney(1);
    // 0 + 1 = 1. A second load from the store would have given 100.
    EXPECT_EQ(MoneyHandler::MoneyData().Value(), 1);
}

}  // namespace money_handler_test
