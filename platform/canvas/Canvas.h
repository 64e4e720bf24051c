#pragma once
// The root of an interface: the elements below it are drawn by it and take pointer hits through it.
//
// A screen-space canvas covers the screen: it places its own object at the screen's centre with
// the scale factor as its scale, so world positions below it are screen pixels (origin at the
// bottom-left), and its rectangle is the screen measured in canvas units. With
// ScaleWithScreenSize the canvas units are pixels of the reference resolution: the scale factor is
// 2^lerp(log2(width / refWidth), log2(height / refHeight), matchWidthOrHeight). A world-space
// canvas is a rectangle of sizeDelta units placed in the scene by its transform (labels and
// bubbles above objects); pointer hits reach it through the main camera.
//
// Switching the component off (SetEnabled(false)) stops drawing it: its elements are not drawn
// and take no pointer hits, and neither do those of canvases nested in it. A canvas nested in
// another takes its mode and scale from the outermost one and is laid out like any element.
//
// Each frame the input phase checks every active canvas for a new screen size. The scale factor
// and the root layout are kept, so a canvas at rest costs a few comparisons: the screen size, a
// scale version that the scale setters renew, and the local transforms of the canvas and its
// ancestors against those the layout left (moved by hand, it is placed over the screen again).
//
// Active canvases are listed in ActiveComponents<Canvas>, which the painter walks.

#include "platform/canvas/RectTransform.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/render/Screen.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstddef>
#include <cstdint>

namespace platform {

class EventSystem;

enum class CanvasRenderMode { ScreenSpaceOverlay, WorldSpace };
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas final : public Component {
public:
    ~Canvas() override {
        ++RectTransform::_lifeEpoch;
        ++RectTransform::_shapeEpoch;
    }

    /// ScreenSpaceOverlay by default. A canvas turned to world space gets back the transform it had
    /// before the screen took it over.
    CanvasRenderMode RenderMode() const { return _renderMode; }
    void SetRenderMode(CanvasRenderMode mode);
    /// ScaleWithScreenSize by default.
    CanvasScaleMode ScaleMode() const { return _scaleMode; }
    void SetScaleMode(CanvasScaleMode mode);
    /// 1080 x 1920 by default.
    glm::vec2 ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(glm::vec2 resolution);
    /// 0 matches the width, 1 the height; 0 by default.
    float MatchWidthOrHeight() const { return _matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match);
    /// The scale of ConstantPixelSize; 1 by default.
    void SetConstantScaleFactor(float factor);
    /// Higher orders are drawn on top and take hits first; 0 by default. Only outermost canvases sort.
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    /// Whether its elements take pointer hits at all; true by default.
    bool ReceivesPointer() const { return _receivesPointer; }
    void SetReceivesPointer(bool receives) { _receivesPointer = receives; }

    /// Screen pixels per canvas unit for screen-space canvases (of the outermost canvas when
    /// nested); 1 for world-space ones.
    float ScaleFactor() const;
    /// The outermost canvas this one is nested in, or itself.
    Canvas* RootCanvas() const;
    bool IsRootCanvas() const { return RootCanvas() == this; }
    /// Lays the tree out again when the screen size or the scaling changed since the last layout.
    /// The input phase calls it for every active canvas each frame.
    void RefreshIfScreenChanged();
    /// The canvas's rectangle (added on creation when missing); nullptr only if it was destroyed.
    RectTransform* GetRectTransform() const { return _rect.Get(); }
    /// Counts up as canvases are created: of two with the same sorting order, the later one is
    /// drawn on top and takes hits first.
    std::uint64_t CreationOrder() const { return _order; }

    static void Describe(TypeBuilder<Canvas>& t) {
        t.Field("_renderMode", &Canvas::_renderMode)
            .Field("_scaleMode", &Canvas::_scaleMode)
            .Field("_referenceResolution", &Canvas::_referenceResolution, FieldRule::Positive)
            .Field("_matchWidthOrHeight", &Canvas::_matchWidthOrHeight)
            .Field("_scaleFactor", &Canvas::_scaleFactor, FieldRule::Positive)
            .Field("_sortingOrder", &Canvas::_sortingOrder)
            .Field("_receivesPointer", &Canvas::_receivesPointer);
    }

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroy() override;

private:
    template <class>
    friend class ActiveComponents;
    std::size_t _activeSlot = static_cast<std::size_t>(-1);  // in ActiveComponents, while listed
    friend class EventSystem;
    friend class RectTransform;

    /// Scale factor of a root screen-space canvas for the current screen size. Worked out again
    /// only when the screen size or a scale setting changed; each new value gets a new version.
    float RootScaleFactor() const {
        return Screen::Width() == _scaleWidth && Screen::Height() == _scaleHeight ? _scale : NewScaleFactor();
    }
    float NewScaleFactor() const;
    /// A scale setting or the render mode changed: the scale factor is worked out again on next use.
    void ScaleChanged() const { _scaleWidth = 0; }
    /// A root screen-space canvas places its own transform; the first time, it keeps the old one.
    void HoldTransform(Transform& t);
    /// Notes where the screen layout left the transform, and its ancestors then.
    void NotePinned(const Transform& t) const;
    /// Whether the last layout of `rect` (this canvas's rectangle, on `t`) as the root of this
    /// canvas stands: screen space, for the current scale version and screen size, with `t` and
    /// its ancestors as NotePinned saw them; world space, for the rectangle's size and pivot.
    bool RootLayoutStands(const RectTransform& rect, const Transform& t) const;
    /// The rectangle, looked up again only when a rectangle or canvas was freed.
    RectTransform* Rect() const;
    void RefreshLayout();

    CanvasRenderMode _renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    CanvasScaleMode _scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    glm::vec2 _referenceResolution{1080.0f, 1920.0f};
    float _matchWidthOrHeight = 0.0f;
    float _scaleFactor = 1.0f;
    int _sortingOrder = 0;
    bool _receivesPointer = true;

    Ref<RectTransform> _rect;             // on the same object
    std::uint64_t _order = 0;             // creation sequence: later canvases draw on top of equal orders
    EventSystem* _eventSystem = nullptr;  // where it is registered while active
    int _index = -1;                      // its place in that system's canvas list
    bool _holdsTransform = false;         // the screen layout placed the transform
    glm::vec3 _keptPosition{0.0f};        // the local transform from before that
    glm::quat _keptRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _keptScale{1.0f};

    // The scale factor kept for a screen size (width 0: none), and its version: a number no
    // other value of any canvas had.
    mutable float _scale = 1.0f;
    mutable int _scaleWidth = 0;
    mutable int _scaleHeight = 0;
    mutable std::uint64_t _scaleVersion = 0;
    static inline std::uint64_t _scaleVersions = 0;
    std::uint64_t _laidOutScale = 0;  // the scale version the tree was last laid out for
    mutable RectTransform* _rectRaw = nullptr;
    mutable std::uint64_t _rectEpoch = 0;  // RectTransform::_lifeEpoch when _rectRaw was read

    // A transform's local position, rotation and scale as bits.
    struct Pose {
        std::uint32_t bits[10];
        static Pose Of(const Transform& t);
        bool Matches(const Transform& t) const;
    };
    // The transform as the screen layout left it and its ancestors then, nearest first; one with
    // more ancestors is placed again each time.
    static constexpr int kPinnedAncestors = 4;
    mutable Pose _pinned{};
    mutable const Transform* _pinnedAncestor[kPinnedAncestors]{};
    mutable Pose _pinnedAncestorPose[kPinnedAncestors]{};
    mutable int _pinnedCount = -1;  // -1: nothing noted, or too many ancestors
};

}  // namespace platform
