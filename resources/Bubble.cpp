/*
 * Builds a centred row of elements from a requirement and later finds single elements to update.
 * The SetData overloads narrow down to the one taking a Requirement, which fills _bubbles; SetMax,
 * SetCurrent and UpdateItem then search that list, so they do nothing until it has been filled.
 * Destroyed elements read as null there and are skipped.
 */
#include "resources/Bubble.h"

#include "flow/base/TransformEx.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "resources/BubbleElement.h"
#include "resources/ResourceData.h"

// Without an assigned parent the bubble's own transform holds the elements, and SetData then
// destroys every child of the bubble itself.
platform::Transform& Bubble::ElementParent() const {
    platform::SceneObject* parent = _bubbleElementParent.Get();
    return parent ? parent->GetTransform() : GetTransform();
}

void Bubble::SetData(const Requirement& requirement) {
    platform::Transform& parent = ElementParent();
    TransformEx::DestroyChildren(parent);
    _bubbles = {};
    const auto& items = requirement.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        platform::SceneObject* clone = _bubbleElementPrefab.Instantiate(&parent);
        if (!clone) continue;
        BubbleElement* element = clone->GetComponent<BubbleElement>();
        if (!element) {
            platform::Log::Errorf("Bubble {}: the template {} has no BubbleElement on its root", Name(),
                                  _bubbleElementPrefab.Path());
            clone->GetWorld().DestroyNow(*clone);
            continue;
        }
        // Slots are centred on zero: with _spacing 110, three items sit at -110, 0 and 110, two at
        // -55 and 55. The slot follows the item's index, so a skipped clone leaves a gap. The
        // template's own y is kept.
        if (auto* rect = clone->GetComponent<platform::RectTransform>()) {
            const float offset = static_cast<float>(i) - static_cast<float>(items.size() - 1) / 2.0f;
            rect->SetAnchoredPosition({offset * _spacing, rect->AnchoredPosition().y});
        }
        element->SetData(items[i]);
        _bubbles.emplace_back(element);
    }
}

void Bubble::SetData(std::shared_ptr<Requirement::RequirementItem> item) {
    auto items = std::make_shared<Requirement::ItemList>();
    items->push_back(std::move(item));
    SetData(Requirement(std::move(items)));
}

void Bubble::SetData(const ResourceData* data, int maxCount) {
    SetData(std::make_shared<Requirement::RequirementItem>(data, maxCount));
}

void Bubble::SetMax(const ResourceData* data, int maxCount) {
    for (const auto& ref : _bubbles) {
        BubbleElement* element = ref.Get();
        if (element && element->Data() && element->Data()->Data == data) {
            element->SetMax(maxCount);
            return;
        }
    }
}

void Bubble::SetCurrent(const ResourceData* data, int realCount) {
    for (const auto& ref : _bubbles) {
        BubbleElement* element = ref.Get();
        if (element && element->Data() && element->Data()->Data == data) {
            element->SetCurrent(realCount);
            return;
        }
    }
}

void Bubble::SetCurrent(Enums::ResourceType type, int realCount) {
    for (const auto& ref : _bubbles) {
        BubbleElement* element = ref.Get();
        if (element && element->Data() && element->Data()->Data && element->Data()->Data->Type() == type) {
            element->SetCurrent(realCount);
            return;
        }
    }
}

// Matches by address, so the item must be the same object the element was given, not an equal
// copy. The element keeps its own maximum from SetData, so an item that started at 5 and now
// counts 2 reads 3/5.
void Bubble::UpdateItem(const Requirement::RequirementItem& item) {
    for (const auto& ref : _bubbles) {
        BubbleElement* element = ref.Get();
        if (element && element->Data().get() == &item) {
            element->SetCurrent(element->Max() - item.Count);
            return;
        }
    }
}

// Elements are found through the hierarchy rather than _bubbles, so this works before any SetData.
// All of them share one item.
void Bubble::ApplyToAll(const ResourceData* data, int maxCount) {
    const auto item = std::make_shared<Requirement::RequirementItem>(data, maxCount);
    std::vector<BubbleElement*> elements;
    for (platform::Transform* child : ElementParent().Children())
        child->Object().GetComponentsInChildren(elements, false);
    for (BubbleElement* element : elements) element->SetData(item);
}

CANDY_COMPONENT(Bubble)
