#include "platform/canvas/RectTransform.h"

#include "platform/canvas/Canvas.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

CANDY_COMPONENT(RectTransform)

namespace {

bool Inside(glm::vec2 p, glm::vec2 min, glm::vec2 max) {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
}

}  // namespace

void RectTransform::OnCreate() {
    // Children laid out before this rectangle existed look for it again.
    for (auto* child : GetObject().GetTransform().Children())
        if (auto* r = child->Object().GetComponent<RectTransform>()) r->_linkEpoch = 0;
    ++_shapeEpoch;
    Evaluate(NewPass());
}

// Kept hit areas of any element may come from this one: they are worked out again.
void RectTransform::OnDestroy() { ++_shapeEpoch; }

void RectTransform::SetAnchorMin(glm::vec2 anchor) {
    _anchorMin = anchor;
    _dirty = true;
    ++_shapeEpoch;
    RefreshTree();
}
void RectTransform::SetAnchorMax(glm::vec2 anchor) {
    _anchorMax = anchor;
    _dirty = true;
    ++_shapeEpoch;
    RefreshTree();
}
void RectTransform::SetPivot(glm::vec2 pivot) {
    _pivot = pivot;
    _dirty = true;
    ++_shapeEpoch;
    RefreshTree();
}
void RectTransform::SetSizeDelta(glm::vec2 sizeDelta) {
    _sizeDelta = sizeDelta;
    _dirty = true;
    ++_shapeEpoch;
    RefreshTree();
}

glm::vec2 RectTransform::AnchoredPosition() const {
    Evaluate(NewPass());
    return glm::vec2(GetTransform().LocalPosition()) - _anchorRef;
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
    _anchoredPosition = position;
    Evaluate(NewPass());
    Transform& t = GetTransform();
    glm::vec3 p = t.LocalPosition();
    p.x = _anchorRef.x + position.x;
    p.y = _anchorRef.y + position.y;
    t.SetLocalPosition(p);
}

glm::vec2 RectTransform::Size() const { return Evaluate(NewPass()).size; }

RectTransform::Rect RectTransform::LocalRect() const {
    const Layout& l = Evaluate(NewPass());
    Rect r;
    r.min = -l.pivot * l.size;
    r.max = r.min + l.size;
    return r;
}

void RectTransform::GetWorldCorners(glm::vec3 (&corners)[4]) const {
    const Layout& l = Evaluate(NewPass());
    const glm::vec2 min = -l.pivot * l.size, max = min + l.size;
    const glm::vec2 local[4] = {min, {min.x, max.y}, max, {max.x, min.y}};
    if (l.screenSpace) {
        const Affine& a = ScreenAffine();
        for (int i = 0; i < 4; ++i) corners[i] = glm::vec3(a.Apply(local[i]), 0.0f);
        return;
    }
    const glm::mat4 m = WorldMatrix();
    for (int i = 0; i < 4; ++i) corners[i] = glm::vec3(m * glm::vec4(local[i], 0.0f, 1.0f));
}

RectTransform::Rect RectTransform::ScreenRect() const {
    Evaluate(NewPass());
    glm::vec2 c[4];
    Rect r;
    if (!ScreenCorners(c)) return r;
    r.min = r.max = c[0];
    for (int i = 1; i < 4; ++i) {
        r.min = glm::min(r.min, c[i]);
        r.max = glm::max(r.max, c[i]);
    }
    return r;
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
    Evaluate(NewPass());
    return HitAt(screen);
}

Canvas* RectTransform::RootCanvas() const { return Evaluate(NewPass()).root; }

void RectTransform::Relink(const Transform* parent) const {
    if (parent != _parentTransform) _rebase = true;
    _parentTransform = parent;
    _parentRect = parent ? parent->Object().GetComponent<RectTransform>() : nullptr;
    _canvas = GetObject().GetComponent<Canvas>();
    _linkEpoch = _lifeEpoch;
}

RectTransform* RectTransform::ParentRect() const {
    const Transform* parent = GetObject().GetTransform().Parent();
    if (parent != _parentTransform || _linkEpoch != _lifeEpoch) Relink(parent);
    return _parentRect && !_parentRect->IsDestroyed() ? _parentRect : nullptr;
}

Canvas* RectTransform::OwnCanvas() const { return _canvas && !_canvas->IsDestroyed() ? _canvas : nullptr; }

void RectTransform::Place(glm::vec2 ref) const {
    if (_placed && (_rebase || ref == _anchorRef)) {
        _rebase = false;
        _anchorRef = ref;
        return;
    }
    Transform& t = GetObject().GetTransform();
    glm::vec3 p = t.LocalPosition();
    if (!_placed) {
        p.x = ref.x + _anchoredPosition.x;
        p.y = ref.y + _anchoredPosition.y;
    } else {
        // The parent or the anchors changed: keep the offset from the anchors.
        p.x += ref.x - _anchorRef.x;
        p.y += ref.y - _anchorRef.y;
    }
    t.SetLocalPosition(p);
    _placed = true;
    _rebase = false;
    _anchorRef = ref;
}

const RectTransform::Layout& RectTransform::Evaluate(std::uint64_t pass) const {
    Layout& l = _layout;
    if (l.pass == pass) return l;
    l.pass = pass;
    l.hasScreen = l.hasPoint = false;
    RectTransform* parentRect = ParentRect();  // first: it refreshes the links
    Canvas* own = OwnCanvas();
    const Layout* parent = parentRect ? &parentRect->Evaluate(pass) : nullptr;
    Canvas* root = parent && parent->root ? parent->root : own;
    Transform& t = GetObject().GetTransform();

    if (own && root == own) {
        // A root canvas is not anchored: a screen-space one covers the screen, a world-space one
        // stays where its transform puts it. Laid out like that before, with nothing changed since
        // (the screen size, the scale, the transform it placed, its own fields), the last layout
        // stands.
        if (own->RootLayoutStands(*this, t)) {
            l.hasScreen = l.screenSpace;
            return l;
        }
        Layout next = l;
        next.root = root;
        next.unrotated = false;
        if (own->_renderMode == CanvasRenderMode::ScreenSpaceOverlay) {
            const float s = own->RootScaleFactor();
            const glm::vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
            next.screenSpace = true;
            next.size = screen / s;
            next.pivot = glm::vec2(0.5f);
            next.screen.x = {s, 0.0f};
            next.screen.y = {0.0f, s};
            next.screen.t = screen * 0.5f;
            const glm::vec3 centre(screen * 0.5f, 0.0f);
            own->HoldTransform(t);
            if (t.Position() != centre) t.SetPosition(centre);
            if (t.LocalRotation() != glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
                t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            if (t.LocalScale() != glm::vec3(s)) t.SetLocalScale(glm::vec3(s));
            own->NotePinned(t);
            _rootScale = own->_scaleVersion;
        } else {
            next.screenSpace = false;
            next.size = _sizeDelta;
            next.pivot = _pivot;
        }
        const bool same = l.version != 0 && next.root == l.root && next.screenSpace == l.screenSpace &&
                          next.size == l.size && next.pivot == l.pivot && next.screen.x == l.screen.x &&
                          next.screen.y == l.screen.y && next.screen.t == l.screen.t;
        l = next;
        l.hasScreen = l.screenSpace;
        if (!same) l.version = ++_versionCounter;
        _placed = true;
        _rebase = false;
        _anchorRef = glm::vec2(0.0f);
        return l;
    }

    const std::uint64_t parentVersion = parent ? parent->version : 0;
    const glm::vec3 position = t.LocalPosition(), scale = t.LocalScale();
    const glm::quat rotation = t.LocalRotation();
    Inputs& in = _inputs;
    // Nothing it depends on changed since the last pass: the last layout stands. (Compared
    // value by value, straight from where they live: a copy compared as a whole stalls.)
    if (!_dirty && in.parentVersion == parentVersion && in.parent == parentRect && in.root == root &&
        in.position == position && in.rotation == rotation && in.scale == scale)
        return l;
    _dirty = false;
    in.parentVersion = parentVersion;
    in.parent = parentRect;
    in.root = root;
    in.rotation = rotation;
    in.scale = scale;

    l.root = root;
    l.pivot = _pivot;
    l.screenSpace = parent && parent->screenSpace;
    if (parent) {
        l.size = (_anchorMax - _anchorMin) * parent->size + _sizeDelta;
        Place(parent->size * (glm::mix(_anchorMin, _anchorMax, _pivot) - parent->pivot));
    } else {
        // Not under a rectangle: nothing to anchor to, the transform is where it is.
        l.size = _sizeDelta;
        _placed = true;
        _rebase = false;
        _anchorRef = glm::vec2(0.0f);
    }
    in.position = t.LocalPosition();  // placing may have moved it
    l.unrotated = l.screenSpace && in.rotation.w == 1.0f;
    if (l.unrotated) {
        const glm::vec2 scale(in.scale);
        const glm::vec2 a = glm::vec2(in.position) - scale * (l.pivot * l.size);
        const glm::vec2 b = a + scale * l.size;
        l.inParent.min = glm::min(a, b);
        l.inParent.max = glm::max(a, b);
        // A collapsed element covers nothing, not even the line it collapsed to.
        if (scale.x == 0.0f || scale.y == 0.0f) l.inParent = Rect{glm::vec2(1.0f), glm::vec2(-1.0f)};
    }
    l.version = ++_versionCounter;
    return l;
}

const RectTransform::Affine& RectTransform::ScreenAffine() const {
    Layout& l = _layout;
    if (l.hasScreen || !l.screenSpace) return l.screen;
    l.hasScreen = true;
    const Transform& t = GetObject().GetTransform();
    Affine local;
    const glm::quat q = t.LocalRotation();
    const glm::vec3 s = t.LocalScale();
    if (q.w == 1.0f) {
        local.x = {s.x, 0.0f};
        local.y = {0.0f, s.y};
    } else {
        // Seen from the front, only the x/y part of the rotated axes shows.
        const glm::mat3 r = glm::mat3_cast(q);
        local.x = glm::vec2(r[0]) * s.x;
        local.y = glm::vec2(r[1]) * s.y;
    }
    const glm::vec3 p = t.LocalPosition();
    local.t = {p.x, p.y};
    // Screen space implies a screen-space parent, laid out in this pass before this element.
    if (!_parentRect) return l.screen;
    const Affine& a = _parentRect->ScreenAffine();
    l.screen.x = a.x * local.x.x + a.y * local.x.y;
    l.screen.y = a.x * local.y.x + a.y * local.y.y;
    l.screen.t = a.Apply(local.t);
    return l.screen;
}

void RectTransform::RefreshTree() {
    const std::uint64_t pass = NewPass();
    auto walk = [pass](auto& self, const SceneObject& o) -> void {
        if (auto* r = o.GetComponent<RectTransform>()) r->Evaluate(pass);
        for (auto* child : o.GetTransform().Children()) self(self, child->Object());
    };
    walk(walk, GetObject());
}

bool RectTransform::ScreenCorners(glm::vec2 (&corners)[4]) const {
    const Layout& l = _layout;
    if (!l.root) return false;
    const glm::vec2 min = -l.pivot * l.size, max = min + l.size;
    const glm::vec2 local[4] = {min, {min.x, max.y}, max, {max.x, min.y}};
    if (l.screenSpace) {
        const Affine& a = ScreenAffine();
        for (int i = 0; i < 4; ++i) corners[i] = a.Apply(local[i]);
        return true;
    }
    const Camera* camera = Camera::Main();
    if (!camera) return false;
    const glm::mat4 m = WorldMatrix();
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 s = camera->WorldToScreenPoint(glm::vec3(m * glm::vec4(local[i], 0.0f, 1.0f)));
        if (s.z <= 0.0f) return false;
        corners[i] = glm::vec2(s);
    }
    return true;
}

bool RectTransform::HitAt(glm::vec2 p) const {
    const Layout& l = _layout;
    if (!l.root) return false;
    const glm::vec2 min = -l.pivot * l.size, max = min + l.size;
    if (l.screenSpace) {
        // Back into the element's own units; a collapsed element (scale 0) covers nothing.
        const Affine& a = ScreenAffine();
        const float det = a.x.x * a.y.y - a.y.x * a.x.y;
        if (std::abs(det) < 1e-12f) return false;
        const glm::vec2 d = p - a.t;
        return Inside({(a.y.y * d.x - a.y.x * d.y) / det, (a.x.x * d.y - a.x.y * d.x) / det}, min, max);
    }
    glm::vec2 c[4];
    if (!ScreenCorners(c)) return false;
    // Inside a convex quad: on the same side of all four edges, whichever way it winds. A quad
    // collapsed to a line or a point has no side at all and covers nothing.
    bool anyPositive = false, anyNegative = false;
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 e = c[(i + 1) % 4] - c[i], v = p - c[i];
        const float cross = e.x * v.y - e.y * v.x;
        anyPositive = anyPositive || cross > 0.0f;
        anyNegative = anyNegative || cross < 0.0f;
    }
    return anyPositive != anyNegative;
}

bool RectTransform::PointInPass(glm::vec2 screen, glm::vec2& point) const {
    Layout& l = _layout;
    if (!l.hasPoint) {
        l.hasPoint = true;
        const Affine& a = ScreenAffine();
        const float det = a.x.x * a.y.y - a.y.x * a.x.y;
        l.pointValid = std::abs(det) >= 1e-12f;
        if (l.pointValid) {
            const glm::vec2 d = screen - a.t;
            l.point = {(a.y.y * d.x - a.y.x * d.y) / det, (a.x.x * d.y - a.x.y * d.x) / det};
        }
    }
    point = l.point;
    return l.pointValid;
}

bool RectTransform::HitInPass(glm::vec2 screen) const {
    const Layout& l = _layout;
    const RectTransform* parent = _parentRect;
    if (!l.unrotated || !parent || parent->_layout.pass != l.pass) return HitAt(screen);
    // The common case, an unrotated element: test in the parent's units, where the parent keeps
    // the pointer for all its children, so the element needs no screen map of its own.
    glm::vec2 p;
    return parent->PointInPass(screen, p) && l.inParent.Contains(p);
}

}  // namespace platform
