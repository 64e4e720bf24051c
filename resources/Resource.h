#pragma once
// One carried good: a small visible object of one kind. Resources belong to the ResourcesPool for
// their whole life and move between heaps by flying there:
//
//   resource->FlyTo(heap);              // straight, the model resized to heap.ResourceSize()
//   resource->FlyToParabolic(heap);     // arched, ParabolaHeight() above the start at half way
//   resource->FlyTo(point, [](Resource& r) { ... });   // to a world point, no heap
//
// A flight starts at once (its first step in the frame of the call), advances t by frame time x
// _flySpeed each frame, and ends one frame after the frame t reached 1: a heap flight raises
// Arrived then. The world's ResourceFlights steps every flight under way. A resource keeps at most one motion: a new
// flight or move stops the running one, and so do Destroy() and deactivation; a heap that was waiting for it stops
// counting it. A resource on its way hangs from no parent, so it lands whatever becomes of the object it left.

#include "flow/base/Enums.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/SmallFunction.h"
#include "platform/tween/Tween.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

class Heap;
class ResourceData;
class ResourcesPool;

namespace platform {
class MeshFilter;
class MeshRenderer;
class SceneObject;
class Transform;
}  // namespace platform

class Resource : public platform::Component {
public:
    using FlightFinished = platform::SmallFunction<void(Resource&)>;
    using MoveFinished = platform::SmallFunction<void(Resource&, bool)>;

    /// Raised with this resource when a flight to a heap ends (at once by GoTo).
    platform::Event<Resource&> Arrived;

    /// Takes on the kind: the mesh holder gets data.ResourceMesh().
    void Init(const ResourceData& data);

    /// Straight flight into `heap`, the model's scale going to heap.ResourceSize(); raises Arrived.
    void FlyTo(Heap& heap);
    /// Straight flight to a world point, size unchanged; calls `finished` (when given) at the end.
    /// Involves no heap and raises no Arrived.
    void FlyTo(glm::vec3 goalPos, FlightFinished finished = {});
    /// Arched flight into `heap`, peaking heap.ParabolaHeight() above the start; raises Arrived.
    void FlyToParabolic(Heap& heap);
    /// Puts the resource at `startPos` (position and rotation) and moves it linearly to where
    /// `endPos` is now over `duration` seconds; then `finished(*this, false)` when given.
    /// `enableTrigger` has no effect.
    void MoveTo(platform::Transform& startPos, platform::Transform& endPos, float duration, bool enableTrigger,
                MoveFinished finished = {});
    /// Joins `heap` without flying: the heap places it at once.
    void GoTo(Heap& heap);
    /// Back to the pool: motion stopped (a flight ends without its finish step), under the pool
    /// object (on its shelf), inactive (free), model scale (1, 1, 1).
    void Destroy();

    /// Re-parents, world position kept; nullptr for none.
    void SetParent(platform::Transform* parent);
    void SetLocalPosition(glm::vec3 position);
    void SetLocalEulers(glm::vec3 eulers);

    /// The kind's data; nullptr before Init.
    const ResourceData* Data() const { return _data; }
    /// The kind (Money before Init).
    Enums::ResourceType Type() const;
    /// Size of the renderer's world-space box (zero without a renderer). Heaps stack by its y.
    glm::vec3 Bounds() const;
    /// Flight progress per second: a flight lasts 1 / FlySpeed() seconds.
    float FlySpeed() const { return _flySpeed; }
    /// A flight or a move is under way.
    bool IsMoving() const;
    /// The heap whose landed resources include this one, or nullptr.
    Heap* LyingIn() const;
    /// The visible model (a child) that flights scale; nullptr when none is set.
    platform::Transform* ModelTransform() const;

    static void Describe(platform::TypeBuilder<Resource>& t);

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroy() override;

private:
    friend class ResourcesPool;
    friend class Heap;
    friend class ResourceFlights;

    enum class FlightEnd : std::uint8_t { None, Heap, Callback };

    /// Stops the running flight or move; the heaps waiting for it stop counting it.
    void StopMotion();
    /// Detaches and starts a flight to `goal`; false (and the heaps told) when the resource is
    /// not active. `arched`: peaking `height` above the start; else straight, the model's scale
    /// going to `goalSize`.
    bool Launch(glm::vec3 goal, bool arched, float height, glm::vec3 goalSize);
    /// Re-parents under `parent` keeping its world scale, as SetParent does; its position and
    /// rotation are left for the caller to set (a heap places what lands at once).
    void SettleIn(platform::Transform& parent);
    /// Told by ResourceFlights when a flight has ended: the finish step.
    void FlightEnded();
    // The heaps it was announced to (Heap::ReceiveResource) that wait for its arrival, each with
    // the serial of its announcement.
    void AwaitedBy(Heap& heap);
    /// Takes `heap` off the waiting heaps; false when it was not there.
    bool StopAwaiting(Heap& heap);
    /// Raises Arrived, then lets each heap announced before the raise place it.
    void RaiseArrived();
    /// Leaves the list of the heap it lies in, if any, without being taken (the heap forgets it).
    void LeaveHeap(bool quietly = false);

    // What the pool reads when it hands the resource out comes first, together.
    int _poolIndex = -1;  // creation order in the pool; -1 when the pool did not make it
    const ResourceData* _data = nullptr;
    platform::Ref<Heap> _heap;  // the heap whose list holds it
    platform::Ref<platform::MeshFilter> _meshFilter;
    float _heapHeight = 0.0f;  // what it added to that heap's column when it was placed
    float _flySpeed = 2.0f;
    platform::Ref<platform::MeshRenderer> _renderer;
    platform::Ref<platform::SceneObject> _modelTransform;

    int _flightSlot = -1;  // in the world's ResourceFlights while a flight is under way
    FlightEnd _flightEnd = FlightEnd::None;
    platform::Ref<Heap> _flightHeap;
    FlightFinished _flightFinished;
    platform::Tween _move;
    MoveFinished _moveFinished;
    struct Awaiting {
        platform::Ref<Heap> heap;
        std::uint32_t serial;
    };
    std::vector<Awaiting> _awaitedBy;
    std::uint32_t _announcements = 0;
};
