#include "platform/canvas/Canvas.h"

#include "platform/canvas/EventSystem.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Screen.h"

#include <algorithm>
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
    _order = ++g_canvasOrder;
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) rect = GetObject().AddComponent<RectTransform>();
    rect->_canvas = this;
    _rect = rect;
    RefreshLayout();
}

void Canvas::OnDestroy() {
    if (auto* rect = _rect.Get(); rect && rect->_canvas == this) rect->_canvas = nullptr;
    ++RectTransform::_shapeEpoch;
}

void Canvas::OnActivate() { EventSystem::Of(GetObject().GetWorld()).Register(*this); }
void Canvas::OnDeactivate() {
    if (_eventSystem) _eventSystem->Unregister(*this);
}

void Canvas::SetRenderMode(CanvasRenderMode mode) {
    _renderMode = mode;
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
    if (_holdsTransform) return;
    _holdsTransform = true;
    _keptPosition = t.LocalPosition();
    _keptRotation = t.LocalRotation();
    _keptScale = t.LocalScale();
}
void Canvas::SetScaleMode(CanvasScaleMode mode) {
    _scaleMode = mode;
    RefreshLayout();
}
void Canvas::SetReferenceResolution(glm::vec2 resolution) {
    _referenceResolution = resolution;
    RefreshLayout();
}
void Canvas::SetMatchWidthOrHeight(float match) {
    _matchWidthOrHeight = match;
    RefreshLayout();
}
void Canvas::SetConstantScaleFactor(float factor) {
    _scaleFactor = factor;
    RefreshLayout();
}

float Canvas::RootScaleFactor() const {
    if (_scaleMode == CanvasScaleMode::ConstantPixelSize) return std::max(_scaleFactor, 1e-4f);
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    const float rw = std::max(_referenceResolution.x, 1.0f), rh = std::max(_referenceResolution.y, 1.0f);
    const float match = std::clamp(_matchWidthOrHeight, 0.0f, 1.0f);
    // Interpolating the logarithms keeps the scale symmetric: half as wide and twice as high
    // matched halfway gives 1, not 1.25.
    return std::exp2(std::lerp(std::log2(w / rw), std::log2(h / rh), match));
}

float Canvas::ScaleFactor() const {
    const Canvas* root = RootCanvas();
    if (root->_renderMode != CanvasRenderMode::ScreenSpaceOverlay) return 1.0f;
    return root->RootScaleFactor();
}

Canvas* Canvas::RootCanvas() const {
    Canvas* root = _rect ? _rect->RootCanvas() : nullptr;
    return root ? root : const_cast<Canvas*>(this);
}

void Canvas::RefreshLayout() {
    _laidOutFor =
        glm::vec3(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()), RootScaleFactor());
    if (auto* rect = _rect.Get()) rect->RefreshTree();
}

void Canvas::RefreshIfScreenChanged() {
    if (!IsRootCanvas() || _renderMode != CanvasRenderMode::ScreenSpaceOverlay) return;
    const glm::vec3 now(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()), RootScaleFactor());
    if (now != _laidOutFor) RefreshLayout();
}

}  // namespace platform
