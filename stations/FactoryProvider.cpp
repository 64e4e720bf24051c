/*
 * Answers where buyers can shop and pay, and hands out the IDs of buildable objects. OnCreate
 * fills two lists of references once; the static queries then read them through the singleton
 * instance and filter by level at each call, so a station built later appears without registering
 * again. The narrower queries build on GetActiveTrays and GetActiveCashBoxes. The ID tools use
 * neither list: they work on whatever objects they are handed, inactive ones included.
 */
#include "stations/FactoryProvider.h"

#include "flow/base/WowTools.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "resources/ResourceData.h"
#include "stations/CashBox.h"
#include "stations/ResourceTray.h"
#include "stations/UpgradeableObject.h"

#include <algorithm>
#include <limits>
#include <map>
#include <string>

CANDY_COMPONENT(FactoryProvider)

void FactoryProvider::Describe(platform::TypeBuilder<FactoryProvider>& /*t*/) {}

namespace {

// The Ts on `object` and below it whose objects are active themselves, down from `object`, in
// hierarchy order. Read from the active flags rather than the hierarchy state, which a tree being
// created switches on from the root down, after this object's creation step.
template <class T>
void GatherActive(const platform::SceneObject& object, std::vector<platform::Ref<T>>& out) {
    // An inactive object cuts off its whole subtree: a station below it is not gathered even if
    // its own flag is on, nor is it picked up when the parent is switched on later.
    if (!object.ActiveSelf()) return;
    for (T* c : object.GetComponents<T>()) out.emplace_back(c);
    for (platform::Transform* child : object.GetTransform().Children()) GatherActive(child->Object(), out);
}

}  // namespace

void FactoryProvider::OnCreate() {
    Singleton<FactoryProvider>::OnCreate();
    // Emptied first, so that running the step again cannot register a station twice.
    _trays.clear();
    _cashBoxes.clear();
    GatherActive(GetObject(), _trays);
    GatherActive(GetObject(), _cashBoxes);
}

template <class T>
std::vector<T*> FactoryProvider::Built(const std::vector<platform::Ref<T>>& registered) {
    // The level is read anew for each query, and a reference whose station is gone is skipped. The
    // pointers returned are plain ones, meant for use at once rather than for keeping.
    std::vector<T*> built;
    for (const platform::Ref<T>& ref : registered)
        if (T* station = ref.Get(); station && station->CurrentLevel() > 0) built.push_back(station);
    return built;
}

std::vector<ResourceTray*> FactoryProvider::GetActiveTrays(bool notEmpty) {
    const FactoryProvider* provider = Instance();
    if (!provider) return {};
    std::vector<ResourceTray*> trays = Built(provider->_trays);
    if (notEmpty) std::erase_if(trays, [](const ResourceTray* t) { return t->ResourceCount() <= 0; });
    return trays;
}

std::vector<ResourceTray*> FactoryProvider::GetActiveTrays(bool notEmpty, Enums::ResourceType type) {
    std::vector<ResourceTray*> trays = GetActiveTrays(notEmpty);
    // A tray without resource data matches no type, so it drops out here although the unfiltered
    // query returns it.
    std::erase_if(trays, [type](const ResourceTray* t) {
        const ResourceData* data = t->TrayResource();
        return !data || data->Type() != type;
    });
    return trays;
}

ResourceTray* FactoryProvider::GetRandomTray(bool notEmpty) {
    return WowTools::GetRandomElement(GetActiveTrays(notEmpty));
}

ResourceTray* FactoryProvider::GetRandomTray(bool notEmpty, Enums::ResourceType type) {
    return WowTools::GetRandomElement(GetActiveTrays(notEmpty, type));
}

std::vector<const ResourceData*> FactoryProvider::GetDataList() {
    // Kinds are compared by pointer, so two data objects of the same type would be listed as two
    // kinds. The linear search keeps registry order, which a set of pointers would lose.
    std::vector<const ResourceData*> kinds;
    // A tray without a kind offers nothing a buyer could put on its list.
    for (const ResourceTray* tray : GetActiveTrays(false))
        if (const ResourceData* kind = tray->TrayResource();
            kind && std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            kinds.push_back(kind);
    return kinds;
}

std::vector<CashBox*> FactoryProvider::GetActiveCashBoxes() {
    const FactoryProvider* provider = Instance();
    return provider ? Built(provider->_cashBoxes) : std::vector<CashBox*>{};
}

CashBox* FactoryProvider::GetRandomCashBox() { return WowTools::GetRandomElement(GetActiveCashBoxes()); }

std::vector<UpgradeableObject*> FactoryProvider::ObjectsUnder(const platform::SceneObject& root) {
    return root.GetComponentsInChildren<UpgradeableObject>(true);
}

int FactoryProvider::CheckObjectID(const std::vector<UpgradeableObject*>& objects) {
    int given = 0;
    for (UpgradeableObject* object : objects) {
        // IDs already given are left alone, so a repeated run changes nothing once all are
        // numbered. For IDs 0, 5, 0 the first object gets 6 and the last 7, and the result is 2.
        if (object->ObjectID() != 0) continue;
        // The highest over the whole list, again for each object: it takes in the IDs just given.
        int highest = 0;
        for (const UpgradeableObject* other : objects) highest = std::max(highest, other->ObjectID());
        // Adding one to the largest int would overflow. The loop goes on, so each remaining object
        // without an ID is reported too.
        if (highest == std::numeric_limits<int>::max()) {
            platform::Log::Errorf("{}: no object ID is left above {}; the object keeps ID 0",
                                  object->GetObject().Path(), highest);
            continue;
        }
        object->SetObjectID(highest + 1);
        platform::Log::Info(kSetObjectIdPrefix + std::to_string(highest + 1));
        ++given;
    }
    // This second pass runs after the numbering and changes nothing. The map keeps the first owner
    // of an ID, so with three sharers the second and third are each reported against the first.
    std::map<int, const UpgradeableObject*> owners;
    for (const UpgradeableObject* object : objects) {
        // Objects still at 0 have no ID, so they are not sharers of one.
        if (object->ObjectID() == 0) continue;
        auto [first, inserted] = owners.emplace(object->ObjectID(), object);
        if (!inserted)
            platform::Log::Warningf("Object ID {} is given to both {} and {}; they share one saved level",
                                    object->ObjectID(), first->second->GetObject().Path(), object->GetObject().Path());
    }
    return given;
}

void FactoryProvider::ResetObjectID(const std::vector<UpgradeableObject*>& objects) {
    // A CheckObjectID run after this numbers the list from 1 in order. Objects may then carry
    // other IDs than before, and saved levels go by ID.
    for (UpgradeableObject* object : objects) object->SetObjectID(0);
}

int FactoryProvider::CheckObjectID() { return CheckObjectID(ObjectsUnder(GetObject())); }

void FactoryProvider::ResetObjectID() { ResetObjectID(ObjectsUnder(GetObject())); }
