#pragma once
// The animated money counter. Every addition to the balance is spent as a handful of coin pictures
// that pop up around a start point and fly into the counter's coin icon; the number rises coin by
// coin as they land, and each landing punches the icon and asks for a light haptic tap. The
// balance itself has already changed: this view shows it late, and shows spending at once, so the
// number is the balance again once the coins have landed. Coins are pooled and reused, and
// the batches in flight come from a pool of their own, so a steady stream of additions allocates
// nothing once the pools have grown to it.

#include "platform/canvas/Text.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Template.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tween.h"
#include "ui/windows/CanvasGroupBased.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <memory>
#include <vector>

class FlyMoneyView : public platform::Component {
public:
    /// Shows the number.
    platform::Ref<platform::Text> viewMoneyText;
    /// The counter's coin icon: where coins fly to, and what punches when one lands.
    platform::Ref<platform::SceneObject> coinEndFlyPoint;
    /// One coin picture.
    platform::TemplateRef coinPrefab;
    /// Holds every coin; coins start around its origin.
    platform::Ref<platform::SceneObject> spawnCoinParent;
    /// Shown and hidden together with `canvasGroupBased`: inactive from creation until the
    /// window's first OnEnableAll(true).
    bool activateWithWindow = false;
    platform::Ref<UI::CanvasGroupBased> canvasGroupBased;
    /// Coins made at creation, and the most coins one addition flies.
    int maxSpawnCoinCount = 15;
    /// Money per coin before the cap applies.
    int minAddedMoneyValuePerCoin = 10;
    /// (min, max) of the random start offset from the spawn point, world units (screen pixels on a
    /// screen-space canvas).
    glm::vec2 randomSpawnXOffset{-100.0f, 100.0f};
    glm::vec2 randomSpawnYOffset{-100.0f, 100.0f};

    /// The number shown.
    int CurrentMoneyViewValue() const { return _currentMoneyViewValue; }
    /// Coins resting in the pool (inactive, at the spawn point).
    std::size_t IdleCoinCount() const { return _coins.size(); }

    static void Describe(platform::TypeBuilder<FlyMoneyView>& t) {
        using platform::FieldRule;
        t.Field("viewMoneyText", &FlyMoneyView::viewMoneyText)
            .Field("coinEndFlyPoint", &FlyMoneyView::coinEndFlyPoint)
            .Field("coinPrefab", &FlyMoneyView::coinPrefab)
            .Field("spawnCoinParent", &FlyMoneyView::spawnCoinParent)
            .Field("activateWithWindow", &FlyMoneyView::activateWithWindow)
            .Field("canvasGroupBased", &FlyMoneyView::canvasGroupBased)
            .Field("maxSpawnCoinCount", &FlyMoneyView::maxSpawnCoinCount, FieldRule::Positive)
            .Field("minAddedMoneyValuePerCoin", &FlyMoneyView::minAddedMoneyValuePerCoin, FieldRule::Positive)
            .Field("randomSpawnXOffset", &FlyMoneyView::randomSpawnXOffset)
            .Field("randomSpawnYOffset", &FlyMoneyView::randomSpawnYOffset);
    }

protected:
    /// Fills the pool; with `activateWithWindow`, starts following the window and deactivates the
    /// view's object. Missing coin parts are logged; without them the view shows additions at once.
    void OnCreate() override;
    /// Shows the balance and follows its changes from now on: additions fly as coins,
    /// subtractions show at once.
    void OnActivate() override;
    /// Stops following the balance and ends the flights: their coins go back to the pool unlanded,
    /// and the number catches up when the view is active again.
    void OnDeactivate() override;
    /// Destroys the coins with the view.
    void OnDestroy() override;

private:
    struct Coin {
        platform::Ref<platform::SceneObject> object;
        /// Its flight, and its scale-down after landing. All end when the coin goes back to the
        /// pool, so a stale scale-down never hides the coin in a later flight.
        platform::Tween grow, move, shrink;
    };
    /// A punch of the end point: up, then down once up is done.
    struct Punch {
        platform::Tween up, down;
        void Kill() const {
            up.Kill(false);
            down.Kill(false);
        }
    };
    /// The coins of one addition.
    struct Batch {
        int coinCount = 0;
        int defaultIncreaseValue = 0;
        /// The last coin carries the remainder, so the coins add up to the amount.
        int lastIncreaseValue = 0;
        /// Indices into _coinRecords, by coin index.
        std::vector<std::size_t> flyCoinsTemp;
        /// This batch's punch of the end point.
        Punch endFlySequence;
        /// Coins landed; the batch ends when the last has.
        int landed = 0;
        bool flying = false;
    };

    /// The coin template loaded and the spawn and end points still there.
    bool CanFly() const { return _coinTemplateLoaded && spawnCoinParent && coinEndFlyPoint; }
    /// Follows the window's OnEnableAll.
    void SetActive(bool value);
    /// Flies a positive `value` as coins; a negative one shows at once.
    void AnimatedFlyCoin(int value);
    void LandCoin(Batch& batch, int index);
    /// Puts every coin of `batch` back in the pool and frees the record.
    void EndBatch(Batch& batch);
    Batch& TakeBatch();
    /// A new coin, inactive at the spawn point, pushed on the pool.
    void SpawnCoin();
    /// An idle coin, made first if the pool is empty; a coin destroyed from outside is dropped.
    std::size_t GetFlyCoin();
    void ReturnCoin(std::size_t coin);
    /// Shows `value` from now on.
    void Show(int value);
    /// The text becomes the number in plain decimal digits.
    void RefreshMoneyViewText();

    std::vector<Coin> _coinRecords;
    /// Idle coins (indices into _coinRecords), a stack.
    std::vector<std::size_t> _coins;
    std::vector<std::unique_ptr<Batch>> _batches;
    std::vector<Batch*> _freeBatches;
    int _currentMoneyViewValue = 0;
    bool _coinTemplateLoaded = false;
    platform::Connection _moneyAdded;
    platform::Connection _moneySubtracted;
};
