#include "resources/Resource.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "resources/Heap.h"
#include "resources/ResourceData.h"
#include "resources/ResourcesPool.h"

#include <algorithm>
#include <utility>

namespace {

// Hermite smoothing of u clamped to [0, 1].
float Smooth(float a, float b, float u) {
    const float v = std::clamp(u, 0.0f, 1.0f);
    return a + (b - a) * (3.0f * v * v - 2.0f * v * v * v);
}

}  // namespace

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

bool Resource::IsMoving() const { return _flight.IsRunning() || _move.IsActive(); }

void Resource::FlyTo(Heap& heap) {
    StopMotion();
    heap.ReceiveResource(*this);
    const glm::vec3 goal = heap.GetTransform().Position();
    _flightEnd = FlightEnd::Heap;
    _flightHeap = &heap;
    Launch(StraightFlight(goal, heap.ResourceSize()));
}

void Resource::FlyTo(glm::vec3 goalPos, FlightFinished finished) {
    StopMotion();
    const platform::Transform* model = ModelTransform();
    const glm::vec3 size = model ? model->LocalScale() : glm::vec3(1.0f);
    _flightEnd = FlightEnd::Callback;
    _flightFinished = std::move(finished);
    Launch(StraightFlight(goalPos, size));
}

void Resource::FlyToParabolic(Heap& heap) {
    StopMotion();
    heap.ReceiveResource(*this);
    _flightEnd = FlightEnd::Heap;
    _flightHeap = &heap;
    Launch(ArchedFlight(heap.GetTransform().Position(), heap.ParabolaHeight()));
}

bool Resource::Launch(platform::Routine flight) {
    SetParent(nullptr);
    _flight = StartRoutine(std::move(flight));
    if (_flight.IsRunning()) return true;
    // Not active: no flight runs, so nobody may wait for one.
    StopMotion();
    return false;
}

platform::Routine Resource::StraightFlight(glm::vec3 goal, glm::vec3 goalSize) {
    platform::Transform& self = GetTransform();
    float t = 0.0f;
    const glm::vec3 start = self.Position();
    const platform::Transform* model = ModelTransform();
    const glm::vec3 startSize = model ? model->LocalScale() : glm::vec3(1.0f);
    for (;;) {
        t = std::min(1.0f, std::max(0.0f, t + platform::Time::DeltaTime() * _flySpeed));
        if (platform::Transform* m = ModelTransform()) m->SetLocalScale(startSize + (goalSize - startSize) * t);
        self.SetPosition(start + (goal - start) * t);
        co_await platform::NextFrame{};
        if (t >= 1.0f) break;
    }
    FinishFlight();
}

platform::Routine Resource::ArchedFlight(glm::vec3 goal, float height) {
    platform::Transform& self = GetTransform();
    float t = 0.0f;
    const glm::vec3 s = self.Position();
    const glm::vec3 m(s.x + (goal.x - s.x) * 0.5f, s.y + height, s.z + (goal.z - s.z) * 0.5f);
    for (;;) {
        t = std::min(1.0f, std::max(0.0f, t + platform::Time::DeltaTime() * _flySpeed));
        const float y = t < 0.5f ? Smooth(s.y, m.y, 2.0f * t) : Smooth(m.y, goal.y, 2.0f * t - 1.0f);
        self.SetPosition({Smooth(s.x, goal.x, t), y, Smooth(s.z, goal.z, t)});
        co_await platform::NextFrame{};
        if (t >= 1.0f) break;
    }
    FinishFlight();
}

void Resource::FinishFlight() {
    // Cleared first: a handler may send the resource on its next flight at once.
    _flight = {};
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
    if (_flight.IsRunning()) StopRoutine(_flight);
    _flight = {};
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
    SetParent(pool ? &pool->GetTransform() : nullptr);
    GetObject().SetActive(false);
    if (platform::Transform* model = ModelTransform()) model->SetLocalScale(glm::vec3(1.0f));
}

void Resource::SetParent(platform::Transform* parent) { GetTransform().SetParent(parent, true); }

void Resource::SetLocalPosition(glm::vec3 position) { GetTransform().SetLocalPosition(position); }

void Resource::SetLocalEulers(glm::vec3 eulers) { GetTransform().SetLocalEulerAngles(eulers); }

void Resource::OnActivate() { ResourcesPool::NoteInUse(*this); }

void Resource::OnDeactivate() {
    // Deactivation stops the routines: a flight cut off here never lands.
    StopMotion();
    ResourcesPool::NoteFree(*this);
}

void Resource::OnDestroy() {
    LeaveHeap(true);
    ResourcesPool::Forget(*this);
}

CANDY_COMPONENT(Resource)
