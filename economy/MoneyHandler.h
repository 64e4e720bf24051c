#pragma once
// The player's money: one balance per process, kept as a saved integer under "MoneyDataKey".
// AddMoney and SubtractMoney change it in memory and announce it; only SaveMoneyData writes it
// to the preference store, and flushes the store: it is called after each sale and each build, whose
// progress a crash must not take.

#include "flow/base/DataValueSavable.h"
#include "platform/core/Event.h"

#include <memory>

class MoneyHandler {
public:
    MoneyHandler() = delete;

    /// Raised by AddMoney with the amount added.
    static platform::Event<int> OnValueAdded;
    /// Raised by SubtractMoney with the amount taken.
    static platform::Event<int> OnValueSubtracted;
    /// Raised after every change with the new balance.
    static platform::Event<int> OnValueChanged;

    /// The balance; read it with Value(). Made on first use and loaded on its first read.
    static IntDataValueSavable& MoneyData();

    /// Balance += `addedValue`; then OnValueAdded(addedValue), then OnValueChanged(balance).
    static void AddMoney(int addedValue);
    /// Balance -= `subtractValue`, with no floor (callers stop at 0); then
    /// OnValueSubtracted(subtractValue), then OnValueChanged(balance).
    static void SubtractMoney(int subtractValue);
    /// Writes the balance to the preference store and flushes the store (with what else is pending,
    /// such as the level of an object just built).
    static void SaveMoneyData();

    /// For tests: drops the balance held in memory, so the next use loads it from the current
    /// store again. Subscriptions stay; a reference from an earlier MoneyData() must not be used.
    static void ResetState();

private:
    static std::unique_ptr<IntDataValueSavable> moneyData;
};
