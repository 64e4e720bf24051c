/*
 * Drives a money counter built from a JSON template and reads back its text and the coin's scale.
 * SetUp makes the test's own store current and puts a balance of 10 in it before the counter
 * exists, since the text has to read 10 straight after instantiation. Balance changes go through
 * MoneyHandler and reach the counter through OnValueChanged. Frames are ticked by hand, so the
 * punch can be checked at exact moments.
 */
#include "economy/MoneyView.h"

#include "economy/MoneyHandler.h"
#include "platform/canvas/Text.h"
#include "platform/content/Template.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/Prefs.h"
#include "tests/ui/InFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace money_view_test {

// Frames of 1/20 s: the punch swells for two frames and settles over six more.
constexpr float kFrame = 1.0f / 20;

// TearDown clears the current store before the members are destroyed, so the global pointer does
// not outlive prefs. Members go in reverse order: the template first, then the world, then the
// store.
struct MoneyViewTest : ::testing::Test {
    void SetUp() override {
        platform::Prefs::SetCurrent(&prefs);
        prefs.SetInt("DataValue MoneyDataKey", 10);
    }
    void TearDown() override { platform::Prefs::SetCurrent(nullptr); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    void Act(std::function<void()> action) { testing_ui::InFrame(world, kFrame, std::move(action)); }
    platform::SceneObject& Instantiate() { return tpl->Instantiate(); }
    static float Scale(const platform::SceneObject& o) { return o.GetTransform().LocalScale().x; }

    platform::Prefs prefs;
    platform::World world;
    std::unique_ptr<platform::Template> tpl = platform::Template::Parse(R"({"name": "MoneyView",
        "components": [{"type": "Canvas"},
          {"type": "MoneyView", "fields": {"viewMoneyText": {"ref": "text"}, "coinIcon": {"ref": "coin"}}}],
        "children": [{"name": "CoinIcon", "id": "coin", "components": [{"type": "Image"}]},
                     {"name": "ViewMoneyText", "id": "text", "components": [{"type": "Text"}]}]})",
                                                                        "money.json");
};

const std::string& TextOf(const platform::SceneObject& root) {
    return root.Find("ViewMoneyText")->GetComponent<platform::Text>()->GetText();
}

TEST_F(MoneyViewTest, ShowsTheBalanceAndFollowsItInPlainDigits) {
    auto& root = Instantiate();
    EXPECT_EQ(TextOf(root), "10");
    MoneyHandler::AddMoney(1234567);
    EXPECT_EQ(TextOf(root), "1234577");
    MoneyHandler::SubtractMoney(1234600);
    EXPECT_EQ(TextOf(root), "-23");
    EXPECT_EQ(root.GetComponent<MoneyView>()->CurrentMoneyView(), -23);
}

TEST_F(MoneyViewTest, ADisabledCounterStaysStaleUntilTheNextChangeAfterItIsEnabled) {
    auto& root = Instantiate();
    auto& view = *root.GetComponent<MoneyView>();
    // Disabling drops the subscription, so the step from 10 to 20 is missed. Enabling does not
    // refresh the text either; the next change shows 21, the full balance, and not 10 + 1.
    view.SetEnabled(false);
    EXPECT_EQ(MoneyHandler::OnValueChanged.SubscriberCount(), 0u);
    MoneyHandler::AddMoney(10);
    EXPECT_EQ(TextOf(root), "10");
    view.SetEnabled(true);
    EXPECT_EQ(TextOf(root), "10");
    MoneyHandler::AddMoney(1);
    EXPECT_EQ(TextOf(root), "21");
}

TEST_F(MoneyViewTest, TheSubscriptionEndsWithTheCounter) {
    auto& root = Instantiate();
    EXPECT_EQ(MoneyHandler::OnValueChanged.SubscriberCount(), 1u);
    world.DestroyNow(root);
    EXPECT_EQ(MoneyHandler::OnValueChanged.SubscriberCount(), 0u);
    // A change and a frame after the destruction would expose a callback still bound to the
    // removed view.
    MoneyHandler::AddMoney(1);
    Frames(1);
}

TEST_F(MoneyViewTest, EachChangePunchesTheCoinFromScaleOne) {
    auto& root = Instantiate();
    const platform::SceneObject& coin = *root.Find("CoinIcon");
    Act([] { MoneyHandler::AddMoney(1); });
    Frames(1);  // half the swell: out-quint gives 1 - 0.5^5 of it
    // 0.15 * 31/32 is about 0.1453, so the scale is near 1.1453 after one of the two swelling
    // frames.
    EXPECT_NEAR(Scale(coin), 1.0f + 0.15f * (1.0f - 1.0f / 32), 1e-4f);
    Frames(1);
    EXPECT_FLOAT_EQ(Scale(coin), 1.15f);
    Frames(2);
    const float settling = Scale(coin);
    EXPECT_GT(settling, 1.0f);
    EXPECT_LT(settling, 1.15f);

    Act([] { MoneyHandler::AddMoney(1); });  // restarts where it stands: from 1, not from `settling`
    EXPECT_FLOAT_EQ(Scale(coin), 1.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(Scale(coin), 1.15f);
    Frames(5);
    // Seven of the eight frames have passed since the restart, so the coin is still above 1.
    EXPECT_GT(Scale(coin), 1.0f);
    Frames(1);  // 0.1 s + 0.3 s
    EXPECT_FLOAT_EQ(Scale(coin), 1.0f);
    EXPECT_EQ(platform::Tweens::Count(), 0);
}

}  // namespace money_view_test
