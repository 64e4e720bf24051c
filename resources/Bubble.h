#pragma once
// The world-space panel above a heap: one BubbleElement per listed kind, each showing the kind's
// icon and current/maximum. Heaps rebuild it with SetData and keep it current with SetCurrent.
// Elements are clones of _bubbleElementPrefab under _bubbleElementParent, set in a row
// _spacing canvas units apart.

#include "flow/base/Enums.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Template.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "resources/Requirement.h"

#include <memory>
#include <vector>

class BubbleElement;
class ResourceData;

namespace platform {
class SceneObject;
class Transform;
}  // namespace platform

class Bubble : public platform::Component {
public:
    /// Rebuilds the panel: the old elements are destroyed (at the end of the frame, their tweens
    /// killed) and one element made per item, in order, each showing 0/count.
    void SetData(const Requirement& requirement);
    void SetData(std::shared_ptr<Requirement::RequirementItem> item);
    void SetData(const ResourceData* data, int maxCount);

    // Each updates the first element that matches; nothing happens when none does.
    /// Element showing the very asset `data`: its maximum becomes `maxCount` (not redrawn).
    void SetMax(const ResourceData* data, int maxCount);
    /// Element showing the very asset `data`: shows `realCount`.
    void SetCurrent(const ResourceData* data, int realCount);
    /// Element showing a kind of `type`: shows `realCount`.
    void SetCurrent(Enums::ResourceType type, int realCount);
    /// Element showing the very item: shows its maximum less the item's count.
    void UpdateItem(const Requirement::RequirementItem& item);

    /// Authoring-time preview: every active element below the parent shows `data` with
    /// `maxCount`; none is made and the element list is untouched.
    void ApplyToAll(const ResourceData* data, int maxCount);

    /// The elements made by the last SetData, in order (destroyed ones read as empty).
    const std::vector<platform::Ref<BubbleElement>>& Elements() const { return _bubbles; }

    static void Describe(platform::TypeBuilder<Bubble>& t) {
        t.Field("_bubbleElementPrefab", &Bubble::_bubbleElementPrefab)
            .Field("_bubbleElementParent", &Bubble::_bubbleElementParent)
            .Field("_spacing", &Bubble::_spacing);
    }

private:
    platform::Transform& ElementParent() const;

    platform::TemplateRef _bubbleElementPrefab;
    platform::Ref<platform::SceneObject> _bubbleElementParent;
    float _spacing = 110.0f;
    std::vector<platform::Ref<BubbleElement>> _bubbles;
};
