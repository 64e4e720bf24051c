/*
 * Keeps the list of landed resources, the two counts and the column height in step as resources
 * land and leave. A transfer announces itself through ReceiveResource and ends in Place; resources
 * leave through the GetResource forms, Forget or Clear. Added and Removed drive the bubble, which
 * is refreshed by recounting the list, so the list must be changed before either event is raised.
 */
#include "resources/Heap.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "resources/Bubble.h"
#include "resources/Requirement.h"
#include "resources/Resource.h"
#include "resources/ResourceData.h"

#include <algorithm>
#include <utility>

void Heap::Describe(platform::TypeBuilder<Heap>& t) {
    t.Field("_fillable", &Heap::_fillable)
        .Field("_trigger", &Heap::_trigger)
        .Field("_bubble", &Heap::_bubble)
        .Field("_maxCount", &Heap::_maxCount)
        .Field("_parabolaHeight", &Heap::_parabolaHeight)
        .Field("_actionDelay", &Heap::_actionDelay, platform::FieldRule::NonNegative)
        .Field("_resourceSize", &Heap::_resourceSize)
        .Field("_preferredResource", &Heap::_preferredResource);
}

// Storage is reserved whether or not there is a bubble.
void Heap::OnCreate() {
    ReserveMax();
    if (_bubble) InitBubble();
}

void Heap::InitBubble() {
    Bubble* bubble = _bubble.Get();
    if (!bubble) return;
    if (_preferredResource) bubble->SetData(_preferredResource, _maxCount);
    // Subscribed even without a preferred kind, since SetData can fill the bubble with other kinds
    // later.
    auto refresh = [this](Enums::ResourceType kind) { RefreshBubble(kind); };
    _bubbleAdded = Added.Subscribe(refresh);
    _bubbleRemoved = Removed.Subscribe(refresh);
}

void Heap::RefreshBubble(Enums::ResourceType kind) {
    if (Bubble* bubble = _bubble.Get()) bubble->SetCurrent(kind, GetCount(kind));
}

void Heap::ReceiveResource(Resource& resource) {
    resource.AwaitedBy(*this);
    _goalCount += 1;
}

// StopAwaiting runs first and tells Place whether this arrival was already counted in _goalCount.
void Heap::ProcessResourceArrived(Resource& resource) { Place(resource, resource.StopAwaiting(*this)); }

void Heap::Place(Resource& resource, bool announced) {
    if (!announced) _goalCount += 1;  // landed without notice: counted in both
    _realCount += 1;
    _resources.push_back(&resource);
    resource._heap = this;
    resource.SettleIn(GetTransform());
    // Both hooks run after the count and list include the resource but before _lastY grows, so the
    // base column gets the bottom of the free slot. Two resources of height 0.5 land at 0 and 0.5,
    // leaving _lastY at 1.
    resource.SetLocalEulers(GetNewResourceRotation(resource));
    resource.SetLocalPosition(GetNewResourcePosition(resource));
    // Taken out again, it gives back what it added now: its size is not measured twice.
    resource._heapHeight = resource.Bounds().y;
    _lastY += resource._heapHeight;
    Added.Raise(resource.Type());
}

glm::vec3 Heap::GetNewResourceRotation(Resource& /*resource*/) { return glm::vec3(0.0f); }

glm::vec3 Heap::GetNewResourcePosition(Resource& /*resource*/) { return {0.0f, _lastY, 0.0f}; }

// Nothing lies above the last entry, so no other resource has to move, and _removedResourceIndex
// keeps its value.
bool Heap::GetResource(Resource*& resource) {
    resource = nullptr;
    if (_realCount == 0 || _resources.empty()) return false;
    resource = _resources.back();
    _resources.pop_back();
    resource->_heap = nullptr;
    // Uses the height recorded on landing, so _lastY drops by exactly what this resource added.
    _lastY -= resource->_heapHeight;
    _goalCount -= 1;
    _realCount -= 1;
    Removed.Raise(resource->Type());
    return true;
}

// The position must be a valid index; both callers pass one found by their own search. Taking the
// bottom of three resources of height 1 moves the others from 1 and 2 to 0 and 1, and _lastY falls
// from 3 to 2.
bool Heap::TakeAt(std::size_t position, Resource*& resource) {
    resource = _resources[position];
    _removedResourceIndex = static_cast<int>(position);
    const float height = resource->_heapHeight;
    // The column closes the gap: everything above moves down by the taken one's height.
    for (std::size_t i = position + 1; i < _resources.size(); ++i) {
        platform::Transform& above = _resources[i]->GetTransform();
        above.SetPosition(above.Position() - glm::vec3(0.0f, height, 0.0f));
    }
    _resources.erase(_resources.begin() + static_cast<std::ptrdiff_t>(position));
    resource->_heap = nullptr;
    Removed.Raise(resource->Type());
    _lastY -= height;
    _goalCount -= 1;
    _realCount -= 1;
    return true;
}

bool Heap::GetResource(Enums::ResourceType type, Resource*& resource) {
    resource = nullptr;
    if (_realCount == 0) return false;
    // The test compares before decrementing, so the unsigned index covers size - 1 down to 0 and
    // an empty list is skipped.
    for (std::size_t i = _resources.size(); i-- > 0;)
        if (_resources[i]->Type() == type) return TakeAt(i, resource);
    return false;
}

bool Heap::GetResource(std::span<const Enums::ResourceType> types, Resource*& resource) {
    resource = nullptr;
    if (_realCount == 0) return false;
    // Position in the heap decides, not the order of `types`: the lowest match wins whichever kind
    // it is.
    for (std::size_t i = 0; i < _resources.size(); ++i)
        if (std::find(types.begin(), types.end(), _resources[i]->Type()) != types.end()) return TakeAt(i, resource);
    return false;
}

int Heap::GetCount(Enums::ResourceType type) const {
    int count = 0;
    for (const Resource* r : _resources) count += r->Type() == type;
    return count;
}

void Heap::Forget(Resource& resource, bool quietly) {
    const auto it = std::find(_resources.begin(), _resources.end(), &resource);
    // A resource not listed here changes no count, so a repeated call has no effect.
    if (it == _resources.end()) return;
    _resources.erase(it);
    resource._heap = nullptr;
    _lastY -= resource._heapHeight;
    _goalCount -= 1;
    _realCount -= 1;
    if (!quietly) Removed.Raise(resource.Type());
}

void Heap::Clear() {
    // Taken out of the list first: Destroy() would otherwise ask this heap to forget each one.
    std::vector<Resource*> landed = std::move(_resources);
    // A moved-from vector has an unspecified state; clearing makes it surely empty before Destroy
    // runs.
    _resources.clear();
    for (Resource* r : landed) {
        r->_heap = nullptr;
        r->Destroy();
    }
    landed.clear();
    _resources = std::move(landed);  // keeps the storage
    // Flights still under way stay counted: they land later like any other.
    _goalCount -= _realCount;
    // Zeroed only after the subtraction above has used it: with 5 announced and 3 landed,
    // _goalCount becomes 2, the flights still coming.
    _realCount = 0;
    _lastY = 0.0f;
    Removed.Raise(Enums::ResourceType::Money);
}

void Heap::SetMax(int max) {
    _maxCount = max;
    ReserveMax();
    if (Bubble* bubble = _bubble.Get()) {
        // The maximum goes first because setting it does not redraw; the SetCurrent that follows
        // writes the text with both numbers.
        bubble->SetMax(_preferredResource, _maxCount);
        bubble->SetCurrent(_preferredResource, _realCount);
    }
}

void Heap::SetResource(const ResourceData* resource, int maxCount) {
    _preferredResource = resource;
    _maxCount = maxCount;
    ReserveMax();
    Bubble* bubble = _bubble.Get();
    // With a null resource the bubble keeps what it showed, while the capacity still changes.
    if (bubble && _preferredResource) bubble->SetData(resource, maxCount);
}

void Heap::SetData(const Requirement& requirement) {
    // A heap without a bubble still takes the requirement's total as its capacity.
    if (Bubble* bubble = _bubble.Get()) bubble->SetData(requirement);
    // _preferredResource is left alone, so a later SetMax still addresses that kind on the bubble.
    _maxCount = requirement.SumMax();
    ReserveMax();
}

void Heap::ReserveMax() {
    // Room for a full heap up front, in the list and among the object's children (where landed
    // resources lie): filling it up to its capacity never allocates.
    if (_maxCount <= 0) return;
    _resources.reserve(static_cast<std::size_t>(_maxCount));
    platform::Transform& self = GetTransform();
    // Children that are not landed resources need room too: with 4 children, 3 of them landed, and
    // a capacity of 10, space for 11 is reserved. The min keeps the unsigned subtraction from
    // wrapping when the list is longer than the child count.
    const std::size_t others = static_cast<std::size_t>(self.ChildCount()) -
                               std::min(static_cast<std::size_t>(self.ChildCount()), _resources.size());
    self.ReserveChildren(others + static_cast<std::size_t>(_maxCount));
}

void Heap::Apply() {
    if (Bubble* bubble = _bubble.Get()) bubble->ApplyToAll(_preferredResource, _maxCount);
}

// Previews the given kind and maximum without changing the heap's own preferred resource or
// capacity.
void Heap::ApplyToAll(const ResourceData* trayResource, int maxResourceCount) {
    if (Bubble* bubble = _bubble.Get()) bubble->ApplyToAll(trayResource, maxResourceCount);
}

CANDY_COMPONENT(Heap)
