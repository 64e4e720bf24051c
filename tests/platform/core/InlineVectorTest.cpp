#include "platform/core/InlineVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

using platform::InlineVector;

namespace InlineVectorTest_test {

template <std::size_t N>
std::vector<int> Values(const InlineVector<std::unique_ptr<int>, N>& v) {
    std::vector<int> out;
    for (const auto& p : v) out.push_back(*p);
    return out;
}

}  // namespace InlineVectorTest_test

using namespace InlineVectorTest_test;

// Sizes below, at and past the inline part: the elements keep their order through the move to the heap.
TEST(InlineVector, KeepsOrderInsideAndPastItsInlinePart) {
    for (int count : {0, 1, 2, 3, 7}) {
        InlineVector<std::unique_ptr<int>, 2> v;
        std::vector<int> expected;
        for (int i = 0; i < count; ++i) {
            v.push_back(std::make_unique<int>(i));
            expected.push_back(i);
        }
        EXPECT_EQ(Values(v), expected) << count;
        EXPECT_EQ(v.size(), static_cast<std::size_t>(count));
        EXPECT_GE(v.capacity(), v.size());
    }
}

TEST(InlineVector, EraseRemovesARangeAndDestroysTheElements) {
    auto alive = std::make_shared<int>(0);
    InlineVector<std::shared_ptr<int>, 2> v;
    for (int i = 0; i < 5; ++i) v.push_back(alive);
    EXPECT_EQ(alive.use_count(), 6);
    v.erase(v.begin() + 1, v.begin() + 3);
    EXPECT_EQ(v.size(), 3u);
    EXPECT_EQ(alive.use_count(), 4);
    v.erase(v.begin());
    v.clear();
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(alive.use_count(), 1);

    InlineVector<int, 3> numbers;
    for (int i : {1, 2, 3, 2, 5}) numbers.push_back(i);
    numbers.erase(std::remove(numbers.begin(), numbers.end(), 2), numbers.end());
    EXPECT_EQ(std::vector<int>(numbers.begin(), numbers.end()), (std::vector<int>{1, 3, 5}));
}

// Copies and moves from both an inline and a heap vector; the source of a move is left empty and usable.
TEST(InlineVector, CopiesAndMovesFromInlineAndHeapStorage) {
    for (int count : {1, 4}) {
        InlineVector<int, 2> source;
        for (int i = 0; i < count; ++i) source.push_back(i * 10);
        const std::vector<int> expected(source.begin(), source.end());

        InlineVector<int, 2> copy = source;
        EXPECT_EQ(std::vector<int>(copy.begin(), copy.end()), expected);
        copy[0] = 99;
        EXPECT_EQ(source[0], 0);

        InlineVector<int, 2> moved = std::move(source);
        EXPECT_EQ(std::vector<int>(moved.begin(), moved.end()), expected);
        EXPECT_TRUE(source.empty());  // NOLINT(bugprone-use-after-move): a moved-from vector is empty
        source.push_back(7);
        EXPECT_EQ(source.back(), 7);

        InlineVector<int, 2> assigned;
        assigned.push_back(1);
        assigned = std::move(moved);
        EXPECT_EQ(std::vector<int>(assigned.begin(), assigned.end()), expected);
        assigned = copy;
        EXPECT_EQ(assigned.front(), 99);
    }
}

// An element of the vector itself may be pushed when the push makes it grow.
TEST(InlineVector, PushingOwnElementWhileGrowing) {
    InlineVector<std::vector<int>, 1> v;
    v.push_back(std::vector<int>{1, 2, 3});
    v.push_back(v[0]);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[1], (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(v[0], v[1]);
}

TEST(InlineVector, AtChecksTheIndex) {
    InlineVector<int, 2> v;
    v.push_back(4);
    EXPECT_EQ(v.at(0), 4);
    EXPECT_THROW((void)v.at(1), std::out_of_range);
}
