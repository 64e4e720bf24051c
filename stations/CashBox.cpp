/*
 * Holds one pending purchase: NeedToBuy stores it and raises the waiting flag, and TrySell lowers
 * the flag before reading the price, so a second call reports 0.
 */
#include "stations/CashBox.h"

#include "stations/Area.h"
#include "stations/LiveQueue.h"

CANDY_COMPONENT(CashBox)

CashBox::CashBox() : _liveQueue(std::make_unique<LiveQueue>()) {}

// Defaulted here, where LiveQueue is a complete type, because the unique_ptr has to delete it.
CashBox::~CashBox() = default;

void CashBox::Describe(platform::TypeBuilder<CashBox>& t) { t.Inherit<UpgradeableObject>(); }

void CashBox::NeedToBuy(const Requirement& requirement) {
    _requirement = requirement;
    _isWaiting = true;
}

bool CashBox::TrySell(int& revenue) {
    revenue = 0;
    if (!_isWaiting) return false;
    _isWaiting = false;
    revenue = _requirement.SellSum();
    return true;
}

void CashBox::Apply() {
    if (Area* area = BuildArea()) area->SetCount(_buildCost);
}
