#pragma once
// What a pointer callback is told: where the pointer is and which finger or button it is.
// Screen coordinates are pixels with the origin at the bottom-left corner.

#include <glm/vec2.hpp>

namespace platform {

struct PointerEventData {
    glm::vec2 position{0.0f};       ///< where the pointer is now
    glm::vec2 pressPosition{0.0f};  ///< where it went down
    glm::vec2 delta{0.0f};          ///< movement since the previous event of this pointer
    int pointerId = 0;              ///< finger id for touches; -1 for the left mouse button
};

}  // namespace platform
