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

namespace platform {
template <class T>
class TypeBuilder;
}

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

    /// Gives every buildable object under this one whose ID is 0 the highest ID there plus one, in
    /// hierarchy order (inactive ones included), logging each.
    void CheckObjectID();
    /// Sets the ID of every buildable object under this one to 0, inactive ones included.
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
