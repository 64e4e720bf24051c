#pragma once
// A buildable pay point. Buyers queue at it; the one at the counter places its purchase
// (NeedToBuy) and waits until the hero, standing at the box, takes the price (TrySell). The box
// holds no money: the hero adds the revenue to the balance.

#include "resources/Requirement.h"
#include "stations/UpgradeableObject.h"

#include <memory>

class LiveQueue;

class CashBox : public UpgradeableObject {
public:
    CashBox();
    ~CashBox() override;

    /// A purchase has been placed and not yet paid for.
    bool IsWaiting() const { return _isWaiting; }
    void SetIsWaiting(bool waiting) { _isWaiting = waiting; }

    /// Places the purchase of the buyer at the counter, replacing any earlier one. The box keeps
    /// its own copy, so the purchase outlives the buyer; the copy shares the buyer's item list.
    void NeedToBuy(const Requirement& requirement);
    /// The price of the waiting purchase: true with `revenue` = its sell sum, once per purchase;
    /// false with 0 when none waits.
    bool TrySell(int& revenue);
    /// The purchase placed last (kept after the sale until the next one replaces it).
    const Requirement& PlacedRequirement() const { return _requirement; }

    LiveQueue& Queue() const { return *_liveQueue; }

    /// Authoring refresh: the build site takes the cost.
    void Apply();

    static void Describe(platform::TypeBuilder<CashBox>& t);

private:
    Requirement _requirement;
    std::unique_ptr<LiveQueue> _liveQueue;
    bool _isWaiting = false;
};
