#pragma once
// The one container of goods: a character's stack, a field's pile, a machine's input or output, a
// tray's shelf, a build site's payment, a cash box's money, the trash bin.
//
// A heap counts twice: GoalCount() is every resource announced to it (ReceiveResource, when a
// flight here starts) less those taken out; RealCount() is those that have landed and lie in it,
// bottom first. Between operations GoalCount() - RealCount() is the number still flying here. It
// never refuses a resource: whoever starts a transfer checks the capacity. Landed resources are
// children of the heap's object, laid out by GetNewResourcePosition/-Rotation: the base heap
// stacks them in one column on its origin, each on top of the one before.

#include "flow/base/Enums.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

#include <glm/glm.hpp>

#include <span>
#include <vector>

class Bubble;
class Requirement;
class Resource;
class ResourceData;

namespace platform {
class Collider;
}

class Heap : public platform::Component {
public:
    /// A resource of that kind has landed and been placed.
    platform::Event<Enums::ResourceType> Added;
    /// A resource of that kind has been taken out (Money once when the heap was cleared).
    platform::Event<Enums::ResourceType> Removed;

    /// Announces a resource about to fly (or move) here: counted in GoalCount() from now, placed
    /// when its Arrived is raised (right after the resource's own Arrived listeners).
    void ReceiveResource(Resource& resource);
    /// The resource has arrived: place and count it, then raise Added.
    void ProcessResourceArrived(Resource& resource);

    /// Takes the top resource; false with nullptr when the heap is empty. The resource stays where
    /// it is, a child of this heap's object, until the caller moves it.
    bool GetResource(Resource*& resource);
    /// Takes the highest resource of `type`; the ones above it move down to close the gap.
    bool GetResource(Enums::ResourceType type, Resource*& resource);
    /// Takes the lowest resource whose kind is one of `types`; the ones above it move down.
    bool GetResource(std::span<const Enums::ResourceType> types, Resource*& resource);
    /// Landed resources of `type` (flying ones are not counted).
    int GetCount(Enums::ResourceType type) const;
    /// Returns every landed resource to the pool and raises Removed(Money) once. Resources still
    /// flying here land later and are counted as usual.
    void Clear();

    /// Changes the capacity and shows it on the bubble.
    void SetMax(int max);
    /// Preferred kind and capacity; the bubble is rebuilt for that kind.
    void SetResource(const ResourceData* resource, int maxCount);
    /// Shows a requirement on the bubble and makes its total the capacity.
    void SetData(const Requirement& requirement);
    /// Shows the preferred kind on the bubble and keeps it up to date with every landing and
    /// removal. Done on creation when the heap has a bubble.
    void InitBubble();
    /// Authoring-time refreshes of the bubble.
    void Apply();
    void ApplyToAll(const ResourceData* trayResource, int maxResourceCount);

    float ActionDelay() const { return _actionDelay; }
    int GoalCount() const { return _goalCount; }
    int RealCount() const { return _realCount; }
    int MaxCount() const { return _maxCount; }
    glm::vec3 ResourceSize() const { return _resourceSize; }
    const ResourceData* PreferredResource() const { return _preferredResource; }
    bool Fillable() const { return _fillable; }
    float ParabolaHeight() const { return _parabolaHeight; }
    int Residual() const { return _maxCount - _realCount; }
    bool IsGoalEmpty() const { return _goalCount == 0; }
    bool IsRealEmpty() const { return _realCount == 0; }
    bool IsRealFull() const { return _realCount >= _maxCount; }
    bool FilledUp() const { return _realCount == _maxCount; }

    /// The landed resources, bottom first.
    const std::vector<Resource*>& Resources() const { return _resources; }
    /// Height of the next free slot of the column: the sum of the landed resources' heights.
    float LastY() const { return _lastY; }
    /// List position of the resource most recently taken by kind.
    int RemovedResourceIndex() const { return _removedResourceIndex; }
    platform::Collider* Trigger() const { return _trigger.Get(); }
    Bubble* GetBubble() const { return _bubble.Get(); }

    static void Describe(platform::TypeBuilder<Heap>& t);

protected:
    /// Local rotation (Euler degrees) and position of a resource that has just landed; RealCount()
    /// and Resources() already include it.
    virtual glm::vec3 GetNewResourceRotation(Resource& resource);
    virtual glm::vec3 GetNewResourcePosition(Resource& resource);

    void OnCreate() override;

private:
    void ReserveMax();
    friend class Resource;

    /// A resource announced here will not come (its flight was stopped): it is no longer counted.
    void CancelArrival() { _goalCount -= 1; }
    /// Places and counts a resource that has arrived; `announced`: counted as coming already.
    void Place(Resource& resource, bool announced);
    /// A resource lying here left without being taken (handed out by the pool from an inactive
    /// heap, returned to the pool, or destroyed): it is no longer listed or counted. Removed is
    /// raised unless `quietly` (a resource destroyed with its level raises nothing on the way).
    void Forget(Resource& resource, bool quietly);
    bool TakeAt(std::size_t position, Resource*& resource);
    void RefreshBubble(Enums::ResourceType kind);

    bool _fillable = false;
    platform::Ref<platform::Collider> _trigger;
    platform::Ref<Bubble> _bubble;
    int _goalCount = 0;
    int _realCount = 0;
    int _maxCount = 10;
    float _parabolaHeight = 0.0f;
    float _actionDelay = 1.0f;
    glm::vec3 _resourceSize{1.0f};
    const ResourceData* _preferredResource = nullptr;
    std::vector<Resource*> _resources;
    float _lastY = 0.0f;
    int _removedResourceIndex = 0;

    platform::ScopedConnection _bubbleAdded;
    platform::ScopedConnection _bubbleRemoved;
};
