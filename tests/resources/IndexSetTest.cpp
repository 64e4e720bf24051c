#include "resources/IndexSet.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace index_set_test {

// The lowest member at or after any point, checked against std::set over a long random run that
// crosses word (64) and summary (4096) boundaries, growing as it goes.
TEST(IndexSet, FindsTheLowestMemberFromAnyPointLikeAnOrderedSet) {
    IndexSet set;
    std::set<std::size_t> reference;
    std::mt19937 random(7);
    auto check = [&](std::size_t from) {
        const auto it = reference.lower_bound(from);
        const std::size_t want = it == reference.end() ? IndexSet::npos : *it;
        ASSERT_EQ(set.NextFrom(from), want) << "from " << from;
    };
    for (int step = 0; step < 20000; ++step) {
        const std::size_t limit = step < 10000 ? 300 : 10000;
        const std::size_t i = random() % limit;
        if (random() % 3 == 0) {
            set.Erase(i);
            reference.erase(i);
        } else {
            set.Insert(i);
            reference.insert(i);
        }
        EXPECT_EQ(set.Contains(i), reference.count(i) == 1);
        check(0);
        check(random() % (limit + 100));
    }
    for (std::size_t i : std::set<std::size_t>(reference)) {
        set.Erase(i);
        reference.erase(i);
        check(0);
    }
    EXPECT_TRUE(set.Empty());
    EXPECT_EQ(set.NextFrom(123456), IndexSet::npos);
    set.Erase(99999);  // beyond the size: nothing to do
    set.Insert(4095);
    set.Insert(4096);
    EXPECT_EQ(set.NextFrom(4096), 4096u);
    EXPECT_EQ(set.First(), 4095u);
    set.Clear();
    EXPECT_EQ(set.First(), IndexSet::npos);
}

}  // namespace index_set_test
