/*
 * Static front through which game code reports events: named methods for the known ones and a
 * general SendEvent pair in which they all end. The named methods fix the event name and property
 * keys, so callers supply only the values. MySevrel is the single way out, and a sink installed
 * there sees every event sent from here.
 */
#pragma once
// The publishing partner's event catalogue: each operation builds one event (name and
// properties in a fixed order) and hands it to MySevrel.

#include "services/publishers/SevrelEvent.h"

#include <string>

namespace Quillmoor::Scripts::Publishers {

class MyPalvero {
public:
    MyPalvero() = delete;

    static void TutorialStarted();
    static void TutorialNStarted(int number);
    static void TutorialNCompleted(int number);
    static void TutorialCompleted();
    static void LevelStarted(int level_id);
    static void LevelStarted(int level_id, const std::string& item);
    static void LevelCompleted(int level_id);
    static void LevelFailed(int level_id);
    static void LevelRestart(int level_id);
    static void LevelPartNStarted(int level_id, int number);
    static void LevelPartNFinished(int level_id, int number);
    static void UsedBooster(int level_id);
    static void InterstitialStarted(const std::string& placement);
    static void InterstitialComplete(const std::string& placement);
    static void RewardedStarted(const std::string& placement);
    static void RewardedComplete(const std::string& placement);
    static void BannerStarted();
    static void BannerCompleted();
    static void PurchaseSuccess();
    static void PurchaseInappSuccess();
    static void PurchaseSubscriptionSuccess();
    static void SubscriptionShow();
    static void ShopEntered();
    static void ItemSectionEntered(const std::string& sectionName);
    // The flag sets the cost text: true is sent as "rewarded", false as "currency".
    static void SkinTaken(const std::string& name, bool rewarded, const std::string& skin_type);
    static void ItemTaken(const std::string& name, bool rewarded);
    // The stage is appended to "level_" as it stands, so it must hold the full ending of the event
    // name.
    static void LevelStageComplete(const std::string& stage, int level_id, const std::string& item);
    static void BoxItemSelected(const std::string& item_name, const std::string& item_type);
    static void ItemLost(const std::string& item_name);

    // Goes out without properties, which a sink sees as nullptr and not as an empty list.
    static void SendEvent(const std::string& eventName);
    static void SendEvent(const std::string& eventName, const Props& eventProps);
};

}  // namespace Quillmoor::Scripts::Publishers
