#pragma once
// A set of small non-negative integers that finds its lowest member at or after a given one in
// O(log64 n): a bit per index, and above it a bit per non-empty word of the level below, up to one
// word. Inserting and erasing touch one word per level at most; the set grows as indices need.

#include <cstddef>
#include <cstdint>
#include <vector>

class IndexSet {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    void Insert(std::size_t index);
    void Erase(std::size_t index);
    bool Contains(std::size_t index) const;
    /// The lowest member, or npos when the set is empty.
    std::size_t First() const { return NextFrom(0); }
    /// The lowest member that is `index` or more, or npos.
    std::size_t NextFrom(std::size_t index) const;
    bool Empty() const { return First() == npos; }
    void Clear() { _levels.clear(); }

private:
    void Grow(std::size_t index);

    // _levels[0] holds a bit per index; each level above, a bit per non-zero word of the one below.
    std::vector<std::vector<std::uint64_t>> _levels;
};
