#pragma once
// The simple money counter: shows the balance and punches its coin icon on every change. It
// follows the balance only while enabled; while disabled it keeps showing the last number.

#include "platform/canvas/Text.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tween.h"

class MoneyView : public platform::Component {
public:
    /// Shows the number.
    platform::Ref<platform::Text> viewMoneyText;
    /// The coin picture beside the number; its scale is punched on change.
    platform::Ref<platform::SceneObject> coinIcon;

    /// Shows `value` and restarts the punch from scale 1: up to 1.15 over 0.1 s (out-quint), back
    /// to 1 over 0.3 s (default easing).
    void RefreshMoneyView(int value);

    /// The number shown.
    int CurrentMoneyView() const { return _currentMoneyView; }

    static void Describe(platform::TypeBuilder<MoneyView>& t) {
        t.Field("viewMoneyText", &MoneyView::viewMoneyText).Field("coinIcon", &MoneyView::coinIcon);
    }

protected:
    /// Shows the balance once.
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    /// The text becomes the number in plain decimal digits.
    void RefreshText();

    int _currentMoneyView = 0;
    platform::Sequence _addCoinSequence;
    platform::Connection _moneyChanged;
};
