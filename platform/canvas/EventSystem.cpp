/*
 * Turns pointer positions into hook calls on scene objects. In the input phase the canvases are
 * refreshed, then Input applies its queue by calling PointerDown, PointerMove and PointerUp here.
 * These hit test the registered graphics, fall back to a physics ray for presses and releases, and
 * pass the event to the object's components through Deliver. Pointer slots carry the pressed and
 * hovered objects from one event to the next, and the target array carries rectangles from one hit
 * test to the next. Graphics and canvases store their own index into the arrays here, so adding or
 * removing must keep both sides in step.
 */
#include "platform/canvas/EventSystem.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Input.h"
#include "platform/canvas/PointerEventData.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <typeinfo>

namespace platform {
namespace {

// Parts of an interface that only show or lay out; a hit on an object holding nothing else goes up.
bool IsPassive(const Component& c) {
    // The exact types first: a type comparison is much cheaper than a cast that fails.
    const std::type_info& type = typeid(c);
    if (type == typeid(RectTransform) || type == typeid(Image) || type == typeid(Text) || type == typeid(Canvas) ||
        type == typeid(CanvasGroup))
        return true;
    // Catches classes derived from the passive ones, which the exact comparison misses. A subclass
    // of Graphic is therefore passive too, and pointer hooks on it do not stop the climb in
    // HandlerOf.
    return ComponentAs<Graphic>(&c) || ComponentAs<RectTransform>(&c) || ComponentAs<Canvas>(&c) ||
           ComponentAs<CanvasGroup>(&c);
}

SceneObject* HandlerOf(SceneObject& hit) {
    for (Transform* t = &hit.GetTransform(); t; t = t->Parent()) {
        for (auto& c : t->Object().Components())
            if (!c->IsDestroyed() && !IsPassive(*c)) return &t->Object();
    }
    // The whole chain is passive: the hit object itself is the target, so the element still takes
    // the press instead of letting it through to the scene.
    return &hit;
}

// Whether `a` comes before `b` depth-first: parents before children, earlier siblings first.
bool Precedes(const Transform& a, const Transform& b) {
    // Without this, equal transforms would run out both chains together and be taken for ancestor
    // and descendant.
    if (&a == &b) return false;
    std::vector<const Transform*> pa, pb;
    for (const Transform* t = &a; t; t = t->Parent()) pa.push_back(t);
    for (const Transform* t = &b; t; t = t->Parent()) pb.push_back(t);
    // The chains were collected from leaf to root, so walking them backwards goes down from the
    // root to where the two part. With sibling paths 0/2 and 0/1/5 they part at 2 against 1, so
    // the second comes first although it lies deeper.
    auto ia = pa.rbegin(), ib = pb.rbegin();
    while (ia != pa.rend() && ib != pb.rend() && *ia == *ib) ++ia, ++ib;
    if (ia == pa.rend()) return true;   // a is an ancestor of b
    if (ib == pb.rend()) return false;  // b is an ancestor of a
    return (*ia)->SiblingIndex() < (*ib)->SiblingIndex();
}

}  // namespace

EventSystem::EventSystem(World& world)
    : _world(&world), _input(world.AddPhaseHook(Phase::Input, [this] { RunInputPhase(); })) {
    // A new world starts with no input held or queued.
    Input::Reset();
}

EventSystem::~EventSystem() {
    _world->RemovePhaseHook(_input);
    // Graphic::OnDeactivate checks this pointer before it unregisters, so an element that outlives
    // the system does not call into it.
    for (auto& t : _targets) t.graphic->_eventSystem = nullptr;
    for (auto* c : _canvases) c->_eventSystem = nullptr;
}

void EventSystem::RunInputPhase() {
    // Canvases are refreshed first so that the events applied next are tested against their
    // refreshed state. The size is read anew at each step, so the loop stays valid if the list
    // grows meanwhile.
    for (std::size_t i = 0; i < _canvases.size(); ++i) _canvases[i]->RefreshIfScreenChanged();
    Input::BeginFrame(*this);
}

// Registration ----------------------------------------------------------------------------------

void EventSystem::Register(Graphic& graphic) {
    if (graphic._eventSystem) return;
    graphic._eventSystem = this;
    graphic._index = static_cast<int>(_targets.size());
    // cached starts out false, so the first hit test of a new target does a full layout. rect may
    // be null here; RaycastGraphic skips such a target.
    Target t;
    t.graphic = &graphic;
    t.rect = graphic.GetRectTransform();
    t.transform = &graphic.GetObject().GetTransform();
    t.epoch = RectTransform::_lifeEpoch;
    t.raycastTarget = graphic._raycastTarget;
    _targets.push_back(t);
}

void EventSystem::Unregister(Graphic& graphic) {
    if (graphic._eventSystem != this) return;
    const auto i = static_cast<std::size_t>(graphic._index);
    // The last target fills the gap and learns its new index: with four targets, removing index 1
    // moves index 3 there. The order of the array therefore means nothing, and DrawnBelow alone
    // decides what is on top.
    _targets[i] = _targets.back();
    _targets[i].graphic->_index = static_cast<int>(i);
    _targets.pop_back();
    // Cleared after the move, because when the removed graphic was itself the last one, the lines
    // above have just written its old index back.
    graphic._eventSystem = nullptr;
    graphic._index = -1;
}

void EventSystem::Register(Canvas& canvas) {
    if (canvas._eventSystem) return;
    canvas._eventSystem = this;
    canvas._index = static_cast<int>(_canvases.size());
    _canvases.push_back(&canvas);
}

void EventSystem::Unregister(Canvas& canvas) {
    if (canvas._eventSystem != this) return;
    const auto i = static_cast<std::size_t>(canvas._index);
    // Filled from the end as for graphics, so the order of this list says nothing about drawing
    // order.
    _canvases[i] = _canvases.back();
    _canvases[i]->_index = static_cast<int>(i);
    _canvases.pop_back();
    canvas._eventSystem = nullptr;
    canvas._index = -1;
}

// Hit testing -----------------------------------------------------------------------------------

namespace {
// What a kept rectangle of an unrotated element depends on in its transform: the local x/y
// position and scale, and the rotation staying none (w = 1 only for the identity, as rotations
// are normalised). Depth does not show on a screen-space canvas. Compared without a branch per
// value: the answer is nearly always "the same".
bool SameTransform(const Transform& t, glm::vec2 position, glm::vec2 scale) {
    const glm::vec3 p = t.LocalPosition(), s = t.LocalScale();
    return (p.x == position.x) & (p.y == position.y) & (s.x == scale.x) & (s.y == scale.y) &
           (t.LocalRotation().w == 1.0f);
}
}  // namespace

Graphic* EventSystem::RaycastGraphic(glm::vec2 screen) {
    // A new pass for each call makes layouts from earlier calls count as out of date, while
    // targets sharing a parent within this call evaluate it once.
    const std::uint64_t pass = RectTransform::NewPass();
    const std::uint64_t life = RectTransform::_lifeEpoch;
    const std::uint64_t shape = RectTransform::_shapeEpoch;
    Graphic* best = nullptr;
    for (Target& t : _targets) {
        if (!t.raycastTarget) continue;
        bool hit = false;
        const Transform& transform = *t.transform;
        const RectTransform* parent = t.parent;
        // The order of these conditions matters: parent is null until cached is set, and it is
        // checked for destruction before it is evaluated. Comparing the version also brings the
        // parent's layout into this pass, which the branch below reads.
        if (t.cached && t.shapeEpoch == shape && transform.Parent() == t.transformParent && !parent->IsDestroyed() &&
            (parent->_layout.pass == pass ? parent->_layout : parent->Evaluate(pass)).version == t.parentVersion &&
            SameTransform(transform, t.position, t.scale)) {
            // Nothing it was laid out from changed: test the kept rectangle.
            if (!t.root->_receivesPointer) continue;
            const RectTransform::Layout& pl = parent->_layout;
            // The pointer in the parent's units is taken from the parent's layout when it is
            // already there, and converted only otherwise.
            glm::vec2 p = pl.point;
            if (!pl.hasPoint && !parent->PointInPass(screen, p)) continue;
            if (!pl.pointValid) continue;
            hit = p.x >= t.inParentMin.x && p.x <= t.inParentMax.x && p.y >= t.inParentMin.y && p.y <= t.inParentMax.y;
        } else {
            if (t.epoch != life) {
                t.rect = t.graphic->GetRectTransform();
                t.epoch = life;
            }
            const RectTransform* rect = t.rect;
            // Cleared before the early exits below, so that a rectangle kept from before cannot be
            // used again after this layout fails.
            t.cached = false;
            if (!rect || rect->IsDestroyed()) continue;
            const RectTransform::Layout& layout = rect->Evaluate(pass);
            if (!layout.root || !layout.root->_receivesPointer) continue;
            hit = rect->HitInPass(screen);
            // Only an unrotated element can be tested by plain minimum and maximum; a rotated one
            // is laid out for each hit test. The parent's layout must be from this pass so that
            // the version stored belongs to the rectangle stored. This is kept on a miss as well,
            // sparing the next event the layout.
            if (layout.unrotated && rect->_parentRect && rect->_parentRect->_layout.pass == pass) {
                t.cached = true;
                t.shapeEpoch = shape;
                t.parent = rect->_parentRect;
                t.parentVersion = t.parent->_layout.version;
                t.transformParent = transform.Parent();
                t.root = layout.root;
                t.position = glm::vec2(transform.LocalPosition());
                t.scale = glm::vec2(transform.LocalScale());
                t.inParentMin = layout.inParent.min;
                t.inParentMax = layout.inParent.max;
            }
        }
        if (!hit) continue;
        // The rarer conditions walk the hierarchy: only for what lies under the pointer.
        Graphic* g = t.graphic;
        if (!g->IsDrawn() || !CanvasGroup::AllowsHits(g->GetObject())) continue;
        // A target tested by its kept rectangle has not had its own layout evaluated in this pass,
        // yet DrawnBelow takes the root canvas and screenSpace from it.
        if (RectTransform* rect = g->GetRectTransform()) rect->Evaluate(pass);  // drawing order reads it
        if (!best || DrawnBelow(*best, *g)) best = g;
    }
    return best;
}

bool EventSystem::DrawnBelow(const Graphic& a, const Graphic& b) {
    // Both graphics must have a live rectangle with a root canvas, which RaycastGraphic makes sure
    // of before calling. The first rule that tells them apart decides, so a world-space canvas
    // with sorting order 10 is still below a screen-space one with 0.
    const RectTransform::Layout& la = a.GetRectTransform()->_layout;
    const RectTransform::Layout& lb = b.GetRectTransform()->_layout;
    const Canvas* ra = la.root;
    const Canvas* rb = lb.root;
    const bool worldA = !la.screenSpace, worldB = !lb.screenSpace;
    if (worldA != worldB) return worldA;
    if (ra != rb) {
        if (ra->_sortingOrder != rb->_sortingOrder) return ra->_sortingOrder < rb->_sortingOrder;
        if (worldA) {
            if (const Camera* camera = Camera::Main()) {
                // Depth is taken at each canvas's own position, so a canvas is ordered as a whole,
                // not element by element. Without a main camera, or at equal depth, _order
                // decides.
                const float da = camera->WorldToScreenPoint(ra->GetTransform().Position()).z;
                const float db = camera->WorldToScreenPoint(rb->GetTransform().Position()).z;
                if (da != db) return da > db;  // the farther canvas is drawn first
            }
        }
        return ra->_order < rb->_order;
    }
    return Precedes(a.GetTransform(), b.GetTransform());
}

SceneObject* EventSystem::PointerTarget(glm::vec2 screen) {
    Graphic* hit = RaycastGraphic(screen);
    return hit ? HandlerOf(hit->GetObject()) : nullptr;
}

SceneObject* EventSystem::WorldTarget(glm::vec2 screen) const {
    const Camera* camera = Camera::Main();
    if (!camera) return nullptr;
    const Ray ray = camera->ScreenPointToRay(screen);
    // The far clip plane limits the ray, so a collider beyond what the camera draws is not hit.
    Collider* hit = Physics::Raycast(ray.origin, ray.direction, camera->FarClipPlane());
    return hit ? &hit->GetObject() : nullptr;
}

SceneObject* EventSystem::Modal() const {
    SceneObject* m = _modal.Get();
    // An inactive modal object is passed over here but not cleared, so it takes presses again if
    // it is reactivated.
    return m && m->ActiveInHierarchy() ? m : nullptr;
}

// Routing ---------------------------------------------------------------------------------------

EventSystem::Pointer& EventSystem::PointerOf(int pointerId) {
    // The search runs through all slots before a free one is taken, since the id may sit in a
    // later slot. If fingers 0 and 1 are down, 0 lifts and 2 lands, finger 2 gets the slot of
    // finger 0, wiped first so that no press or hover is inherited.
    Pointer* free = nullptr;
    for (auto& p : _pointers) {
        if (p.used && p.id == pointerId) return p;
        if (!p.used && !free) free = &p;
    }
    if (!free) free = &_pointers.emplace_back();
    *free = Pointer{};
    free->id = pointerId;
    free->used = true;
    return *free;
}

const EventSystem::Pointer* EventSystem::FindPointer(int pointerId) const {
    for (auto& p : _pointers)
        if (p.used && p.id == pointerId) return &p;
    return nullptr;
}

SceneObject* EventSystem::PressedObject(int pointerId) const {
    const Pointer* p = FindPointer(pointerId);
    return p && p->down ? p->press.Get() : nullptr;
}

SceneObject* EventSystem::HoveredObject(int pointerId) const {
    const Pointer* p = FindPointer(pointerId);
    return p ? p->hover.Get() : nullptr;
}

void EventSystem::Deliver(SceneObject* object, Hook hook, const PointerEventData& event) {
    // Callers pass whatever a Ref or a hit test gave them, null included, and rely on this check.
    if (!object || object->IsDestroyed() || !object->ActiveInHierarchy()) return;
    // Handlers may add, remove or destroy components: call those present now that are still alive.
    std::vector<Ref<Component>> targets;
    targets.reserve(object->Components().size());
    for (auto& c : object->Components())
        if (c->IsActiveAndEnabled()) targets.emplace_back(c.get());
    // Checked a second time because an earlier handler may have disabled the component or
    // deactivated the object since the list was made.
    for (auto& r : targets)
        if (Component* c = r.Get(); c && c->IsActiveAndEnabled()) (c->*hook)(event);
}

void EventSystem::SetHover(Pointer& pointer, SceneObject* target, const PointerEventData& event) {
    SceneObject* old = pointer.hover.Get();
    if (old == target) return;
    // Stored before the hooks run, so a handler asking for HoveredObject gets the new one.
    pointer.hover = target;
    Deliver(old, &Component::OnPointerExit, event);
    Deliver(target, &Component::OnPointerEnter, event);
}

void EventSystem::PointerDown(int pointerId, glm::vec2 screen) {
    Pointer& p = PointerOf(pointerId);
    if (p.down) PointerUp(pointerId, p.position);  // a press never seen ending ends here
    p.down = true;
    p.position = p.pressPosition = screen;
    const PointerEventData event{screen, screen, glm::vec2(0.0f), pointerId};
    SceneObject* target = Modal();
    if (!target) target = PointerTarget(screen);
    p.onWorld = !target;
    if (target) {
        SetHover(p, target, event);
    } else {
        // Objects in the scene are never hovered: a press on one ends the hover over the interface
        // and sends it no enter.
        SetHover(p, nullptr, event);
        target = WorldTarget(screen);
    }
    // Set before delivery so that PressedObject already answers inside the down handlers.
    p.press = target;
    Deliver(target, &Component::OnPointerDown, event);
}

void EventSystem::PointerMove(int pointerId, glm::vec2 screen) {
    Pointer& p = PointerOf(pointerId);
    // Built before the position is overwritten, as the movement is measured from the last one:
    // from (100, 50) to (110, 45) gives (10, -5).
    const PointerEventData event{screen, p.pressPosition, screen - p.position, pointerId};
    p.position = screen;
    if (!p.down && pointerId >= 0) {
        p.used = false;  // a finger that is not down does not exist
        return;
    }
    SetHover(p, PointerTarget(screen), event);
    // Drag follows the pressed object, not the one under the pointer, so a handle keeps moving
    // after the pointer has left it.
    if (p.down) Deliver(p.press.Get(), &Component::OnDrag, event);
}

void EventSystem::PointerUp(int pointerId, glm::vec2 screen) {
    Pointer& p = PointerOf(pointerId);
    const PointerEventData event{screen, p.pressPosition, screen - p.position, pointerId};
    p.position = screen;
    if (!p.down) {
        if (pointerId >= 0) p.used = false;
        return;
    }
    // The press is ended before any handler runs, so during up and click PressedObject returns
    // nullptr.
    p.down = false;
    SceneObject* pressed = p.press.Get();
    p.press.Reset();
    Deliver(pressed, &Component::OnPointerUp, event);
    // The release target is looked up after the up handlers ran, so what they changed counts: if
    // one hides the pressed object or opens a modal one, no click follows. A modal object that
    // also took the press is clicked wherever the pointer is released.
    SceneObject* release = Modal();
    SceneObject* over = release ? nullptr : PointerTarget(screen);
    if (!release) release = over ? over : WorldTarget(screen);
    if (pressed && release == pressed) Deliver(pressed, &Component::OnPointerClick, event);
    if (pointerId >= 0) {
        SetHover(p, nullptr, event);
        p.used = false;
    } else {
        // While a modal object is active, over is null, so the mouse's hover ends here and is
        // found again by the next move.
        SetHover(p, over, event);
    }
}

}  // namespace platform
