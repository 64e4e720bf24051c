#include "characters/GuideArrow.h"

#include "characters/Arrow.h"
#include "characters/Hero.h"
#include "economy/MoneyHandler.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "resources/Heap.h"
#include "stations/Area.h"
#include "stations/CommonTrigger.h"
#include "stations/FactoryProvider.h"

CANDY_COMPONENT(GuideArrow)

int GuideArrow::StillToPay(const Area& site) {
    const Heap* heap = site.Heap();
    return heap ? heap->MaxCount() - heap->GoalCount() : 0;
}

Area* GuideArrow::PickGoal(const std::vector<platform::Ref<Area>>& sites, int balance) {
    Area* best = nullptr;
    int bestCost = 0;
    for (const platform::Ref<Area>& ref : sites) {
        Area* site = ref.Get();
        if (!site || !site->IsActiveAndEnabled() || !site->Heap() || site->IsCleared()) continue;
        const int cost = StillToPay(*site);
        if (cost > balance) continue;
        if (!best || cost < bestCost) {
            best = site;
            bestCost = cost;
        }
    }
    return best;
}

void GuideArrow::OnAfterUpdate() {
    Arrow* arrow = _arrow.Get();
    if (!arrow) return;
    FactoryProvider* level = FactoryProvider::Instance();
    if (!level || level != _level.Get()) {
        _level = level;
        _sites.clear();
        if (level)
            for (Area* site : level->GetObject().GetComponentsInChildren<Area>(true)) _sites.emplace_back(site);
        _hero.Reset();
        Retarget(nullptr);
        if (!level) return;
    }
    Area* goal = PickGoal(_sites, MoneyHandler::MoneyData().Value());
    // Looked for only when there is somewhere to go: the search walks the scenes.
    if (goal && !_hero) _hero = platform::World::Current().FindObjectOfType<Hero>();
    if (!_hero) goal = nullptr;
    // With no goal, Retarget lets go of one that went away with its site.
    if (!goal || goal != _goal.Get()) Retarget(goal);
    // Standing in the goal already (chosen there, or the trigger showed the arrow when something
    // else left): the hero has arrived.
    if (goal && arrow->Shown() && HeroIsAt(*goal)) arrow->DeActivate();
}

void GuideArrow::OnDeactivate() { Retarget(nullptr); }

void GuideArrow::Retarget(Area* goal) {
    Arrow* arrow = _arrow.Get();
    Hero* hero = _hero.Get();
    if (!goal || !hero) goal = nullptr;
    _goal = goal;
    if (!arrow) return;
    if (!goal) {
        // The old goal may be gone with its level: the arrow still shows until released.
        if (arrow->Shown() || arrow->Client()) arrow->Release();
        return;
    }
    CommonTrigger* trigger = goal->GetComponent<CommonTrigger>();
    if (!trigger) trigger = goal->GetObject().AddComponent<CommonTrigger>();
    arrow->Init(hero->GetTransform(), *trigger);
}

bool GuideArrow::HeroIsAt(const Area& site) const {
    const Hero* hero = _hero.Get();
    const auto* volume = site.GetComponent<platform::Collider>();
    const auto* body = hero ? hero->GetComponent<platform::Collider>() : nullptr;
    if (!volume || !body) return false;
    glm::vec3 a0, a1, b0, b1;
    volume->WorldBounds(a0, a1);
    body->WorldBounds(b0, b1);
    return a0.x <= b1.x && b0.x <= a1.x && a0.z <= b1.z && b0.z <= a1.z;
}
