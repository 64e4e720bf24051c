/*
 * Follows the payment into a heap and acts when it is full. OnStart connects to the heap's Added
 * event; each arrival refreshes the label, then tests the heap. Area answers a full heap by
 * raising OnCleared, UpgradeArea by running its actions and hiding its object. The heap and the
 * bubble may both be absent: without a heap a site is never cleared and owes 0.
 */
#include "stations/Area.h"

#include "resources/Heap.h"
#include "stations/UpgradeBubble.h"
#include "stations/UpgradeData.h"
#include "stations/UpgradeableObject.h"

CANDY_COMPONENT(Area)
CANDY_COMPONENT(UpgradeArea)
CANDY_ENUM_NAMES(UpgradeArea::ClearedAction, {"HeroUpgrade", UpgradeArea::ClearedAction::HeroUpgrade})

platform::Event<> Area::OnHeroUpgrade;

void Area::Describe(platform::TypeBuilder<Area>& t) {
    t.Inherit<BaseObject>()
        .Field("_heap", &Area::_heap)
        .Field("_bubble", &Area::_bubble)
        .Field("_actionDelay", &Area::_actionDelay, platform::FieldRule::NonNegative);
}

void UpgradeArea::Describe(platform::TypeBuilder<UpgradeArea>& t) {
    t.Inherit<Area>()
        .Field("_clearedEvent", &UpgradeArea::_clearedEvent)
        .Field("_upgradeData", &UpgradeArea::_upgradeData);
}

bool Area::IsCleared() const {
    const ::Heap* heap = _heap.Get();
    return heap && heap->RealCount() >= heap->MaxCount();
}

int Area::Residual() const {
    const ::Heap* heap = _heap.Get();
    return heap ? heap->MaxCount() - heap->RealCount() : 0;
}

void Area::SetBubbleText(int amount) {
    if (UpgradeBubble* bubble = _bubble.Get()) bubble->SetText(std::to_string(amount));
}

void Area::SetCount(int count) {
    _buildCost = count;
    if (::Heap* heap = _heap.Get()) heap->SetMax(count);
    // Comes after SetMax because Residual reads the heap's maximum: with 4 landed and a count of
    // 10, the label shows 6.
    SetBubbleText(Residual());
}

void Area::SetData(const std::string& image, const std::string& header, const std::string& icon,
                   std::optional<std::string> text) {
    // Only a missing text is replaced by the cost; an empty string is passed on as given.
    if (!text) text = std::to_string(_buildCost);
    if (UpgradeBubble* bubble = _bubble.Get()) bubble->SetData(image, header, icon, text);
}

void Area::OnStart() {
    // The call is virtual, so UpgradeArea's override runs through this same connection.
    if (::Heap* heap = _heap.Get()) Listen(heap->Added, [this](Enums::ResourceType type) { ProcessHeapAdded(type); });
}

void Area::ProcessHeapAdded(Enums::ResourceType /*type*/) {
    SetBubbleText(Residual());
    if (IsCleared()) OnCleared.Raise();
}

void Area::ProcessDependentUpdated() {
    UpgradeableObject* main = DependentObject.Get();
    // The level must match exactly; an upgrade to another level leaves the site waiting.
    if (!main || main->CurrentLevel() != DependentLevelToOpen) return;
    StopWaitingForDependency();
    Activate();
}

void UpgradeArea::ProcessHeapAdded(Enums::ResourceType /*type*/) {
    SetBubbleText(Residual());
    const ::Heap* heap = _heap.Get();
    if (!heap || !heap->IsRealFull()) return;
    for (ClearedAction action : _clearedEvent) {
        switch (action) {
            case ClearedAction::HeroUpgrade:
                HeroUpgrade();
                break;
        }
    }
    GetObject().SetActive(false);
}

void UpgradeArea::OnStart() {
    // Stands before the early return so that a site without upgrade data still listens to its
    // heap.
    Area::OnStart();
    if (!_upgradeData) return;
    if (UpgradeBubble* bubble = _bubble.Get())
        bubble->SetData(_upgradeData->Image(), _upgradeData->Header(), {}, std::to_string(Residual()));
}

void UpgradeArea::Apply() {
    const std::string image = _upgradeData ? _upgradeData->Image() : std::string();
    const std::string header = _upgradeData ? _upgradeData->Header() : std::string();
    // Shows the full cost, where OnStart shows what is left to pay.
    if (UpgradeBubble* bubble = _bubble.Get()) bubble->SetData(image, header, {}, std::to_string(_buildCost));
}
