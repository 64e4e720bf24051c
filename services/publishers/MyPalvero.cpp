/*
 * Turns game moments such as levels, ads, purchases and item picks into named analytics events.
 * Each catalogue method passes a fixed or formatted name, with its properties if it has them, to
 * one of the two SendEvent overloads, and these forward to MySevrel::SendEvent. No state is kept
 * and nothing checks order or duplicates, so calling a method twice hands over two events.
 * Properties keep the order written in the braces, because Props is a vector.
 */
#include "services/publishers/MyPalvero.h"

#include "services/publishers/MySevrel.h"

#include <fmt/format.h>

namespace Quillmoor::Scripts::Publishers {

namespace {

// Gives the value of skin_cost and item_cost: true is "rewarded", false is "currency".
const char* Cost(bool rewarded) { return rewarded ? "rewarded" : "currency"; }

}  // namespace

void MyPalvero::TutorialStarted() { SendEvent("tutorial_started"); }

// The number appears only in the name: 3 gives "tutorial_3_started" with no properties.
void MyPalvero::TutorialNStarted(int number) { SendEvent(fmt::format("tutorial_{}_started", number)); }

// Unlike the started event, this one also carries the number as a property: 3 gives
// "tutorial_3_completed" with number = 3.
void MyPalvero::TutorialNCompleted(int number) {
    SendEvent(fmt::format("tutorial_{}_completed", number), {{"number", number}});
}

void MyPalvero::TutorialCompleted() { SendEvent("tutorial_completed"); }

void MyPalvero::LevelStarted(int level_id) { SendEvent("level_started", {{"level_id", level_id}}); }

// Shares the name "level_started" with the overload above, so only the item_name property tells
// the two apart.
void MyPalvero::LevelStarted(int level_id, const std::string& item) {
    SendEvent("level_started", {{"level_id", level_id}, {"item_name", item}});
}

void MyPalvero::LevelCompleted(int level_id) { SendEvent("level_completed", {{"level_id", level_id}}); }

void MyPalvero::LevelFailed(int level_id) { SendEvent("level_failed", {{"level_id", level_id}}); }

void MyPalvero::LevelRestart(int level_id) { SendEvent("level_restart", {{"level_id", level_id}}); }

// Part 2 of level 7 gives "level_part_2_started" with level_id 7 and number 2.
void MyPalvero::LevelPartNStarted(int level_id, int number) {
    SendEvent(fmt::format("level_part_{}_started", number), {{"level_id", level_id}, {"number", number}});
}

void MyPalvero::LevelPartNFinished(int level_id, int number) {
    SendEvent(fmt::format("level_part_{}_finished", number), {{"level_id", level_id}, {"number", number}});
}

void MyPalvero::UsedBooster(int level_id) { SendEvent("used_booster", {{"level_id", level_id}}); }

void MyPalvero::InterstitialStarted(const std::string& placement) {
    SendEvent("interstitial_started", {{"placement", placement}});
}

void MyPalvero::InterstitialComplete(const std::string& placement) {
    SendEvent("interstitial_complete", {{"placement", placement}});
}

void MyPalvero::RewardedStarted(const std::string& placement) {
    SendEvent("rewarded_started", {{"placement", placement}});
}

void MyPalvero::RewardedComplete(const std::string& placement) {
    SendEvent("rewarded_complete", {{"placement", placement}});
}

void MyPalvero::BannerStarted() { SendEvent("banner_started"); }

void MyPalvero::BannerCompleted() { SendEvent("banner_completed"); }

void MyPalvero::PurchaseSuccess() { SendEvent("purchase_success"); }

void MyPalvero::PurchaseInappSuccess() { SendEvent("purchase_inapp_success"); }

void MyPalvero::PurchaseSubscriptionSuccess() { SendEvent("purchase_subscription_success"); }

void MyPalvero::SubscriptionShow() { SendEvent("subscription_show"); }

void MyPalvero::ShopEntered() { SendEvent("shop_entered"); }

void MyPalvero::ItemSectionEntered(const std::string& sectionName) {
    SendEvent("item_section_entered", {{"section", sectionName}});
}

// The std::string around Cost selects the text alternative of PropValue outright; under older
// std::variant rules a bare const char* would convert to bool.
void MyPalvero::SkinTaken(const std::string& name, bool rewarded, const std::string& skin_type) {
    SendEvent("skin_taken",
              {{"skin_type", skin_type}, {"skin_name", name}, {"skin_cost", std::string(Cost(rewarded))}});
}

void MyPalvero::ItemTaken(const std::string& name, bool rewarded) {
    SendEvent("item_taken", {{"item_name", name}, {"item_cost", std::string(Cost(rewarded))}});
}

// The stage is the whole rest of the name and no suffix is added: "boss" gives "level_boss", and
// "started" would give the same name as LevelStarted.
void MyPalvero::LevelStageComplete(const std::string& stage, int level_id, const std::string& item) {
    SendEvent("level_" + stage, {{"level_id", level_id}, {"item_name", item}});
}

void MyPalvero::BoxItemSelected(const std::string& item_name, const std::string& item_type) {
    SendEvent("box_item_selected", {{"item_name", item_name}, {"item_type", item_type}});
}

void MyPalvero::ItemLost(const std::string& item_name) { SendEvent("item_lost", {{"item_name", item_name}}); }

void MyPalvero::SendEvent(const std::string& eventName) { MySevrel::SendEvent(eventName); }

void MyPalvero::SendEvent(const std::string& eventName, const Props& eventProps) {
    MySevrel::SendEvent(eventName, eventProps);
}

}  // namespace Quillmoor::Scripts::Publishers
