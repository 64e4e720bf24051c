#pragma once
// A build site: the hero pays coins into its heap; the arrival that fills the heap reports the
// site cleared, and its object builds itself. UpgradeArea upgrades the hero instead.

#include "flow/base/Enums.h"
#include "platform/core/Event.h"
#include "stations/BaseObject.h"

#include <optional>
#include <string>
#include <vector>

class Heap;
class UpgradeBubble;
class UpgradeData;

class Area : public BaseObject {
public:
    /// Raised by every arrival that finds the heap at or above its maximum.
    platform::Event<> OnCleared;
    /// Raised by HeroUpgrade(); the hero listens.
    static platform::Event<> OnHeroUpgrade;

    float ActionDelay() const { return _actionDelay; }
    ::Heap* Heap() const { return _heap.Get(); }
    UpgradeBubble* Bubble() const { return _bubble.Get(); }
    /// The heap holds at least its maximum (a cost of 0 is cleared at once).
    bool IsCleared() const;
    /// What is left to pay: the heap's maximum less what has landed.
    int Residual() const;

    /// The cost becomes `count`, the heap's maximum too; the label shows what is left.
    void SetCount(int count);
    /// The label's pictures (sprite names, empty for none) and text (the cost when none).
    void SetData(const std::string& image, const std::string& header = {}, const std::string& icon = {},
                 std::optional<std::string> text = std::nullopt);
    virtual void ProcessHeapAdded(Enums::ResourceType type);
    void Activate() { GetObject().SetActive(true); }
    void Deactivate() { GetObject().SetActive(false); }
    /// Opens this site once DependentObject has reached DependentLevelToOpen.
    void ProcessDependentUpdated() override;
    static void HeroUpgrade() { OnHeroUpgrade.Raise(); }

    static void Describe(platform::TypeBuilder<Area>& t);

protected:
    void OnStart() override;
    void SetBubbleText(int amount);

    platform::Ref<::Heap> _heap;
    platform::Ref<UpgradeBubble> _bubble;
    float _actionDelay = 1.0f;
};

class UpgradeArea : public Area {
public:
    /// What level data can bind to a site's filling.
    enum class ClearedAction { HeroUpgrade = 0 };

    /// When the heap is full: runs the bound actions, then hides the site (no OnCleared).
    void ProcessHeapAdded(Enums::ResourceType type) override;
    /// The label shows the upgrade's pictures and the cost.
    void Apply();
    const UpgradeData* Data() const { return _upgradeData; }

protected:
    /// A site nested in a level cannot have had Apply run on it, so its label is filled here.
    void OnStart() override;

public:
    static void Describe(platform::TypeBuilder<UpgradeArea>& t);

private:
    std::vector<ClearedAction> _clearedEvent;
    const UpgradeData* _upgradeData = nullptr;
};
