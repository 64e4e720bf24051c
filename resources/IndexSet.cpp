/*
 * Keeps a bitset with summary levels above it, so a search can skip empty stretches 64 words at a
 * time. Insert and Erase work upwards from the bottom level and stop once the summaries above are
 * already right; NextFrom relies on that agreement when it climbs and then descends.
 */
#include "resources/IndexSet.h"

#include <bit>

namespace {

constexpr std::uint64_t Bit(std::size_t index) { return std::uint64_t{1} << (index & 63); }

}  // namespace

void IndexSet::Grow(std::size_t index) {
    const std::size_t words = (index >> 6) + 1;
    // The set never shrinks here, so a smaller index leaves every level as it is.
    if (!_levels.empty() && _levels[0].size() >= words) return;
    std::vector<std::uint64_t> bottom = _levels.empty() ? std::vector<std::uint64_t>{} : std::move(_levels[0]);
    std::size_t size = 1;
    while (size < words) size *= 2;  // doubling keeps growth amortised
    bottom.resize(size, 0);
    _levels.clear();
    _levels.push_back(std::move(bottom));
    // Rebuild the summaries above.
    while (_levels.back().size() > 1) {
        // This reference is valid only until the push_back below, which may move the levels.
        const std::vector<std::uint64_t>& below = _levels.back();
        std::vector<std::uint64_t> above((below.size() + 63) / 64, 0);
        for (std::size_t w = 0; w < below.size(); ++w)
            if (below[w] != 0) above[w >> 6] |= Bit(w);
        _levels.push_back(std::move(above));
    }
}

void IndexSet::Insert(std::size_t index) {
    Grow(index);
    for (auto& level : _levels) {
        std::uint64_t& word = level[index >> 6];
        const bool wasEmpty = word == 0;
        word |= Bit(index);
        // A word that already had members has its bit set above.
        if (!wasEmpty) return;
        index >>= 6;
    }
}

void IndexSet::Erase(std::size_t index) {
    if (_levels.empty() || (index >> 6) >= _levels[0].size()) return;
    for (auto& level : _levels) {
        std::uint64_t& word = level[index >> 6];
        word &= ~Bit(index);
        // Members remain, so the summary bit must stay.
        if (word != 0) return;
        index >>= 6;
    }
}

bool IndexSet::Contains(std::size_t index) const {
    return !_levels.empty() && (index >> 6) < _levels[0].size() && (_levels[0][index >> 6] & Bit(index)) != 0;
}

std::size_t IndexSet::NextFrom(std::size_t index) const {
    if (_levels.empty()) return npos;
    // Climb until a word holds a member at or after the position, then take the lowest bits down.
    std::size_t level = 0;
    for (;;) {
        const std::size_t word = index >> 6;
        if (word >= _levels[level].size()) return npos;
        const std::uint64_t bits = _levels[level][word] & (~std::uint64_t{0} << (index & 63));
        if (bits != 0) {
            index = (word << 6) | static_cast<std::size_t>(std::countr_zero(bits));
            break;
        }
        if (level + 1 == _levels.size()) return npos;
        // This word is exhausted, so the search resumes at the next one. With {5, 200},
        // NextFrom(6) climbs with 1, finds bit 3, then descends to 3 * 64 + 8 = 200.
        index = word + 1;
        ++level;
    }
    while (level > 0) {
        --level;
        index = (index << 6) | static_cast<std::size_t>(std::countr_zero(_levels[level][index]));
    }
    return index;
}
