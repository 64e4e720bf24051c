#pragma once
// Pointer routing of one World. A system of the world, made on first use (a canvas or graphic
// becoming active, or input being fed); it then runs in the world's input phase, applying the input
// fed since the last frame (platform::Input) and routing each pointer event, and lives as long as
// the world.
//
// A pointer event goes to the topmost interface element under the pointer that takes hits: an
// active Graphic with RaycastTarget() on a canvas that is switched on and receives pointers, with
// no canvas group above it letting pointers through. Topmost: screen-space canvases above
// world-space ones, then the higher sorting order of the outermost canvas, then (world-space) the
// nearer canvas, then the canvas created later; within one canvas, children above their parents
// and later siblings above earlier ones. A hit on an object holding only passive interface parts
// (rectangle, canvas, canvas group, image, text) goes to the nearest ancestor that holds anything
// else, so a button's label passes its clicks to the button.
//
// The element's object then gets, through the components' pointer hooks:
//   down      enter (when the pointer was not over it), then down
//   move      exit/enter as the pointer crosses elements; drag on the pressed object while down
//   up        up on the pressed object, then click when the pointer is still over it; a finger
//             that lifts also exits the element it was over
// A press that hits no interface element is cast from the main camera into the scene: the object
// of the first collider hit gets down, drag, up and click the same way.
//
// Hit tests keep each element's rectangle from the last event and check, element by element,
// that nothing it came from changed (its transform, its parent's layout, any rectangle's
// fields): an interface at rest is not laid out again for every event.

#include "platform/core/Object.h"
#include "platform/core/World.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <deque>
#include <vector>

namespace platform {

class Canvas;
class Component;
class Graphic;
class RectTransform;
class SceneObject;
class Transform;
struct PointerEventData;

class EventSystem {
public:
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    /// The pointer routing of `world`, made on first use.
    static EventSystem& Of(World& world) { return world.System<EventSystem>(); }
    /// The pointer routing of World::Current().
    static EventSystem& Current() { return Of(World::Current()); }

    // Routing one event at once (the input phase calls these for what was fed to Input; calling
    // them directly bypasses Input's touch list). Positions are screen pixels.
    void PointerDown(int pointerId, glm::vec2 screen);
    void PointerMove(int pointerId, glm::vec2 screen);
    void PointerUp(int pointerId, glm::vec2 screen);

    /// The topmost graphic that takes a hit at the pixel, or nullptr.
    Graphic* RaycastGraphic(glm::vec2 screen);
    /// The object a pointer event at the pixel would go to (after passing hits on passive parts
    /// upward), or nullptr when no interface element takes it.
    SceneObject* PointerTarget(glm::vec2 screen);
    /// The object a pointer holds down (an element, or a collider's object), or nullptr.
    SceneObject* PressedObject(int pointerId) const;
    /// The element a pointer is over, or nullptr.
    SceneObject* HoveredObject(int pointerId) const;

    /// Every press goes to `object` (whatever lies under the pointer) until it is cleared with
    /// nullptr, destroyed or deactivated: an open drop-down list takes the click that closes it.
    void SetModal(SceneObject* object) { _modal = object; }
    SceneObject* Modal() const;

    /// Graphics and canvases known (active ones).
    std::size_t GraphicCount() const { return _targets.size(); }
    std::size_t CanvasCount() const { return _canvases.size(); }

private:
    friend class World;  // makes it: World::System<EventSystem>()
    friend class Canvas;
    friend class Graphic;

    struct Pointer {
        int id = 0;
        bool used = false;  // the slot holds a pointer (slots are reused, never removed)
        bool down = false;
        bool onWorld = false;  // the press went into the scene, not to an element
        Ref<SceneObject> press;
        Ref<SceneObject> hover;
        glm::vec2 pressPosition{0.0f};
        glm::vec2 position{0.0f};
    };
    using Hook = void (Component::*)(const PointerEventData&);
    // One registered graphic, with what hit tests read kept together: walking 500 of them
    // touches this array and each element's transform, and nothing else while nothing moved.
    struct Target {
        Graphic* graphic;
        RectTransform* rect;  // as of `epoch` (see RectTransform::_lifeEpoch)
        const Transform* transform;
        std::uint64_t epoch;
        bool raycastTarget;
        // The element's rectangle in its parent's units from the last full layout, good while
        // the parent's layout, the element's transform and every rectangle's fields are as then.
        bool cached = false;
        std::uint64_t shapeEpoch = 0;  // RectTransform::_shapeEpoch then
        std::uint64_t parentVersion = 0;
        const RectTransform* parent = nullptr;
        const Transform* transformParent = nullptr;
        const Canvas* root = nullptr;
        glm::vec2 position{0.0f};  // the transform's local x/y position and scale then (unrotated)
        glm::vec2 scale{1.0f};
        glm::vec2 inParentMin{0.0f};
        glm::vec2 inParentMax{0.0f};
    };

    explicit EventSystem(World& world);
    void RunInputPhase();

    void Register(Graphic& graphic);
    void Unregister(Graphic& graphic);
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);

    Pointer& PointerOf(int pointerId);
    const Pointer* FindPointer(int pointerId) const;
    /// The object of the first collider a ray from the main camera through the pixel enters.
    SceneObject* WorldTarget(glm::vec2 screen) const;
    void SetHover(Pointer& pointer, SceneObject* target, const PointerEventData& event);
    /// Calls `hook` on every active component of `object`.
    static void Deliver(SceneObject* object, Hook hook, const PointerEventData& event);
    /// Whether `a` is drawn below `b` (both laid out in the current pass).
    static bool DrawnBelow(const Graphic& a, const Graphic& b);

    World* _world;
    HookToken _input;
    std::vector<Target> _targets;
    std::vector<Canvas*> _canvases;
    std::deque<Pointer> _pointers;  // references stay valid while handlers run
    Ref<SceneObject> _modal;
};

}  // namespace platform
