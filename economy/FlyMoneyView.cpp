/*
 * Turns each amount announced by MoneyHandler into a batch of pooled coins and keeps a displayed
 * number that trails the balance. An addition goes through AnimatedFlyCoin, which splits it over
 * coins and starts their tweens; each finished flight calls LandCoin, which adds that coin's
 * share, and the final landing calls EndBatch. While the view is active, the number shown is the
 * balance minus the shares still in flight. Deactivation drops those shares, and the next
 * activation reads the balance afresh. Coins are addressed by index into _coinRecords and batches
 * by pointer, because the tween callbacks outlive the call that starts them.
 */
#include "economy/FlyMoneyView.h"

#include "economy/MoneyHandler.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/tween/Ease.h"
#include "services/haptics/MyVibration.h"

#include <algorithm>
#include <cmath>
#include <string>

CANDY_COMPONENT(FlyMoneyView)

namespace {
// One coin: placed at once, waits, grows while it flies, lands, shrinks.
constexpr float kCoinMinDelay = 0.1f;
constexpr float kCoinMaxDelay = 0.4f;
constexpr float kCoinGrowSeconds = 0.2f;
// Growth and flight share one delay, so a coin is full size 0.2 s into its flight and lands 0.7 to
// 1.0 s after it is placed.
constexpr float kCoinFlySeconds = 0.6f;
constexpr float kCoinShrinkSeconds = 0.2f;
// The end point's punch on each landing.
constexpr float kCoinPunchScale = 1.15f;
constexpr float kCoinPunchUpSeconds = 0.1f;
constexpr float kCoinPunchDownSeconds = 0.3f;

// The balance wraps around (MoneyHandler), so the number shown does too.
int CoinCounterPlus(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b)); }
// Signed overflow is undefined in C++ while unsigned arithmetic wraps, hence the casts:
// -2147483648 minus 1 shows 2147483647.
int CoinCounterMinus(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b)); }
}  // namespace

void FlyMoneyView::OnCreate() {
    // The template is tried once, here; CanFly later reads this stored result and rechecks only
    // the two scene references.
    _coinTemplateLoaded = coinPrefab.IsSet() && coinPrefab.Get();
    if (!CanFly())
        platform::Log::Errorf("{}: FlyMoneyView has no coinPrefab, spawnCoinParent or coinEndFlyPoint; no coins fly",
                              GetObject().Path());
    else
        for (int i = 0; i < maxSpawnCoinCount; ++i) SpawnCoin();

    if (!activateWithWindow) return;
    UI::CanvasGroupBased* window = canvasGroupBased.Get();
    if (!window) {
        platform::Log::Errorf("{}: FlyMoneyView follows a window but canvasGroupBased is not set", GetObject().Path());
        return;
    }
    // This connection is not kept for OnDeactivate to drop, unlike the money ones: the window's
    // event is what switches the inactive object on again.
    Listen(window->OnEnableAll, [this](bool value) { SetActive(value); });
    GetObject().SetActive(false);
}

void FlyMoneyView::OnActivate() {
    _currentMoneyViewValue = MoneyHandler::MoneyData().Value();
    RefreshMoneyViewText();
    // The event carries the amount, and the balance already includes it. With 100 shown, adding 30
    // and then spending 20 in mid-flight shows 80, and the landings bring it to 110, the new
    // balance.
    _moneyAdded = Listen(MoneyHandler::OnValueAdded, [this](int value) { AnimatedFlyCoin(value); });
    // Spending flies nothing, but the number follows it, so once the coins have landed it is the
    // balance again.
    _moneySubtracted = Listen(MoneyHandler::OnValueSubtracted,
                              [this](int value) { Show(CoinCounterMinus(_currentMoneyViewValue, value)); });
}

// EndBatch appends to _freeBatches only, so _batches does not change under the loop.
void FlyMoneyView::OnDeactivate() {
    _moneyAdded.Disconnect();
    _moneySubtracted.Disconnect();
    // The flights end here, unlanded: nothing calls back into a view that is off or gone.
    for (const std::unique_ptr<Batch>& batch : _batches)
        if (batch->flying) EndBatch(*batch);
}

// Coins are children of spawnCoinParent, which need not lie below this object, so they are
// destroyed explicitly.
void FlyMoneyView::OnDestroy() {
    for (Coin& coin : _coinRecords)
        if (platform::SceneObject* object = coin.object.Get()) GetObject().GetWorld().Destroy(*object);
}

void FlyMoneyView::SetActive(bool value) { GetObject().SetActive(value); }

void FlyMoneyView::AnimatedFlyCoin(int value) {
    // Zero would give a coin count of 0, which the split below divides by.
    if (value == 0) return;
    // Taking money away flies no coins: it shows at once, as a subtraction does.
    if (value < 0 || !CanFly()) return Show(CoinCounterPlus(_currentMoneyViewValue, value));

    Batch& batch = TakeBatch();
    // Real division, as the amount is split; doubles hold every int exactly.
    const double perCoin = std::max(minAddedMoneyValuePerCoin, 1);
    const int most = std::max(maxSpawnCoinCount, 1);
    // With 10 per coin and a cap of 15, 47 gives 5 coins: four of 9 and a last one of 11. 1000
    // hits the cap: fourteen coins of 66 and a last one of 76.
    batch.coinCount = static_cast<int>(std::min<double>(most, std::ceil(value / perCoin)));
    batch.defaultIncreaseValue = static_cast<int>(std::floor(static_cast<double>(value) / batch.coinCount));
    batch.lastIncreaseValue = value - batch.defaultIncreaseValue * (batch.coinCount - 1);
    batch.endFlySequence = {};
    batch.landed = 0;
    batch.flyCoinsTemp.clear();

    // Plain tweens with delays, no sequences: the scheduler keeps a sequence's item list per slot,
    // so a stream of new sequences keeps allocating.
    const glm::vec3 end = coinEndFlyPoint->GetTransform().Position();
    // The end position is read once per batch, so its coins head for where the icon was at the
    // start even if it moves.
    for (int index = 0; index < batch.coinCount; ++index) {
        const std::size_t coin = GetFlyCoin();
        // Taken only after GetFlyCoin, which may grow _coinRecords and move its elements. For the
        // same reason the callbacks below capture an object reference or an index, not this
        // record.
        Coin& record = _coinRecords[coin];
        platform::SceneObject& object = *record.object;
        platform::Transform& t = object.GetTransform();
        // A pooled coin rests at its parent's local origin, so this is the spawn point in world
        // space, to which the random offset is added.
        const glm::vec3 p = t.Position();
        batch.flyCoinsTemp.push_back(coin);
        object.SetActive(true);
        // Zero scale keeps the active coin unseen until its delay is over.
        t.SetLocalScale(glm::vec3(0.0f));
        t.SetLocalPosition(glm::vec3(0.0f));
        const float x = platform::Random::Range(randomSpawnXOffset.x, randomSpawnXOffset.y);
        const float y = platform::Random::Range(randomSpawnYOffset.x, randomSpawnYOffset.y);
        const glm::vec3 start{p.x + x, p.y + y, p.z};
        t.SetPosition(start);

        const float delay = platform::Random::Range(kCoinMinDelay, kCoinMaxDelay);
        record.grow = platform::DoScale(t, 1.0f, kCoinGrowSeconds).SetEase(platform::Ease::OutCirc).SetDelay(delay);
        // The view drives the move, so the coin's share lands even if the coin is destroyed.
        auto place = [coin = record.object, start, end](float k) {
            // InBack takes k below 0 at first, and the blend then extrapolates: at k = -0.1 the
            // coin sits a tenth of the distance behind its start.
            if (platform::SceneObject* o = coin.Get()) o->GetTransform().SetPosition(start * (1.0f - k) + end * k);
        };
        record.move = platform::DoFloat(0.0f, 1.0f, kCoinFlySeconds, std::move(place))
                          .SetTarget(GetObject())
                          .SetEase(platform::Ease::InBack)
                          .SetDelay(delay)
                          .OnComplete([this, &batch, index] { LandCoin(batch, index); });
    }
}

void FlyMoneyView::LandCoin(Batch& batch, int index) {
    Coin& coin = _coinRecords[batch.flyCoinsTemp[static_cast<std::size_t>(index)]];
    if (platform::SceneObject* object = coin.object.Get())
        coin.shrink = platform::DoScale(object->GetTransform(), 0.0f, kCoinShrinkSeconds)
                          .SetEase(platform::Ease::InCirc)
                          .OnComplete([object] { object->SetActive(false); });  // ends unrun if it is destroyed

    // Last by index, not by landing time: the random delays let coins land in any order, and the
    // sum is the same either way.
    const bool last = index == batch.coinCount - 1;
    Show(CoinCounterPlus(_currentMoneyViewValue, last ? batch.lastIncreaseValue : batch.defaultIncreaseValue));

    // Stops this batch's previous punch, which would otherwise set the scale together with the new
    // one.
    batch.endFlySequence.Kill();
    if (platform::SceneObject* endPoint = coinEndFlyPoint.Get()) {
        platform::Transform& t = endPoint->GetTransform();
        t.SetLocalScale(glm::vec3(1.0f));
        batch.endFlySequence.up =
            platform::DoScale(t, kCoinPunchScale, kCoinPunchUpSeconds).SetEase(platform::Ease::OutQuint);
        // The delay equals the length of the upward tween, so the two run one after the other
        // without a sequence.
        batch.endFlySequence.down = platform::DoScale(t, 1.0f, kCoinPunchDownSeconds).SetDelay(kCoinPunchUpSeconds);
    }
    Quillmoor::Scripts::MyVibration::Haptic(Quillmoor::Scripts::MyHapticTypes::LightImpact);

    // Counting landings, not testing the index, ends the batch only when no coin is still flying.
    if (++batch.landed == batch.coinCount) EndBatch(batch);
}

// Clearing `flying` keeps OnDeactivate from ending a finished batch again, which would put it on
// the free list twice.
void FlyMoneyView::EndBatch(Batch& batch) {
    for (std::size_t coin : batch.flyCoinsTemp) ReturnCoin(coin);
    batch.flyCoinsTemp.clear();
    batch.flying = false;
    _freeBatches.push_back(&batch);
}

FlyMoneyView::Batch& FlyMoneyView::TakeBatch() {
    if (_freeBatches.empty()) {
        // Each batch is allocated separately, so growing _batches leaves the references held by
        // flight callbacks valid.
        _batches.push_back(std::make_unique<Batch>());
        _freeBatches.push_back(_batches.back().get());
    }
    Batch& batch = *_freeBatches.back();
    _freeBatches.pop_back();
    batch.flying = true;
    return batch;
}

void FlyMoneyView::SpawnCoin() {
    platform::SceneObject* object = coinPrefab.Instantiate(&spawnCoinParent->GetTransform());
    if (!object) return;
    object->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    object->SetActive(false);
    // Records are never erased, so an index stays valid for the view's lifetime, even after its
    // coin is destroyed.
    _coinRecords.push_back({object, {}, {}, {}});
    _coins.push_back(_coinRecords.size() - 1);
}

std::size_t FlyMoneyView::GetFlyCoin() {
    for (;;) {
        if (_coins.empty()) SpawnCoin();
        const std::size_t coin = _coins.back();
        _coins.pop_back();
        if (_coinRecords[coin].object) return coin;
    }
}

void FlyMoneyView::ReturnCoin(std::size_t coin) {
    Coin& record = _coinRecords[coin];
    // A flight killed here does not call LandCoin, so its share is not added.
    record.grow.Kill(false);
    record.move.Kill(false);
    record.shrink.Kill(false);
    platform::SceneObject* object = record.object.Get();
    // A destroyed coin's index is not pushed back, which retires it from the pool.
    if (!object) return;
    object->SetActive(false);
    object->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    _coins.push_back(coin);
}

void FlyMoneyView::Show(int value) {
    _currentMoneyViewValue = value;
    RefreshMoneyViewText();
}

void FlyMoneyView::RefreshMoneyViewText() {
    if (platform::Text* text = viewMoneyText.Get()) text->SetText(std::to_string(_currentMoneyViewValue));
}
