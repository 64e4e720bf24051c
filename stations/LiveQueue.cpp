/*
 * Keeps the line as a vector of pointers it does not own; Leave closes the gap in order, then
 * raises OnLeave even if the character was absent.
 */
#include "stations/LiveQueue.h"

#include <algorithm>

void LiveQueue::Add(Character* character) { _list.push_back(character); }

void LiveQueue::Leave(Character* character) {
    auto found = std::find(_list.begin(), _list.end(), character);
    if (found != _list.end()) _list.erase(found);
    OnLeave.Raise(GetFirst());
}

Character* LiveQueue::GetFirst() const { return _list.empty() ? nullptr : _list.front(); }

Character* LiveQueue::GetLast() const { return _list.empty() ? nullptr : _list.back(); }
