/*
 * Mirrors the balance as text. OnCreate reads it directly; after that each OnValueChanged, heard
 * only while active, brings the new balance itself, so no amounts are summed here.
 */
#include "economy/MoneyView.h"

#include "economy/MoneyHandler.h"

#include <string>

CANDY_COMPONENT(MoneyView)

void MoneyView::OnCreate() {
    _currentMoneyView = MoneyHandler::MoneyData().Value();
    _addCoinSequence = platform::Tweens::Sequence();
    RefreshText();
}

void MoneyView::OnActivate() {
    _moneyChanged = Listen(MoneyHandler::OnValueChanged, [this](int value) { RefreshMoneyView(value); });
}

void MoneyView::OnDeactivate() { _moneyChanged.Disconnect(); }

void MoneyView::RefreshMoneyView(int value) {
    _currentMoneyView = value;
    // A punch still running is stopped first, or two sequences would drive the icon's scale at
    // once.
    _addCoinSequence.Kill(false);
    if (platform::SceneObject* icon = coinIcon.Get()) {
        platform::Transform& t = icon->GetTransform();
        // An interrupted punch may have left the icon enlarged.
        t.SetLocalScale(glm::vec3(1.0f));
        _addCoinSequence = platform::Tweens::Sequence()
                               .Append(platform::DoScale(t, 1.15f, 0.1f).SetEase(platform::Ease::OutQuint))
                               .Append(platform::DoScale(t, 1.0f, 0.3f));
    }
    RefreshText();
}

void MoneyView::RefreshText() {
    if (platform::Text* text = viewMoneyText.Get()) text->SetText(std::to_string(_currentMoneyView));
}
