#pragma once
// The line of characters at a cash box, head first. A character joins at the tail and may leave
// from anywhere; each leave announces who is at the head now.

#include "platform/core/Event.h"

#include <vector>

class Character;

class LiveQueue {
public:
    /// Raised after a character left, with the character now at the head (nullptr when empty).
    platform::Event<Character*> OnLeave;

    /// Appends `character` at the tail.
    void Add(Character* character);
    /// Removes the first occurrence of `character` (nothing if absent), then raises OnLeave.
    void Leave(Character* character);
    /// The head, or nullptr when empty.
    Character* GetFirst() const;
    /// The tail, or nullptr when empty: whom a character joining now stands behind.
    Character* GetLast() const;
    bool IsEmpty() const { return _list.empty(); }
    /// Room for `count` in line, so that a line up to that length never allocates.
    void Reserve(int count) {
        if (count > 0) _list.reserve(static_cast<std::size_t>(count));
    }

private:
    std::vector<Character*> _list;
};
