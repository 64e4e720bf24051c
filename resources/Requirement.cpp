/*
 * Each total is recomputed from the shared list, so changes made through another holder show at
 * once. Null items are skipped; an item without data counts in SumMax but adds nothing to SellSum.
 */
#include "resources/Requirement.h"

#include "resources/ResourceData.h"

int Requirement::SumMax() const {
    int sum = 0;
    for (const auto& item : *_items)
        if (item) sum += item->Count;
    return sum;
}

int Requirement::SellSum() const {
    int sum = 0;
    for (const auto& item : *_items)
        if (item && item->Data) sum += item->Count * item->Data->Cost();
    return sum;
}

void Requirement::Add(std::shared_ptr<RequirementItem> requirementItem) {
    _items->push_back(std::move(requirementItem));
}

int Requirement::GetCount(Enums::ResourceType type) const {
    for (const auto& item : *_items)
        if (item && item->Data && item->Data->Type() == type) return item->Count;
    return 0;
}
