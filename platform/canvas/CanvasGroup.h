#pragma once
// Opacity and pointer flags shared by everything below an object. Groups nest: the alpha drawn is
// the product of every group's alpha on the way up, and one group that is not interactable (or
// does not block pointers) switches that off for its whole tree. A group switched off
// (SetEnabled(false)) or on an inactive object counts for nothing.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"

namespace platform {

class SceneObject;

class CanvasGroup final : public Component {
public:
    /// Opacity in [0, 1]; 1 by default. Public for fades (DoFade); read it through Alpha(), which clamps.
    float _alpha = 1.0f;

    float Alpha() const;
    void SetAlpha(float alpha);
    /// Whether buttons and other controls below accept input; true by default.
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    /// Whether the elements below take pointer hits; true by default. When false, pointers pass
    /// through to whatever lies beneath.
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { _blocksRaycasts = blocks; }

    /// Product of the alphas of the groups on `object` and its ancestors (1 with none).
    static float EffectiveAlpha(const SceneObject& object);
    /// No group on `object` or its ancestors is non-interactable.
    static bool AllowsInteraction(const SceneObject& object);
    /// No group on `object` or its ancestors lets pointers through.
    static bool AllowsHits(const SceneObject& object);

    static void Describe(TypeBuilder<CanvasGroup>& t) {
        t.Field("_alpha", &CanvasGroup::_alpha)
            .Field("_interactable", &CanvasGroup::_interactable)
            .Field("_blocksRaycasts", &CanvasGroup::_blocksRaycasts);
    }

private:
    bool _interactable = true;
    bool _blocksRaycasts = true;
};

}  // namespace platform
