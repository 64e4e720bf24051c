/*
 * Runs a table of MyPalvero calls and checks what each one hands to the Sevrel layer. A row holds
 * the call, the expected event name and the expected properties, and a single loop plays the rows
 * one after another. For each row a new SevrelRecorder catches the sent event, which is then
 * compared by name, by form (plain or with properties), and by key order, value type and value. A
 * new event is covered by adding a row; the loop stays as it is.
 */
#include "services/publishers/MyPalvero.h"

#include "tests/services/SevrelRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace my_palvero_test {

using Quillmoor::Scripts::Publishers::MyPalvero;
using Quillmoor::Scripts::Publishers::Props;
using testing_services::SevrelRecorder;

// Builds a real std::string for a property value. A bare literal is a const char pointer, which
// can also convert to bool, and the loop compares the type held as well as the value.
std::string S(const char* text) { return text; }

// One row of the table. The label is used only in failure traces, so two rows may send the same
// event name, as the two LevelStarted rows do.
struct CatalogueCase {
    const char* label;
    std::function<void()> send;
    std::string name;
    std::optional<Props> props;  // absent: the plain form
};

TEST(MyPalveroTest, EveryOperationSendsItsNameAndPropertiesInOrder) {
    // Arguments differ within a row so that a mix-up shows. LevelPartNStarted(7, 2) must put 2
    // into the name and send level_id 7 before number 2. TutorialNStarted(3) carries its number in
    // the name alone, while TutorialNCompleted(3) repeats it as a property. The bool of SkinTaken
    // and ItemTaken becomes the text "rewarded" or "currency".
    const CatalogueCase cases[] = {
        {"TutorialStarted", [] { MyPalvero::TutorialStarted(); }, "tutorial_started", std::nullopt},
        {"TutorialNStarted", [] { MyPalvero::TutorialNStarted(3); }, "tutorial_3_started", std::nullopt},
        {"TutorialNCompleted", [] { MyPalvero::TutorialNCompleted(3); }, "tutorial_3_completed", Props{{"number", 3}}},
        {"TutorialCompleted", [] { MyPalvero::TutorialCompleted(); }, "tutorial_completed", std::nullopt},
        {"LevelStarted", [] { MyPalvero::LevelStarted(5); }, "level_started", Props{{"level_id", 5}}},
        {"LevelStarted with item", [] { MyPalvero::LevelStarted(5, "hammer"); }, "level_started",
         Props{{"level_id", 5}, {"item_name", S("hammer")}}},
        {"LevelCompleted", [] { MyPalvero::LevelCompleted(2); }, "level_completed", Props{{"level_id", 2}}},
        {"LevelFailed", [] { MyPalvero::LevelFailed(1); }, "level_failed", Props{{"level_id", 1}}},
        {"LevelRestart", [] { MyPalvero::LevelRestart(4); }, "level_restart", Props{{"level_id", 4}}},
        {"LevelPartNStarted", [] { MyPalvero::LevelPartNStarted(7, 2); }, "level_part_2_started",
         Props{{"level_id", 7}, {"number", 2}}},
        {"LevelPartNFinished", [] { MyPalvero::LevelPartNFinished(7, 2); }, "level_part_2_finished",
         Props{{"level_id", 7}, {"number", 2}}},
        {"UsedBooster", [] { MyPalvero::UsedBooster(9); }, "used_booster", Props{{"level_id", 9}}},
        {"InterstitialStarted", [] { MyPalvero::InterstitialStarted("Restart"); }, "interstitial_started",
         Props{{"placement", S("Restart")}}},
        {"InterstitialComplete", [] { MyPalvero::InterstitialComplete("Next Level"); }, "interstitial_complete",
         Props{{"placement", S("Next Level")}}},
        {"RewardedStarted", [] { MyPalvero::RewardedStarted("x2"); }, "rewarded_started",
         Props{{"placement", S("x2")}}},
        {"RewardedComplete", [] { MyPalvero::RewardedComplete("x2"); }, "rewarded_complete",
         Props{{"placement", S("x2")}}},
        {"BannerStarted", [] { MyPalvero::BannerStarted(); }, "banner_started", std::nullopt},
        {"BannerCompleted", [] { MyPalvero::BannerCompleted(); }, "banner_completed", std::nullopt},
        {"PurchaseSuccess", [] { MyPalvero::PurchaseSuccess(); }, "purchase_success", std::nullopt},
        {"PurchaseInappSuccess", [] { MyPalvero::PurchaseInappSuccess(); }, "purchase_inapp_success", std::nullopt},
        {"PurchaseSubscriptionSuccess", [] { MyPalvero::PurchaseSubscriptionSuccess(); },
         "purchase_subscription_success", std::nullopt},
        {"SubscriptionShow", [] { MyPalvero::SubscriptionShow(); }, "subscription_show", std::nullopt},
        {"ShopEntered", [] { MyPalvero::ShopEntered(); }, "shop_entered", std::nullopt},
        {"ItemSectionEntered", [] { MyPalvero::ItemSectionEntered("hats"); }, "item_section_entered",
         Props{{"section", S("hats")}}},
        {"SkinTaken for currency", [] { MyPalvero::SkinTaken("red", false, "hat"); }, "skin_taken",
         Props{{"skin_type", S("hat")}, {"skin_name", S("red")}, {"skin_cost", S("currency")}}},
        {"SkinTaken rewarded", [] { MyPalvero::SkinTaken("red", true, "hat"); }, "skin_taken",
         Props{{"skin_type", S("hat")}, {"skin_name", S("red")}, {"skin_cost", S("rewarded")}}},
        {"ItemTaken for currency", [] { MyPalvero::ItemTaken("sword", false); }, "item_taken",
         Props{{"item_name", S("sword")}, {"item_cost", S("currency")}}},
        {"ItemTaken rewarded", [] { MyPalvero::ItemTaken("sword", true); }, "item_taken",
         Props{{"item_name", S("sword")}, {"item_cost", S("rewarded")}}},
        {"LevelStageComplete", [] { MyPalvero::LevelStageComplete("boss", 4, "sword"); }, "level_boss",
         Props{{"level_id", 4}, {"item_name", S("sword")}}},
        {"BoxItemSelected", [] { MyPalvero::BoxItemSelected("gem", "rare"); }, "box_item_selected",
         Props{{"item_name", S("gem")}, {"item_type", S("rare")}}},
        {"ItemLost", [] { MyPalvero::ItemLost("gem"); }, "item_lost", Props{{"item_name", S("gem")}}},
        {"SendEvent plain", [] { MyPalvero::SendEvent("session_start"); }, "session_start", std::nullopt},
        {"SendEvent with properties",
         [] {
             // 0.5 has an exact binary form, so plain equality works on it, and the f suffix keeps
             // the value a float on both sides.
             MyPalvero::SendEvent("custom", {{"flag", true}, {"ratio", 0.5f}});
         },
         "custom", Props{{"flag", true}, {"ratio", 0.5f}}},
    };
    for (const CatalogueCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Must exist before the call is made, and is new for each row, so the count of sent events
        // starts at zero.
        SevrelRecorder recorder;
        c.send();
        // Guards the sent[0] below. A failed ASSERT leaves the whole test, so later rows are then
        // not run; the EXPECT checks let the loop go on.
        ASSERT_EQ(recorder.sent.size(), 1u);
        EXPECT_EQ(recorder.sent[0].name, c.name);
        // An event without properties differs from one with an empty list. Once this holds, both
        // sides are present or both absent, so looking at c.props alone is enough before
        // dereferencing either.
        ASSERT_EQ(recorder.sent[0].props.has_value(), c.props.has_value()) << "plain form or with properties";
        if (!c.props) continue;
        const Props& sent = *recorder.sent[0].props;
        // Equal sizes are required first because the loop indexes both lists with the same i.
        ASSERT_EQ(sent.size(), c.props->size());
        for (std::size_t i = 0; i < sent.size(); ++i) {
            // Compared position by position, so the right keys in another order still fail.
            EXPECT_EQ(sent[i].first, (*c.props)[i].first) << "key order";
            // Checks which alternative the value holds, so a number sent as a different type is
            // reported as a type error and not just as an unequal value.
            EXPECT_EQ(sent[i].second.index(), (*c.props)[i].second.index()) << "value type of " << sent[i].first;
            EXPECT_EQ(sent[i].second, (*c.props)[i].second) << "value of " << sent[i].first;
        }
    }
}

}  // namespace my_palvero_test
