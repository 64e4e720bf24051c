/*
 * Places the hero, then runs a routine that keeps sending buyers in, reusing pooled ones before
 * instantiating more. _buyers lists those on a visit and _pool those waiting; both hold Refs that
 * go null when a buyer is destroyed, so code reading them skips or prunes dead entries. A visit's
 * end arrives in two calls: the OnSelfDestroy event takes the buyer off _buyers, which frees a
 * place under the cap, and TakeBack makes it available for reuse.
 */
#include "characters/CharacterSpawner.h"

#include "characters/Hero.h"
#include "characters/TouchInput.h"

#include "characters/Buyer.h"
#include "characters/Character.h"
#include "flow/base/WowTools.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

#include <algorithm>

CANDY_COMPONENT(CharacterSpawner)

void CharacterSpawner::Describe(platform::TypeBuilder<CharacterSpawner>& t) {
    t.Field("_heroPrefab", &CharacterSpawner::_heroPrefab)
        .Field("_buyerPrefab", &CharacterSpawner::_buyerPrefab)
        .Field("_charactersParent", &CharacterSpawner::_charactersParent)
        .Field("_heroSpawnPosition", &CharacterSpawner::_heroSpawnPosition)
        .Field("_buyerSpawnPositions", &CharacterSpawner::_buyerSpawnPositions)
        .Field("_maxBuyerCount", &CharacterSpawner::_maxBuyerCount, platform::FieldRule::NonNegative)
        .Field("_spawnInterval", &CharacterSpawner::_spawnInterval);
}

// Dead Refs can stay in _buyers until the next prune, so they are filtered out here rather than
// returned as null.
std::vector<Buyer*> CharacterSpawner::Buyers() const {
    std::vector<Buyer*> alive;
    for (const platform::Ref<Buyer>& buyer : _buyers)
        if (Buyer* b = buyer.Get()) alive.push_back(b);
    return alive;
}

int CharacterSpawner::PooledCount() const {
    return static_cast<int>(
        std::count_if(_pool.begin(), _pool.end(), [](const auto& b) { return static_cast<bool>(b); }));
}

// Leaves _buyers alone and does not look for duplicates, so a buyer must be handed back once per
// visit.
void CharacterSpawner::TakeBack(Buyer& buyer) { _pool.emplace_back(&buyer); }

void CharacterSpawner::OnStart() {
    if (!_charactersParent)
        platform::Log::Errorf("{}: CharacterSpawner has no _charactersParent; the characters go under the spawner",
                              GetObject().Path());
    // Comes before the buyer checks below, so a level with no entry points or buyer template still
    // gets its hero.
    SpawnHero();
    // The cast to an unsigned size relies on the NonNegative rule in Describe.
    _buyers.reserve(static_cast<std::size_t>(_maxBuyerCount));
    _pool.reserve(static_cast<std::size_t>(_maxBuyerCount));
    Listen(Buyer::OnSelfDestroy, [this](Buyer* buyer) { OnSelfDestroy(buyer); });
    // One live entry point is enough; an empty list gives false too, which keeps SpawnBuyer from
    // drawing out of an empty list.
    const bool anyEntry = std::any_of(_buyerSpawnPositions.begin(), _buyerSpawnPositions.end(),
                                      [](const auto& point) { return static_cast<bool>(point); });
    if (!anyEntry) {
        platform::Log::Errorf("{}: CharacterSpawner has no _buyerSpawnPositions; no buyer comes", GetObject().Path());
        return;
    }
    if (!_buyerPrefab.IsSet()) {
        platform::Log::Errorf("{}: CharacterSpawner has no _buyerPrefab; no buyer comes", GetObject().Path());
        return;
    }
    _spawnBuyerCor = StartRoutine(SpawnBuyerCor());
}

void CharacterSpawner::SpawnHero() {
    if (!_heroPrefab.IsSet()) {
        platform::Log::Errorf("{}: CharacterSpawner has no _heroPrefab; the level has no hero", GetObject().Path());
        return;
    }
    platform::SceneObject* parent = _charactersParent ? _charactersParent.Get() : &GetObject();
    platform::SceneObject* object = _heroPrefab.Instantiate(&parent->GetTransform());
    if (!object) return;  // the template's error is logged
    // Without a spawn position the hero stays where the template put it.
    if (const platform::SceneObject* spawn = _heroSpawnPosition.Get())
        object->GetTransform().SetPosition(spawn->GetTransform().Position());
    Character* hero = object->GetComponent<Character>();
    if (!hero) {
        platform::Log::Errorf("{}: the hero template {} has no character on its root", GetObject().Path(),
                              _heroPrefab.Path());
        return;
    }
    _hero = hero;
    InitHero(*hero);
}

void CharacterSpawner::InitHero(Character& character) {
    // The global qualifier is needed because the member function Hero() hides the class name in
    // this scope.
    auto* hero = dynamic_cast<::Hero*>(&character);
    if (!hero) return;  // a stand-in
    hero->Init();
    TouchInput::SetTarget(hero);
}

platform::Routine CharacterSpawner::SpawnBuyerCor() {
    while (true) {
        // Buyers destroyed without reporting the end of their visit are dropped first, so they
        // don't hold a place under the cap.
        std::erase_if(_buyers, [](const platform::Ref<Buyer>& buyer) { return !buyer; });
        if (static_cast<int>(_buyers.size()) >= _maxBuyerCount) {
            co_await platform::NextFrame{};
            continue;
        }
        // The cap need not be tested again after the pause: this routine alone adds buyers, so
        // meanwhile the count can only fall.
        _spawnTime = static_cast<float>(platform::Random::Range(_spawnInterval.min, _spawnInterval.max));
        co_await platform::WaitForSeconds(_spawnTime);
        // A template that fails once ends the routine for good, instead of logging the same error
        // after every pause.
        if (!SpawnBuyer()) co_return;
    }
}

bool CharacterSpawner::SpawnBuyer() {
    platform::SceneObject* parent = _charactersParent ? _charactersParent.Get() : &GetObject();
    platform::SceneObject* enter = WowTools::GetRandomElement(_buyerSpawnPositions).Get();
    if (!enter) return true;  // that entry point is gone; the next pause draws again
    Buyer* buyer = nullptr;
    // Dead entries are discarded until a live buyer turns up or the pool is empty. With a live A
    // below a destroyed B, B is popped and dropped, then A is used.
    while (!buyer && !_pool.empty()) {
        buyer = _pool.back().Get();
        _pool.pop_back();
    }
    if (buyer) {
        // Entry and position are set while the buyer is still switched off, so code run by its
        // activation finds them in place.
        buyer->SetEnterPos(&enter->GetTransform());
        buyer->GetTransform().SetPosition(enter->GetTransform().Position());
        buyer->GetObject().SetActive(true);
        _buyers.emplace_back(buyer);
        return true;
    }
    platform::SceneObject* object = _buyerPrefab.Instantiate(&parent->GetTransform());
    if (!object) return false;  // the template's error is logged
    buyer = object->GetComponent<Buyer>();
    if (!buyer) {
        platform::Log::Errorf("{}: the buyer template {} has no Buyer on its root; no buyer comes", GetObject().Path(),
                              _buyerPrefab.Path());
        // Otherwise the useless object would remain in the scene under the parent.
        platform::World::Current().Destroy(*object);
        return false;
    }
    buyer->SetOwner(this);
    buyer->SetEnterPos(&enter->GetTransform());
    object->GetTransform().SetPosition(enter->GetTransform().Position());
    _buyers.emplace_back(buyer);
    return true;
}

void CharacterSpawner::OnSelfDestroy(Buyer* buyer) {
    // A buyer that is not in the list changes nothing.
    std::erase_if(_buyers, [buyer](const platform::Ref<Buyer>& b) { return !b || b.Get() == buyer; });
}
