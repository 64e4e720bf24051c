/*
 * Combines the groups that apply to an object into one opacity or one yes-or-no answer. The three
 * static queries share ForEachGroup and walk the parents anew on each call, so a changed flag
 * counts at the next query.
 */
#include "platform/canvas/CanvasGroup.h"

#include "platform/core/SceneObject.h"

#include <algorithm>

namespace platform {

CANDY_COMPONENT(CanvasGroup)

namespace {
// Calls `f` with every group that counts, from `object` up to its root; stops when `f` says so.
template <class F>
void ForEachGroup(const SceneObject& object, F f) {
    // The object's own groups count too, and several on one object are all visited.
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
        for (auto& c : t->Object().Components())
            if (auto* g = ComponentAs<CanvasGroup>(c.get()); g && g->IsActiveAndEnabled())
                if (!f(*g)) return;
}
}  // namespace

float CanvasGroup::Alpha() const { return std::clamp(_alpha, 0.0f, 1.0f); }
void CanvasGroup::SetAlpha(float alpha) { _alpha = std::clamp(alpha, 0.0f, 1.0f); }

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
    float alpha = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        // Alphas of 0.5 and 0.4 give 0.2.
        alpha *= g.Alpha();
        return true;
    });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
    bool allows = true;
    // The assigned flag is also the signal to continue, so the first refusal ends the walk.
    ForEachGroup(object, [&](const CanvasGroup& g) { return allows = g.Interactable(); });
    return allows;
}

bool CanvasGroup::AllowsHits(const SceneObject& object) {
    bool allows = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { return allows = g.BlocksRaycasts(); });
    return allows;
}

}  // namespace platform
