/*
 * Draws indices from a list that shrinks with every draw and is refilled once empty, holding back
 * the previous index for one draw after a refill.
 */
#include "flow/levels/RandomNoRepeate.h"

#include "platform/core/Random.h"

#include <algorithm>

void RandomNoRepeate::Init(int value) {
    iteration = 0;
    count = value;
    Reset();
}

void RandomNoRepeate::Reset() {
    available.clear();
    requestNum = 0;
    for (int i = 0; i < count; ++i) available.push_back(i);
    iteration += 1;
    // Skipped for a single index, as removing it would leave the bag empty, and for the first bag,
    // where nothing is held back.
    if (count > 1 && iteration > 1) std::erase(available, last);
}

void RandomNoRepeate::CheckAvailableIds() {
    if (available.empty()) Reset();
}

int RandomNoRepeate::GetAvailable() {
    CheckAvailableIds();
    if (available.empty()) return -1;
    return GetAvailableAtId(platform::Random::Range(0, static_cast<int>(available.size())));
}

int RandomNoRepeate::GetAvailableAtId(int availableId) {
    if (availableId < 0 || availableId >= count) return -1;
    CheckAvailableIds();
    if (availableId >= static_cast<int>(available.size())) Reset();
    if (availableId >= static_cast<int>(available.size())) return -1;
    const int item = available[static_cast<std::size_t>(availableId)];
    available.erase(available.begin() + availableId);
    // With count 3 and last 2, the refilled bag is {0, 1}; drawing 0 leaves {1}, and 2 then
    // returns to make {1, 2}. This has to run before last is overwritten.
    if (requestNum == 0 && iteration > 1 && count > 1) available.push_back(last);
    requestNum += 1;
    last = item;
    return item;
}
