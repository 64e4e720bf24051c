#pragma once
// The one pool of resources of a game scene. Resources are never freed while the scene lives: a
// resource is free when its object is not active in the hierarchy (deactivated by
// Resource::Destroy(), or lying in a heap whose object is inactive), and Get hands out the first
// free one in creation order, making a new one only when none is free.
//
// The free ones are kept in an IndexSet by creation order, updated from the resources' own
// activation hooks, so Get finds the first without walking the others. Resources lie under the
// pool object on shelves ("Shelf_0", "Shelf_1", ...) of kShelfSize by creation order, so taking
// one out of the hierarchy looks through a few siblings, not through every free resource.

#include "flow/base/Enums.h"
#include "flow/base/Singleton.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Template.h"
#include "platform/core/Object.h"
#include "resources/IndexSet.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

class Resource;
class ResourceData;

namespace platform {
class SceneObject;
class Transform;
}  // namespace platform

class ResourcesPool : public Singleton<ResourcesPool> {
public:
    /// An initialised, active resource of `type`: the first free one in creation order, detached
    /// from its parent and activated, or else a new clone of the template under the pool object
    /// (on its shelf), named "<Kind>_<counter>". nullptr, with an error logged, when there is no pool or the pool
    /// has no data for the kind.
    static Resource* Get(Enums::ResourceType resourceType);

    /// The data the pool holds for a kind, or nullptr.
    static const ResourceData* DataOf(Enums::ResourceType resourceType);
    /// Every resource ever created, in creation order (destroyed ones read as empty).
    static const std::vector<platform::Ref<Resource>>& AllResources() { return _allResources; }
    /// Number of resources created.
    static int Counter() { return _counter; }
    /// Forgets the class-wide state, as a new process has it (tests).
    static void ResetState();

    static void Describe(platform::TypeBuilder<ResourcesPool>& t);

protected:
    /// Registers the pool, then fills the class-wide kind → data map from _datas.
    void OnCreate() override;

private:
    friend class Resource;
    static constexpr int kShelfSize = 16;
    static constexpr std::size_t kKinds = static_cast<std::size_t>(Enums::ResourceType::SoftCaramel) + 1;

    // Told by each resource the pool made when it becomes active, inactive or destroyed.
    static void NoteInUse(const Resource& resource);
    static void NoteFree(const Resource& resource);
    static void Forget(const Resource& resource);
    static bool Owns(const Resource& resource);
    /// Where a free resource of the pool lies: the shelf for its creation index (the pool object
    /// itself for one the pool did not make).
    platform::Transform& ShelfOf(int poolIndex);
    static Resource* CreateResource(ResourcesPool& pool, Enums::ResourceType resourceType);

    platform::TemplateRef _resourcePrefab;
    std::vector<const ResourceData*> _datas;
    std::vector<platform::Ref<platform::SceneObject>> _shelves;

    static inline std::array<const ResourceData*, kKinds> _resourceDatas{};
    static inline std::vector<platform::Ref<Resource>> _allResources;
    static inline int _counter = 0;
    // Creation indices of the resources that may be free: every free one, and those whose
    // component alone was switched off (skipped by Get).
    static inline IndexSet _free;
    // No member of _free lies below it: Get's search starts there, not at the first word.
    static inline std::size_t _freeFrom = 0;
};
