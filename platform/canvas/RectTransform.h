#pragma once
// The rectangle of an interface element, anchored in its parent's rectangle.
//
// Units are the canvas's: on a screen-space canvas one unit is a pixel of the reference
// resolution, scaled to the screen by the canvas's scale factor. Anchors are fractions of the
// parent's rectangle (0 = left/bottom edge, 1 = right/top edge); the pivot is a fraction of the
// element's own rectangle. The element's size is (anchorMax - anchorMin) * parent size + sizeDelta;
// the anchored position is the pivot's offset from the anchor reference point (the anchors' corner
// chosen by the pivot).
//
// The element's Transform holds the result: its local position (x, y) is the pivot in the
// parent's units, and on a screen-space canvas world positions are screen pixels (origin at the
// bottom-left), so transform tweens move interface elements too. The first layout places the
// transform at the anchored position; later, when the parent's rectangle or the anchors change,
// the transform is shifted so the anchored position stays.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace platform {

class Canvas;

class RectTransform final : public Component {
public:
    /// An axis-aligned rectangle.
    struct Rect {
        glm::vec2 min{0.0f};
        glm::vec2 max{0.0f};
        glm::vec2 Size() const { return max - min; }
        glm::vec2 Center() const { return (min + max) * 0.5f; }
        /// Edges included.
        bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    };

    /// (0.5, 0.5) by default for the anchors and the pivot; (100, 100) for the size delta.
    glm::vec2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(glm::vec2 anchor);
    glm::vec2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(glm::vec2 anchor);
    glm::vec2 Pivot() const { return _pivot; }
    void SetPivot(glm::vec2 pivot);
    glm::vec2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(glm::vec2 sizeDelta);
    /// Read from the transform, so it follows tweens of the local position.
    glm::vec2 AnchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 position);

    /// Size in canvas units.
    glm::vec2 Size() const;
    /// The rectangle in the element's own units, relative to its pivot.
    Rect LocalRect() const;
    /// Corners in world space: bottom-left, top-left, top-right, bottom-right. On a screen-space
    /// canvas these are screen pixels (z = 0).
    void GetWorldCorners(glm::vec3 (&corners)[4]) const;
    /// The box the element covers on the screen, in pixels. Elements of world-space canvases are
    /// projected through the main camera; the box is empty (min = max = 0) when the element is on
    /// no canvas, or behind or without a camera.
    Rect ScreenRect() const;
    /// Whether the screen pixel lies on the element (on its rotated rectangle, edges included).
    bool ContainsScreenPoint(glm::vec2 screen) const;

    /// The outermost canvas above (or on) this element; nullptr when it is on none.
    Canvas* RootCanvas() const;

    ~RectTransform() override {
        ++_lifeEpoch;
        ++_shapeEpoch;
    }

    static void Describe(TypeBuilder<RectTransform>& t) {
        t.Field("_anchorMin", &RectTransform::_anchorMin)
            .Field("_anchorMax", &RectTransform::_anchorMax)
            .Field("_pivot", &RectTransform::_pivot)
            .Field("_anchoredPosition", &RectTransform::_anchoredPosition)
            .Field("_sizeDelta", &RectTransform::_sizeDelta);
    }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    friend class Canvas;
    friend class EventSystem;
    friend class Graphic;

    /// A 2-D affine map: p -> x * p.x + y * p.y + t.
    struct Affine {
        glm::vec2 x{1.0f, 0.0f};
        glm::vec2 y{0.0f, 1.0f};
        glm::vec2 t{0.0f};
        glm::vec2 Apply(glm::vec2 p) const { return x * p.x + y * p.y + t; }
    };
    /// What one layout pass worked out for this element. Every pass has its own number, so the
    /// values of a parent are computed once however many children ask for them; the screen map
    /// and the pointer in local units are worked out only when asked for.
    struct Layout {
        std::uint64_t pass = 0;
        std::uint64_t version = 0;  // changes whenever the values below are worked out again
        Canvas* root = nullptr;
        bool screenSpace = false;  // under a screen-space canvas: `screen` maps local units to pixels
        bool hasScreen = false;    // `screen` is this pass's
        bool hasPoint = false;     // `point` is this pass's
        bool pointValid = false;   // the element is not collapsed, so the point exists
        bool unrotated = false;    // screen space, not rotated: `inParent` is its rectangle
        glm::vec2 size{0.0f};
        glm::vec2 pivot{0.5f};
        Rect inParent;  // in the parent's units
        Affine screen;
        glm::vec2 point{0.0f};  // the pass's pointer in the element's own units
    };
    /// What an element's layout depends on besides its own fields: when none of it changed, the
    /// last layout stands.
    struct Inputs {
        std::uint64_t parentVersion = 0;
        const RectTransform* parent = nullptr;
        const Canvas* root = nullptr;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
    };

    /// A number no layout has used yet.
    static std::uint64_t NewPass() { return ++_passCounter; }
    /// Lays the element out for `pass` (its parents first), shifting its transform when its
    /// anchor reference point moved.
    const Layout& Evaluate(std::uint64_t pass) const;
    /// The map from local units to screen pixels (screen-space canvases), after Evaluate(pass).
    const Affine& ScreenAffine() const;
    /// Whether the pointer at `screen` lies on the element, after Evaluate(pass). One pass tests
    /// one pointer position: the parents keep it in their own units for all their children.
    bool HitInPass(glm::vec2 screen) const;
    /// The pass's pointer at `screen` in this element's units, after Evaluate(pass); false when
    /// the element is collapsed (no point of it shows anywhere).
    bool PointInPass(glm::vec2 screen, glm::vec2& point) const;
    RectTransform* ParentRect() const;
    /// Looks up the rectangle of the parent and the canvas of this object again.
    void Relink(const Transform* parent) const;
    Canvas* OwnCanvas() const;
    /// Lays out this element and everything below it now.
    void RefreshTree();
    /// The element's world matrix through the transform chain (world-space canvases).
    glm::mat4 WorldMatrix() const { return GetTransform().LocalToWorld(); }
    /// Screen-space corners, after Evaluate; false when the element is on no canvas or not in
    /// front of the camera.
    bool ScreenCorners(glm::vec2 (&corners)[4]) const;
    /// Whether the screen pixel lies on the element, after Evaluate.
    bool HitAt(glm::vec2 screen) const;
    /// Places the transform against the anchor reference point `ref` (parent units).
    void Place(glm::vec2 ref) const;

    glm::vec2 _anchorMin{0.5f};
    glm::vec2 _anchorMax{0.5f};
    glm::vec2 _pivot{0.5f};
    glm::vec2 _anchoredPosition{0.0f};  // the authored value; the transform holds it once laid out
    glm::vec2 _sizeDelta{100.0f};

    // What a hit test reads, together: the pass's layout and what it was worked out from.
    mutable Inputs _inputs;
    mutable Layout _layout;
    mutable bool _dirty = true;  // a field changed: lay out again whatever the inputs say
    mutable bool _placed = false;
    mutable bool _rebase = false;          // re-parented: take the new reference point as it is
    mutable glm::vec2 _anchorRef{0.0f};    // the reference point the transform was placed against
    mutable std::uint64_t _rootScale = 0;  // as a root screen canvas: the scale version laid out for
    // Looked up once and kept: pointer hit tests walk every element, so they read no Ref. The
    // links are looked up again when the parent changes or a rectangle or canvas was freed
    // anywhere (_lifeEpoch); one destroyed but not yet freed reads IsDestroyed().
    mutable const Transform* _parentTransform = nullptr;
    mutable RectTransform* _parentRect = nullptr;
    mutable Canvas* _canvas = nullptr;  // the canvas on this object
    mutable std::uint64_t _linkEpoch = 0;

    static inline std::uint64_t _passCounter = 0;
    static inline std::uint64_t _versionCounter = 0;
    // Bumped when any rectangle's fields change, one is created, or a rectangle or canvas is
    // destroyed or freed: every kept hit area is then worked out again.
    static inline std::uint64_t _shapeEpoch = 1;
    static inline std::uint64_t _lifeEpoch = 1;
};

}  // namespace platform
