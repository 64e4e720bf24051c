#pragma once
// A shopping list: kinds of goods with a count each. Buyers draw one, take goods by it and pay
// its value; a heap can take its total as capacity and show it on its bubble.

#include "flow/base/Enums.h"

#include <memory>
#include <vector>

class ResourceData;

class Requirement {
public:
    /// One line of the list: a kind and how many.
    class RequirementItem {
    public:
        RequirementItem(const ResourceData* data, int count) : Data(data), Count(count) {}
        const ResourceData* Data = nullptr;
        int Count = 0;
    };
    using ItemList = std::vector<std::shared_ptr<RequirementItem>>;

    /// An empty list of its own.
    Requirement() : _items(std::make_shared<ItemList>()) {}
    /// Uses `items` itself, not a copy: every holder of the list sees the items appended later.
    explicit Requirement(std::shared_ptr<ItemList> items)
        : _items(items ? std::move(items) : std::make_shared<ItemList>()) {}

    /// The items, in order. The list object is the one given at construction.
    const ItemList& Items() const { return *_items; }
    const std::shared_ptr<ItemList>& ItemsList() const { return _items; }

    /// Sum of the counts.
    int SumMax() const;
    /// Sum of count x cost: what a buyer pays for the list.
    int SellSum() const;
    /// Appends.
    void Add(std::shared_ptr<RequirementItem> requirementItem);
    /// Count of the first item of `type`; 0 when there is none.
    int GetCount(Enums::ResourceType type) const;

private:
    std::shared_ptr<ItemList> _items;
};
