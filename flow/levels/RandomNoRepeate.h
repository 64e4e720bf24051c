#pragma once
// A bag of the indices 0 .. count-1 handed out in random order. From the second refill on, the
// index handed out last is held back for the new bag's first draw, so with two or more indices
// none is drawn twice in a row.

#include <vector>

class RandomNoRepeate {
public:
    /// A full bag of `value` indices, with nothing held back.
    void Init(int value);
    /// Refills the bag; from the second refill on (and with count > 1) without the last index.
    void Reset();
    /// Refills the bag when it is empty.
    void CheckAvailableIds();
    /// A random index from the bag; -1 when count is 0.
    int GetAvailable();
    /// Takes the bag's entry at `availableId`; -1 (bag unchanged) when it is outside 0 .. count-1.
    int GetAvailableAtId(int availableId);

    const std::vector<int>& Available() const { return available; }

private:
    std::vector<int> available;
    int count = 0;
    int last = 0;
    int iteration = 0;
    int requestNum = 0;
};
