#pragma once
// The level's registry of trays and cash boxes: buyers ask it which kinds are on offer, which
// trays hold a kind and where to pay. It also numbers the level's buildable objects for their
// saved state (authoring tools).
//
// Trays and cash boxes are gathered once, when the registry is created: those under its object
// that are active then, in hierarchy order. Unbuilt ones are registered too; the queries leave
// them out by their level.

#include "flow/base/Enums.h"
#include "flow/base/Singleton.h"
#include "platform/core/Object.h"

#include <vector>

class CashBox;
class ResourceData;
class ResourceTray;
class UpgradeableObject;

namespace platform {
class SceneObject;
template <class T>
class TypeBuilder;
}  // namespace platform

class FactoryProvider : public Singleton<FactoryProvider> {
public:
    /// What CheckObjectID logs before each ID it gives.
    static constexpr const char* kSetObjectIdPrefix = "Set objectID: ";

    // Each query reads the registered instance; with none they give an empty list or nullptr.
    /// Built trays in registry order; with `notEmpty`, only those holding something.
    static std::vector<ResourceTray*> GetActiveTrays(bool notEmpty);
    /// The same, limited to trays of `type`.
    static std::vector<ResourceTray*> GetActiveTrays(bool notEmpty, Enums::ResourceType type);
    /// One of GetActiveTrays(...) picked uniformly at random; nullptr when there is none.
    static ResourceTray* GetRandomTray(bool notEmpty);
    static ResourceTray* GetRandomTray(bool notEmpty, Enums::ResourceType type);
    /// The kinds of the built trays, stocked or not, each once, in registry order (trays without a
    /// kind are left out).
    static std::vector<const ResourceData*> GetDataList();
    /// Built cash boxes in registry order.
    static std::vector<CashBox*> GetActiveCashBoxes();
    /// One of GetActiveCashBoxes() picked uniformly at random; nullptr when there is none.
    static CashBox* GetRandomCashBox();

    // The ID tools, for authoring: they work on this object's tree, or on any list of buildable
    // objects given in hierarchy order (a level read by a command-line tool).
    /// Every buildable object on `root` and below it, inactive ones included, in hierarchy order.
    static std::vector<UpgradeableObject*> ObjectsUnder(const platform::SceneObject& root);
    /// Walks `objects` in order and gives each whose ID is 0 the highest ID of the list plus one,
    /// logging "Set objectID: <ID>". An ID shared by two objects is reported with a warning (they
    /// would share one saved level); when no ID is left above the highest, the object keeps 0 and
    /// an error names it. Returns how many IDs were given.
    static int CheckObjectID(const std::vector<UpgradeableObject*>& objects);
    /// Sets the ID of every object of `objects` to 0.
    static void ResetObjectID(const std::vector<UpgradeableObject*>& objects);
    /// CheckObjectID(ObjectsUnder(this object)).
    int CheckObjectID();
    /// ResetObjectID(ObjectsUnder(this object)).
    void ResetObjectID();

    static void Describe(platform::TypeBuilder<FactoryProvider>& t);

protected:
    void OnCreate() override;

private:
    template <class T>
    static std::vector<T*> Built(const std::vector<platform::Ref<T>>& registered);

    std::vector<platform::Ref<ResourceTray>> _trays;
    std::vector<platform::Ref<CashBox>> _cashBoxes;
};
