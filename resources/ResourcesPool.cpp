/*
 * Hands out resources by reusing the first inactive one in the class-wide list, or by cloning the
 * template when none is free. A resource's _poolIndex is its position in _allResources, and the
 * same number is its member in the free set and decides its shelf, so entries are never removed
 * one by one. The kind table must have been filled by OnCreate before Get can succeed. The Note
 * functions and Forget then keep the free set in step as resources change state.
 */
#include "resources/ResourcesPool.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "resources/Resource.h"
#include "resources/ResourceData.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

// Falls back to the number for a value without a registered name, so log lines and object names
// can still be built.
std::string KindName(Enums::ResourceType type) {
    for (const auto& [name, value] : platform::EnumNames<Enums::ResourceType>())
        if (value == type) return name;
    return std::to_string(static_cast<int>(type));
}

}  // namespace

void ResourcesPool::Describe(platform::TypeBuilder<ResourcesPool>& t) {
    t.Field("_resourcePrefab", &ResourcesPool::_resourcePrefab).Field("_datas", &ResourcesPool::_datas);
}

void ResourcesPool::OnCreate() {
    Singleton::OnCreate();
    // A pool that did not become the singleton must not overwrite the table of the one that did.
    if (Instance() != this) return;
    // The table is static and may still hold pointers from an earlier pool.
    _resourceDatas.fill(nullptr);
    for (const ResourceData* data : _datas) {
        if (!data) {
            platform::Log::Errorf("ResourcesPool {}: an entry of _datas names no ResourceData", Name());
            continue;
        }
        const auto kind = static_cast<std::size_t>(data->Type());
        // A negative value turns into a huge std::size_t, so this one comparison rejects both ends
        // of the range.
        if (kind >= kKinds) continue;
        if (_resourceDatas[kind]) {
            platform::Log::Errorf("ResourcesPool {}: {} is given twice in _datas; the first is kept", Name(),
                                  KindName(data->Type()));
            continue;
        }
        _resourceDatas[kind] = data;
    }
}

const ResourceData* ResourcesPool::DataOf(Enums::ResourceType resourceType) {
    const auto kind = static_cast<std::size_t>(resourceType);
    return kind < kKinds ? _resourceDatas[kind] : nullptr;
}

Resource* ResourcesPool::Get(Enums::ResourceType resourceType) {
    // Checked before a resource is taken, so a kind without data leaves the pool unchanged.
    const ResourceData* data = DataOf(resourceType);
    if (!data) {
        platform::Log::Errorf("ResourcesPool has no ResourceData for {}", KindName(resourceType));
        return nullptr;
    }
    Resource* found = nullptr;
    std::size_t i = _free.NextFrom(_freeFrom);
    // Raises the lower bound to the first member found. With members 5 and 9 and a bound of 2, the
    // search gives 5 and the bound becomes 5; freeing 3 later lowers it again in NoteFree.
    if (i != IndexSet::npos) _freeFrom = i;
    for (; i != IndexSet::npos; i = _free.NextFrom(i + 1)) {
        Resource* candidate = _allResources[i].Get();
        if (!candidate) {
            _free.Erase(i);  // destroyed with its level: forgotten
            continue;
        }
        // A member that is still active is passed over but stays in the set.
        if (!candidate->GetObject().ActiveInHierarchy()) {
            found = candidate;
            break;
        }
    }
    if (found) {
        // One lying in an inactive heap leaves that heap's list: it belongs to one heap at most.
        if (found->_heap.Handle()) found->LeaveHeap();
        // Detached before activation, because under an inactive parent it would stay inactive in
        // the hierarchy.
        found->SetParent(nullptr);
        found->GetObject().SetActive(true);
    } else {
        ResourcesPool* pool = Instance();
        if (!pool) {
            platform::Log::Errorf("ResourcesPool.Get({}): there is no ResourcesPool", KindName(resourceType));
            return nullptr;
        }
        found = CreateResource(*pool, resourceType);
        if (!found) return nullptr;
    }
    found->Init(*data);
    return found;
}

platform::Transform& ResourcesPool::ShelfOf(int poolIndex) {
    if (poolIndex < 0) return GetTransform();
    // Index 35 gives 35 / 16 = 2, so it lies on Shelf_2, and _shelves grows to at least three
    // entries. Shelves skipped by the resize stay empty until an index of theirs is asked for.
    const auto shelf = static_cast<std::size_t>(poolIndex / kShelfSize);
    if (_shelves.size() <= shelf) _shelves.resize(shelf + 1);
    if (!_shelves[shelf]) {
        _shelves[shelf] = &GetObject().GetWorld().CreateObject(fmt::format("Shelf_{}", shelf), &GetTransform());
        // Its resources come and go all the time: their places are kept.
        _shelves[shelf]->GetTransform().ReserveChildren(kShelfSize);
    }
    return _shelves[shelf]->GetTransform();
}

Resource* ResourcesPool::CreateResource(ResourcesPool& pool, Enums::ResourceType resourceType) {
    // The position the new entry will take below. If cloning fails nothing is appended, and the
    // next attempt gets the same index.
    const int index = static_cast<int>(_allResources.size());
    platform::SceneObject* clone = pool._resourcePrefab.Instantiate(&pool.ShelfOf(index));
    if (!clone) return nullptr;
    Resource* resource = clone->GetComponent<Resource>();
    if (!resource) {
        platform::Log::Errorf("ResourcesPool {}: the template {} has no Resource on its root", pool.Name(),
                              pool._resourcePrefab.Path());
        // The clone already lies on a shelf, so it has to be removed by hand.
        clone->GetWorld().DestroyNow(*clone);
        return nullptr;
    }
    clone->SetName(fmt::format("{}_{}", KindName(resourceType), _counter));
    resource->_poolIndex = index;
    _allResources.emplace_back(resource);
    _counter += 1;
    // Handed out active even from a template saved inactive.
    clone->SetActive(true);
    // Under an inactive pool object the clone is inactive despite SetActive(true). It is entered
    // in the free set so that Get can find it.
    if (!clone->ActiveInHierarchy()) NoteFree(*resource);
    return resource;
}

// The index alone proves nothing: after ResetState an old resource may carry one that is out of
// range or belongs to a newer resource.
bool ResourcesPool::Owns(const Resource& resource) {
    const int i = resource._poolIndex;
    // The resource is alive: its entry is live and points at it exactly when it holds its handle.
    return i >= 0 && static_cast<std::size_t>(i) < _allResources.size() &&
           _allResources[static_cast<std::size_t>(i)].Handle() == resource.Handle();
}

void ResourcesPool::NoteInUse(const Resource& resource) {
    if (Owns(resource)) _free.Erase(static_cast<std::size_t>(resource._poolIndex));
}

void ResourcesPool::NoteFree(const Resource& resource) {
    if (!Owns(resource)) return;
    const auto i = static_cast<std::size_t>(resource._poolIndex);
    _free.Insert(i);
    _freeFrom = std::min(_freeFrom, i);
}

// Accepts an entry that already reads as empty, since the resource is being destroyed, but leaves
// the index alone when another live resource holds it.
void ResourcesPool::Forget(const Resource& resource) {
    const int i = resource._poolIndex;
    if (i < 0 || static_cast<std::size_t>(i) >= _allResources.size()) return;
    const Resource* held = _allResources[static_cast<std::size_t>(i)].Get();
    if (!held || held == &resource) _free.Erase(static_cast<std::size_t>(i));
}

// The list, the free set and its lower bound are cleared together, because the last two hold
// positions in the first.
void ResourcesPool::ResetState() {
    _resourceDatas.fill(nullptr);
    _allResources.clear();
    _counter = 0;
    _free.Clear();
    _freeFrom = 0;
}

CANDY_COMPONENT(ResourcesPool)
