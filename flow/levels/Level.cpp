/*
 * Applies a level's authored unlock plan when play begins. OnStart only announces that the level
 * exists, and nothing in the plan happens until StartGameProcess() is called. That call activates
 * the objects open from the start, ties dependent objects to the main objects that unlock them,
 * then begins collecting the products of built machines. The order matters, because the later
 * passes test which objects are already active.
 */
#include "flow/levels/Level.h"

#include "platform/core/Log.h"
#include "resources/ResourceData.h"
#include "stations/Area.h"
#include "stations/Machine.h"
#include "stations/UpgradeableObject.h"

#include <algorithm>

CANDY_COMPONENT(Level)

void UpgradeItem::Describe(platform::TypeBuilder<UpgradeItem>& t) {
    t.Field("Level", &UpgradeItem::Level)
        .Field("MainObject", &UpgradeItem::MainObject)
        .Field("DependentObjects", &UpgradeItem::DependentObjects);
}

void Upgrade::Describe(platform::TypeBuilder<Upgrade>& t) {
    t.Field("UpgradeOnStart", &Upgrade::UpgradeOnStart).Field("UpgradeItems", &Upgrade::UpgradeItems);
}

void Level::Describe(platform::TypeBuilder<Level>& t) {
    t.Field("_clientCollider", &Level::_clientCollider)
        .Field("_upgrade", &Level::_upgrade)
        .Field("_allMachines", &Level::_allMachines)
        .Field("_allResourceDatas", &Level::_allResourceDatas);
}

void Level::OnStart() { OnLevelLoaded.Raise(); }

void Level::StartGameProcess() {
    _levelStarted = true;
    for (auto& object : _upgrade.UpgradeOnStart)
        if (UpgradeableObject* o = object.Get()) o->Activate();
    for (std::size_t i = 0; i < _upgrade.UpgradeItems.size(); ++i) {
        const UpgradeItem& item = _upgrade.UpgradeItems[i];
        UpgradeableObject* main = item.MainObject.Get();
        // An item without a main object has nothing to unlock its dependents, so it is skipped;
        // the warning appears only when it lists dependents, since an empty item loses nothing.
        if (!main) {
            if (!item.DependentObjects.empty())
                platform::Log::Warningf("{}: unlock plan item {} has no main object; its objects stay closed",
                                        GetObject().Name(), i);
            continue;
        }
        for (auto& dependent : item.DependentObjects) {
            UpgradeableObject* d = dependent.Get();
            if (!d) continue;
            d->SetDependentObject(item.Level, *main);
            // The site stays shut until the main object gets there.
            if (!d->IsActive() && main->CurrentLevel() != item.Level)
                if (Area* site = d->BuildArea()) site->Deactivate();
        }
    }
    for (auto& ref : _allMachines) {
        Machine* machine = ref.Get();
        if (!machine) continue;
        // Null products are left out, and the search keeps each product once even when two
        // machines make the same one or one machine is upgraded repeatedly.
        const auto record = [this, machine] {
            const ResourceData* product = machine->ResultResource();
            if (product &&
                std::find(_allResourceDatas.begin(), _allResourceDatas.end(), product) == _allResourceDatas.end())
                _allResourceDatas.push_back(product);
        };
        // Machines built in an earlier run are on offer from the start.
        if (machine->IsActive()) record();
        Listen(machine->OnUpgrade, record);
    }
}
