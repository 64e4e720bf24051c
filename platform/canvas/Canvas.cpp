/*
 * Keeps a canvas's tree of rectangles laid out for the current screen size and scale settings. The
 * scale setters drop the cached factor through ScaleChanged and then call RefreshLayout, which
 * obtains a factor under a new version number and has the rectangle refresh its tree.
 * RefreshIfScreenChanged compares that version, the screen size and the noted poses to skip work
 * at rest. A canvas without a root of its own to follow acts as its own root.
 */
#include "platform/canvas/Canvas.h"

#include "platform/canvas/EventSystem.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ActiveComponents.h"
#include "platform/render/Screen.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace platform {

CANDY_COMPONENT(Canvas)
CANDY_ENUM_NAMES(CanvasRenderMode, {"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay},
                 {"WorldSpace", CanvasRenderMode::WorldSpace})
CANDY_ENUM_NAMES(CanvasScaleMode, {"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
                 {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize})

namespace {
std::uint64_t g_canvasOrder = 0;
}

void Canvas::OnCreate() {
    // Incremented before use, so the first canvas gets 1 and 0 stays the value from before
    // creation.
    _order = ++g_canvasOrder;
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) rect = GetObject().AddComponent<RectTransform>();
    // A raw back link, set before the layout below; RefreshIfScreenChanged takes its quick path
    // only while it points here.
    rect->_canvas = this;
    _rect = rect;
    RefreshLayout();
}

RectTransform* Canvas::Rect() const {
    if (_rectEpoch != RectTransform::_lifeEpoch) {
        _rectRaw = _rect.Get();
        _rectEpoch = RectTransform::_lifeEpoch;
    }
    return _rectRaw;
}

void Canvas::OnDestroy() {
    // The rectangle may already be gone, or may be linked to another canvas, whose link must stay.
    if (auto* rect = _rect.Get(); rect && rect->_canvas == this) rect->_canvas = nullptr;
    ++RectTransform::_shapeEpoch;
}

void Canvas::OnActivate() {
    EventSystem::Of(GetObject().GetWorld()).Register(*this);
    ActiveComponents<Canvas>::Add(*this);
}
void Canvas::OnDeactivate() {
    if (_eventSystem) _eventSystem->Unregister(*this);
    ActiveComponents<Canvas>::Remove(*this);
}

void Canvas::SetRenderMode(CanvasRenderMode mode) {
    _renderMode = mode;
    ScaleChanged();
    // The kept pose goes back before the layout below runs. Clearing the flag lets HoldTransform
    // keep a fresh pose if the canvas returns to screen space.
    if (mode == CanvasRenderMode::WorldSpace && _holdsTransform) {
        Transform& t = GetTransform();
        t.SetLocalPosition(_keptPosition);
        t.SetLocalRotation(_keptRotation);
        t.SetLocalScale(_keptScale);
        _holdsTransform = false;
    }
    RefreshLayout();
}

void Canvas::HoldTransform(Transform& t) {
    // A second save would record the pose the screen layout wrote and lose the original.
    if (_holdsTransform) return;
    _holdsTransform = true;
    _keptPosition = t.LocalPosition();
    _keptRotation = t.LocalRotation();
    _keptScale = t.LocalScale();
}

Canvas::Pose Canvas::Pose::Of(const Transform& t) {
    const glm::vec3 p = t.LocalPosition(), s = t.LocalScale();
    const glm::quat r = t.LocalRotation();
    // Slots 0-2 hold the position, 3-6 the rotation as x, y, z, w and 7-9 the scale; Matches
    // relies on this order.
    return {{std::bit_cast<std::uint32_t>(p.x), std::bit_cast<std::uint32_t>(p.y), std::bit_cast<std::uint32_t>(p.z),
             std::bit_cast<std::uint32_t>(r.x), std::bit_cast<std::uint32_t>(r.y), std::bit_cast<std::uint32_t>(r.z),
             std::bit_cast<std::uint32_t>(r.w), std::bit_cast<std::uint32_t>(s.x), std::bit_cast<std::uint32_t>(s.y),
             std::bit_cast<std::uint32_t>(s.z)}};
}

// Bit for bit, read straight from the transform: the same bits are the same pose, and a value
// written again equal in other bits (-0 for 0) only costs a layout.
bool Canvas::Pose::Matches(const Transform& t) const {
    const glm::vec3 p = t.LocalPosition(), s = t.LocalScale();
    const glm::quat r = t.LocalRotation();
    const auto b = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    // Each XOR is zero only for identical bits, so the OR of all ten is zero only when the whole
    // pose is unchanged. Unlike a float comparison, a NaN matches itself here.
    return ((b(p.x) ^ bits[0]) | (b(p.y) ^ bits[1]) | (b(p.z) ^ bits[2]) | (b(r.x) ^ bits[3]) | (b(r.y) ^ bits[4]) |
            (b(r.z) ^ bits[5]) | (b(r.w) ^ bits[6]) | (b(s.x) ^ bits[7]) | (b(s.y) ^ bits[8]) | (b(s.z) ^ bits[9])) ==
           0;
}

void Canvas::NotePinned(const Transform& t) const {
    _pinned = Pose::Of(t);
    int n = 0;
    for (const Transform* a = t.Parent(); a; a = a->Parent(), ++n) {
        // Four ancestors fit: the walk ends with a count of 4. A fifth arrives while n is 4 and
        // turns the count to -1, which RootLayoutStands rejects.
        if (n == kPinnedAncestors) {
            _pinnedCount = -1;
            return;
        }
        _pinnedAncestor[n] = a;
        _pinnedAncestorPose[n] = Pose::Of(*a);
    }
    _pinnedCount = n;
}

bool Canvas::RootLayoutStands(const RectTransform& rect, const Transform& t) const {
    const RectTransform::Layout& l = rect._layout;
    if (l.root != this || rect._rebase) return false;
    if (_renderMode != CanvasRenderMode::ScreenSpaceOverlay)
        return !l.screenSpace && l.size == rect._sizeDelta && l.pivot == rect._pivot;
    // The screen size is compared as well as the version, because a resize renews the version only
    // when the factor is next asked for. ScaleChanged zeroes the kept width, so a changed setting
    // normally fails here too.
    if (!l.screenSpace || rect._rootScale != _scaleVersion || _scaleWidth != Screen::Width() ||
        _scaleHeight != Screen::Height() || _pinnedCount < 0 || !_pinned.Matches(t))
        return false;
    // Each ancestor compared is the live parent of the one before, so no pointer read is stale.
    const Transform* a = t.Parent();
    // If the chain became shorter, a is null and differs from the noted pointer, so the loop
    // returns before dereferencing it.
    for (int i = 0; i < _pinnedCount; ++i, a = a->Parent())
        if (a != _pinnedAncestor[i] || !_pinnedAncestorPose[i].Matches(*a)) return false;
    // An ancestor left over means the chain grew above the noted ones, so the layout no longer
    // stands.
    return a == nullptr;
}

void Canvas::SetScaleMode(CanvasScaleMode mode) {
    _scaleMode = mode;
    // Must precede RefreshLayout: at an unchanged screen size RootScaleFactor would otherwise
    // return the old factor.
    ScaleChanged();
    RefreshLayout();
}
void Canvas::SetReferenceResolution(glm::vec2 resolution) {
    _referenceResolution = resolution;
    ScaleChanged();
    RefreshLayout();
}
// Stored as given and clamped only in NewScaleFactor: 1.5 reads back as 1.5 but scales like 1.
void Canvas::SetMatchWidthOrHeight(float match) {
    _matchWidthOrHeight = match;
    ScaleChanged();
    RefreshLayout();
}
void Canvas::SetConstantScaleFactor(float factor) {
    _scaleFactor = factor;
    ScaleChanged();
    RefreshLayout();
}

float Canvas::NewScaleFactor() const {
    const int width = Screen::Width(), height = Screen::Height();
    _scaleWidth = width;
    _scaleHeight = height;
    // The counter is shared by all canvases and moves even if the factor comes out the same, so a
    // recomputation makes earlier layouts count as outdated.
    _scaleVersion = ++_scaleVersions;
    // The floor keeps a zero or negative setting from giving a scale that collapses or mirrors the
    // tree.
    if (_scaleMode == CanvasScaleMode::ConstantPixelSize) return _scale = std::max(_scaleFactor, 1e-4f);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // At least 1 each, so the divisions below never meet a zero or negative reference.
    const float rw = std::max(_referenceResolution.x, 1.0f), rh = std::max(_referenceResolution.y, 1.0f);
    // With the default 1080 x 1920 reference, a 2160 x 1920 screen has logarithms 1 and 0: match 0
    // gives 2, match 1 gives 1 and match 0.5 gives 2^0.5, about 1.41.
    const float match = std::clamp(_matchWidthOrHeight, 0.0f, 1.0f);
    // Interpolating the logarithms keeps the scale symmetric: half as wide and twice as high
    // matched halfway gives 1, not 1.25.
    return _scale = std::exp2(std::lerp(std::log2(w / rw), std::log2(h / rh), match));
}

float Canvas::ScaleFactor() const {
    const Canvas* root = RootCanvas();
    if (root->_renderMode != CanvasRenderMode::ScreenSpaceOverlay) return 1.0f;
    return root->RootScaleFactor();
}

Canvas* Canvas::RootCanvas() const {
    RectTransform* rect = Rect();
    Canvas* root = rect ? rect->RootCanvas() : nullptr;
    // Without a rectangle, or with one that reports no root, the canvas counts as its own root.
    return root ? root : const_cast<Canvas*>(this);
}

void Canvas::RefreshLayout() {
    // Called for its side effect: it brings _scaleVersion up to date, so the next line records the
    // version this layout uses.
    RootScaleFactor();
    _laidOutScale = _scaleVersion;
    if (auto* rect = Rect()) rect->RefreshTree();
}

void Canvas::RefreshIfScreenChanged() {
    // The common case, a root canvas at rest: Evaluate would find the same links and keep the
    // last layout, and the tree was laid out for this scale version (so this screen size).
    if (const RectTransform* rect = Rect(); rect && rect->_canvas == this && !IsDestroyed()) {
        const Transform& t = GetObject().GetTransform();
        if (t.Parent() == rect->_parentTransform && rect->_linkEpoch == RectTransform::_lifeEpoch &&
            !rect->_parentRect && RootLayoutStands(*rect, t) &&
            (_renderMode != CanvasRenderMode::ScreenSpaceOverlay || _laidOutScale == _scaleVersion))
            return;
    }
    // A world-space layout does not depend on the screen size, and a nested canvas leaves the
    // refresh to its root.
    if (!IsRootCanvas() || _renderMode != CanvasRenderMode::ScreenSpaceOverlay) return;
    RootScaleFactor();
    // After a resize the call above has issued a new version, which differs from the recorded one
    // and triggers exactly one layout.
    if (_laidOutScale != _scaleVersion) RefreshLayout();
}

}  // namespace platform
