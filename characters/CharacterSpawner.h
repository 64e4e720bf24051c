#pragma once
// Brings the characters into a level: at its start the hero, handed the joystick input; then a
// buyer every few seconds at a random entry point, while fewer than _maxBuyerCount are alive.
//
//   SpawnBuyerCor: with the cap reached, check again next frame; else pause a whole number of
//   seconds in [_spawnInterval.min, _spawnInterval.max) and create one buyer.
//
// A buyer counts from its creation until Buyer::OnSelfDestroy reports its visit over. Buyers are
// pooled: one whose visit ended comes back switched off (TakeBack) and is switched on again, as a
// new buyer, before the template is instantiated once more. The hero and the buyers, pooled ones
// included, are children of _charactersParent and end with it.

#include "characters/IntRange.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Template.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineHandle.h"
#include "platform/core/SceneObject.h"

#include <vector>

class Buyer;
class Character;

class CharacterSpawner : public platform::Component {
public:
    // Read-only views, for tools and tests.
    Character* Hero() const { return _hero.Get(); }
    /// Buyers alive, in creation order.
    std::vector<Buyer*> Buyers() const;
    /// Length of the pause now running or last run, seconds.
    float SpawnTime() const { return _spawnTime; }
    /// Buyers waiting in the pool to come again.
    int PooledCount() const;
    int MaxBuyerCount() const { return _maxBuyerCount; }

    /// A buyer of this spawner whose visit ended, reset and switched off, joins the pool.
    void TakeBack(Buyer& buyer);

    static void Describe(platform::TypeBuilder<CharacterSpawner>& t);

protected:
    void OnStart() override;

private:
    void SpawnHero();
    /// Makes the new hero ready to play: its own set-up and the joystick's target.
    void InitHero(Character& hero);
    /// One buyer at a random entry point; false when the buyer template gives no Buyer.
    bool SpawnBuyer();
    void OnSelfDestroy(Buyer* buyer);
    platform::Routine SpawnBuyerCor();

    platform::TemplateRef _heroPrefab;
    platform::TemplateRef _buyerPrefab;
    platform::Ref<platform::SceneObject> _charactersParent;
    platform::Ref<platform::SceneObject> _heroSpawnPosition;
    std::vector<platform::Ref<platform::SceneObject>> _buyerSpawnPositions;
    int _maxBuyerCount = 6;
    IntRange _spawnInterval{2, 5};
    float _spawnTime = 0.0f;

    platform::Ref<Character> _hero;
    std::vector<platform::Ref<Buyer>> _buyers;
    std::vector<platform::Ref<Buyer>> _pool;
    platform::RoutineHandle _spawnBuyerCor;
};
