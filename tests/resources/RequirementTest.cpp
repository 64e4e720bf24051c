/*
 * Checks a requirement's totals against lists worked out by hand, and shows that a list handed to
 * the constructor is shared between its holders. Rows go in through Add and are read back as sums,
 * prices and first counts.
 */
#include "resources/Requirement.h"

#include "resources/ResourceData.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace requirement_test {

using Kind = Enums::ResourceType;
using Item = Requirement::RequirementItem;

TEST(Requirement, SumsCountsAndPricesAndFindsTheFirstCountOfAKind) {
    const ResourceData caramel(Kind::Caramel, 5), honey(Kind::Honey, 4), sugar(Kind::Sugar, 2);
    struct Case {
        const char* name;
        std::vector<Item> items;
        int sumMax, sellSum, caramels, honeys, sugars;
    };
    // First row: 3 x 5 + 2 x 4 = 23. When a kind comes twice, both entries count in the sums (2 x
    // 5 + 1 x 2 + 5 x 5 = 37), yet GetCount stops at the first, 2. A null kind adds its 3 to the
    // count sum but nothing to the price.
    const Case cases[] = {
        {"caramel and honey", {{&caramel, 3}, {&honey, 2}}, 5, 23, 3, 2, 0},
        {"empty", {}, 0, 0, 0, 0, 0},
        {"one kind twice", {{&caramel, 2}, {&sugar, 1}, {&caramel, 5}}, 8, 37, 2, 0, 1},
        {"an item of no kind", {{nullptr, 3}, {&sugar, 4}}, 7, 8, 0, 0, 4},
        {"nothing asked", {{&honey, 0}}, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Requirement r;
        for (const Item& item : c.items) r.Add(std::make_shared<Item>(item));
        EXPECT_EQ(r.Items().size(), c.items.size());
        EXPECT_EQ(r.SumMax(), c.sumMax);
        EXPECT_EQ(r.SellSum(), c.sellSum);
        EXPECT_EQ(r.GetCount(Kind::Caramel), c.caramels);
        EXPECT_EQ(r.GetCount(Kind::Honey), c.honeys);
        EXPECT_EQ(r.GetCount(Kind::Sugar), c.sugars);
    }
}

TEST(Requirement, AGivenListIsSharedNotCopied) {
    const ResourceData sugar(Kind::Sugar, 2);
    auto list = std::make_shared<Requirement::ItemList>();
    Requirement first(list), second(list);
    first.Add(std::make_shared<Item>(&sugar, 4));
    EXPECT_EQ(second.SumMax(), 4) << "appended through another holder";
    EXPECT_EQ(&first.Items(), list.get());
    EXPECT_TRUE(Requirement(nullptr).Items().empty()) << "no list given: an empty one of its own";
    // Both temporaries live until the comparison ends, so equal addresses could only mean a shared
    // default list.
    EXPECT_NE(&Requirement().Items(), &Requirement().Items());
}

}  // namespace requirement_test
