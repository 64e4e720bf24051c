#include "resources/Resource.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "resources/Heap.h"
#include "resources/ResourceData.h"
#include "resources/ResourceFlights.h"
#include "resources/ResourcesPool.h"

#include <algorithm>
#include <utility>

void Resource::Describe(platform::TypeBuilder<Resource>& t) {
    t.Field("_renderer", &Resource::_renderer)
        .Field("_meshFilter", &Resource::_meshFilter)
        .Field("_modelTransform", &Resource::_modelTransform)
        .Field("_flySpeed", &Resource::_flySpeed, platform::FieldRule::Positive);
}

void Resource::Init(const ResourceData& data) {
    _data = &data;
    if (platform::MeshFilter* filter = _meshFilter.Get()) filter->SetMesh(data.ResourceMesh());
}

Enums::ResourceType Resource::Type() const { return _data ? _data->Type() : Enums::ResourceType::Money; }

glm::vec3 Resource::Bounds() const {
    const platform::MeshRenderer* renderer = _renderer.Get();
    return renderer ? renderer->Bounds().Size() : glm::vec3(0.0f);
}

platform::Transform* Resource::ModelTransform() const {
    platform::SceneObject* model = _modelTransform.Get();
    return model ? &model->GetTransform() : nullptr;
}

bool Resource::IsMoving() const { return _flightSlot >= 0 || _move.IsActive(); }

void Resource::FlyTo(Heap& heap) {
    StopMotion();
    heap.ReceiveResource(*this);
    const glm::vec3 goal = heap.GetTransform().Position();
    _flightEnd = FlightEnd::Heap;
    _flightHeap = &heap;
    Launch(goal, false, 0.0f, heap.ResourceSize());
}

void Resource::FlyTo(glm::vec3 goalPos, FlightFinished finished) {
    StopMotion();
    const platform::Transform* model = ModelTransform();
    const glm::vec3 size = model ? model->LocalScale() : glm::vec3(1.0f);
    _flightEnd = FlightEnd::Callback;
    _flightFinished = std::move(finished);
    Launch(goalPos, false, 0.0f, size);
}

void Resource::FlyToParabolic(Heap& heap) {
    StopMotion();
    heap.ReceiveResource(*this);
    _flightEnd = FlightEnd::Heap;
    _flightHeap = &heap;
    Launch(heap.GetTransform().Position(), true, heap.ParabolaHeight(), glm::vec3(1.0f));
}

bool Resource::Launch(glm::vec3 goal, bool arched, float height, glm::vec3 goalSize) {
    SetParent(nullptr);
    if (!IsActiveAndEnabled()) {
        platform::Log::Warningf("Resource {} is not active: its flight does not start", Name());
        StopMotion();  // nobody may wait for it
        return false;
    }
    ResourceFlights::Flight flight;
    flight.resource = this;
    flight.self = &GetTransform();
    flight.start = flight.self->Position();
    flight.goal = goal;
    flight.speed = _flySpeed;
    if (arched) {
        flight.shape = ResourceFlights::Shape::Arched;
        flight.peak = flight.start.y + height;
    } else {
        // A model already at the goal size stays as it is: the flight need not touch it.
        platform::SceneObject* model = _modelTransform.Get();
        if (model && model->GetTransform().LocalScale() != goalSize) {
            flight.model = &model->GetTransform();
            flight.modelHandle = model->Handle();
            flight.startSize = flight.model->LocalScale();
            flight.goalSize = goalSize;
        }
    }
    _flightSlot = GetObject().GetWorld().System<ResourceFlights>().Start(flight);
    return true;
}

void Resource::FlightEnded() {
    // Cleared first: a handler may send the resource on its next flight at once.
    _flightSlot = -1;
    const FlightEnd end = std::exchange(_flightEnd, FlightEnd::None);
    if (end == FlightEnd::Callback) {
        FlightFinished finished = std::move(_flightFinished);
        _flightFinished = nullptr;
        if (finished) finished(*this);
        return;
    }
    const platform::Ref<Heap> heap = std::exchange(_flightHeap, {});
    RaiseArrived();
    // The heap it flew to is gone: nothing will ever take it, so it goes back to the pool.
    if (!heap && !IsMoving() && !GetTransform().Parent()) Destroy();
}

void Resource::MoveTo(platform::Transform& startPos, platform::Transform& endPos, float duration,
                      bool /*enableTrigger*/, MoveFinished finished) {
    StopMotion();
    SetParent(nullptr);
    platform::Transform& self = GetTransform();
    self.SetPosition(startPos.Position());
    self.SetRotation(startPos.Rotation());
    _moveFinished = std::move(finished);
    _move = platform::DoMove(self, endPos.Position(), duration).SetEase(platform::Ease::Linear).OnComplete([this] {
        _move = {};
        MoveFinished done = std::move(_moveFinished);
        _moveFinished = nullptr;
        if (done) done(*this, false);
    });
}

void Resource::GoTo(Heap& heap) {
    StopMotion();
    heap.ReceiveResource(*this);
    RaiseArrived();
}

void Resource::AwaitedBy(Heap& heap) { _awaitedBy.push_back({&heap, ++_announcements}); }

bool Resource::StopAwaiting(Heap& heap) {
    for (std::size_t i = 0; i < _awaitedBy.size(); ++i) {
        if (_awaitedBy[i].heap.Get() != &heap) continue;
        _awaitedBy.erase(_awaitedBy.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    return false;
}

void Resource::RaiseArrived() {
    const std::uint32_t last = _announcements;
    Arrived.Raise(*this);
    // A heap placing it may send it on at once to a heap announced now: that one waits.
    while (!_awaitedBy.empty() && _awaitedBy.front().serial <= last) {
        Heap* heap = _awaitedBy.front().heap.Get();
        _awaitedBy.erase(_awaitedBy.begin());
        if (heap && !heap->IsDestroyed()) heap->Place(*this, true);
    }
}

void Resource::StopMotion() {
    if (_flightSlot >= 0) {
        if (auto* flights = GetObject().GetWorld().FindSystem<ResourceFlights>()) flights->Stop(_flightSlot);
        _flightSlot = -1;
    }
    _flightEnd = FlightEnd::None;
    _flightFinished = nullptr;
    _flightHeap.Reset();
    // It will not come: the heaps waiting for it stop counting it.
    for (const Awaiting& waiting : _awaitedBy)
        if (Heap* heap = waiting.heap.Get()) heap->CancelArrival();
    _awaitedBy.clear();
    if (_move.IsActive()) _move.Kill(false);
    _move = {};
    _moveFinished = nullptr;
}

Heap* Resource::LyingIn() const { return _heap.Get(); }

void Resource::LeaveHeap(bool quietly) {
    if (Heap* heap = std::exchange(_heap, {}).Get(); heap && !heap->IsDestroyed()) heap->Forget(*this, quietly);
}

void Resource::Destroy() {
    StopMotion();
    LeaveHeap();
    StopAllRoutines();
    ResourcesPool* pool = ResourcesPool::Instance();
    SetParent(pool ? &pool->ShelfOf(_poolIndex) : nullptr);
    GetObject().SetActive(false);
    if (platform::Transform* model = ModelTransform()) model->SetLocalScale(glm::vec3(1.0f));
}

namespace {

// The local pose of `t` is the identity, as numbers (a negative zero counts as zero).
[[gnu::noinline]] bool IsIdentityPose(const platform::Transform& t) {
    const glm::vec3 p = t.LocalPosition(), s = t.LocalScale();
    const glm::quat q = t.LocalRotation();
    return (p.x == 0.0f) & (p.y == 0.0f) & (p.z == 0.0f) & (q.x == 0.0f) & (q.y == 0.0f) & (q.z == 0.0f) &
           (q.w == 1.0f) & (s.x == 1.0f) & (s.y == 1.0f) & (s.z == 1.0f);
}

// Whether the world transform of `t` (nullptr: the world itself) is the identity. The bitwise
// test settles the usual case; only a pose with a negative zero in it gets compared as numbers.
bool IsIdentityChain(const platform::Transform* t) {
    for (; t; t = t->Parent())
        if (!t->HasExactIdentityPose() && !IsIdentityPose(*t)) return false;
    return true;
}

}  // namespace

void Resource::SetParent(platform::Transform* parent) {
    platform::Transform& self = GetTransform();
    // Between parents whose world transform is the identity (the pool's shelves, the scene root)
    // the local pose is the world pose, and keeping it needs no conversion.
    const bool plain = IsIdentityChain(self.Parent()) && IsIdentityChain(parent);
    self.SetParent(parent, !plain);
}

void Resource::SettleIn(platform::Transform& parent) {
    platform::Transform& self = GetTransform();
    const glm::vec3 scale = self.LossyScale();
    self.SetParent(&parent, false);
    const glm::vec3 parentScale = parent.LossyScale();
    self.SetLocalScale({parentScale.x != 0.0f ? scale.x / parentScale.x : 0.0f,
                        parentScale.y != 0.0f ? scale.y / parentScale.y : 0.0f,
                        parentScale.z != 0.0f ? scale.z / parentScale.z : 0.0f});
}

void Resource::SetLocalPosition(glm::vec3 position) { GetTransform().SetLocalPosition(position); }

void Resource::SetLocalEulers(glm::vec3 eulers) {
    // No turn is the identity, exactly what the conversion gives, without its sines and cosines.
    if (eulers == glm::vec3(0.0f))
        GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    else
        GetTransform().SetLocalEulerAngles(eulers);
}

void Resource::OnActivate() { ResourcesPool::NoteInUse(*this); }

void Resource::OnDeactivate() {
    // A flight cut off by deactivation never lands.
    StopMotion();
    ResourcesPool::NoteFree(*this);
}

void Resource::OnDestroy() {
    LeaveHeap(true);
    ResourcesPool::Forget(*this);
}

CANDY_COMPONENT(Resource)
