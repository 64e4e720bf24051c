/*
 * Keeps the balance in one lazily made savable integer and tells listeners about each change. Both
 * mutators store the new balance first, then raise the specific event, then the general one, so a
 * listener that reads MoneyData() already sees the result.
 */
#include "economy/MoneyHandler.h"

#include "platform/device/Prefs.h"

platform::Event<int> MoneyHandler::OnValueAdded;
platform::Event<int> MoneyHandler::OnValueSubtracted;
platform::Event<int> MoneyHandler::OnValueChanged;
std::unique_ptr<IntDataValueSavable> MoneyHandler::moneyData;

namespace {
constexpr const char* kMoneySaveKey = "MoneyDataKey";

// 32-bit two's complement arithmetic, wrapping instead of overflowing.
int WrappingAdd(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b)); }
int WrappingSubtract(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b)); }
}  // namespace

IntDataValueSavable& MoneyHandler::MoneyData() {
    if (!moneyData) moneyData = std::make_unique<IntDataValueSavable>(kMoneySaveKey);
    return *moneyData;
}

void MoneyHandler::AddMoney(int addedValue) {
    IntDataValueSavable& money = MoneyData();
    money.SetValue(WrappingAdd(money.Value(), addedValue));
    OnValueAdded.Raise(addedValue);
    // The balance is read again here, so a change made by an OnValueAdded listener is included.
    OnValueChanged.Raise(money.Value());
}

void MoneyHandler::SubtractMoney(int subtractValue) {
    IntDataValueSavable& money = MoneyData();
    money.SetValue(WrappingSubtract(money.Value(), subtractValue));
    OnValueSubtracted.Raise(subtractValue);
    OnValueChanged.Raise(money.Value());
}

void MoneyHandler::SaveMoneyData() {
    MoneyData().Save();
    // Flushing comes second, so that the balance handed over by the line above is part of what
    // gets written.
    platform::Prefs::Current().Save();
}

void MoneyHandler::ResetState() { moneyData.reset(); }
