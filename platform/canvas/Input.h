#pragma once
// What the player is doing this frame: fingers on the screen, the mouse, keys and the gamepad stick.
//
// Devices (the window layer, scripted input, tests) feed events in; they are applied in the order
// fed at the input phase of the next frame, which also routes every pointer event through the
// world's EventSystem. Reads see the state of the current frame. Screen positions are pixels with
// the origin at the bottom-left. Pointer ids: a finger id (0 and up) for touches, -1 for the mouse's
// first button. Keys are named without reference to any window library: "a" to "z", "0" to "9",
// "up", "down", "left", "right", "space", "enter", "escape", "tab", "backspace", "shift",
// "ctrl", "alt".
//
// The state belongs to the running world: a new world starts with nothing pressed.

#include <glm/glm.hpp>

#include <functional>
#include <string_view>
#include <vector>

namespace platform {

class EventSystem;

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};  ///< movement during this frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    Input() = delete;

    // Reading ---------------------------------------------------------------------------------
    /// Fingers on the screen this frame, in the order they went down. A finger lifted this frame is
    /// still listed (phase Ended); it is gone the frame after.
    static const std::vector<Touch>& Touches();
    static int TouchCount() { return static_cast<int>(Touches().size()); }
    /// Throws std::out_of_range for an index outside [0, TouchCount()).
    static const Touch& GetTouch(int index) { return Touches().at(static_cast<std::size_t>(index)); }

    static bool GetKey(std::string_view key);      ///< held
    static bool GetKeyDown(std::string_view key);  ///< went down this frame
    static bool GetKeyUp(std::string_view key);    ///< went up this frame

    /// The two movement axes in [-1, 1]: "d"/"right" minus "a"/"left" (and "w"/"up" minus
    /// "s"/"down") plus the gamepad stick, clamped. 0 at rest.
    static float Horizontal();
    static float Vertical();
    static glm::vec2 StickAxes();

    static glm::vec2 MousePosition();
    static bool GetMouseButton();  ///< the mouse's first button is held

    /// The primary pointer went down during this frame: the mouse's first button was pressed, or a
    /// finger touched the screen while no other finger was on it.
    static bool PrimaryPointerDown();
    /// Where the primary pointer is (or was last).
    static glm::vec2 PrimaryPointerPosition();

    // Feeding -----------------------------------------------------------------------------------
    static void PointerDown(int pointerId, glm::vec2 screen);
    static void PointerMove(int pointerId, glm::vec2 screen);
    static void PointerUp(int pointerId, glm::vec2 screen);
    /// An unknown key name is reported and ignored.
    static void SetKey(std::string_view key, bool down);
    /// The gamepad's stick (each axis clamped to [-1, 1]); it stays where it is set.
    static void SetStickAxes(glm::vec2 axes);

    static bool IsKeyName(std::string_view key);

    // Recording ---------------------------------------------------------------------------------
    /// One fed event, as the frame that applies it sees it.
    struct Event {
        enum class Kind { Down, Move, Up, Key, Stick };
        Kind kind = Kind::Down;
        int pointerId = 0;         ///< down/move/up
        glm::vec2 position{0.0f};  ///< pixels for down/move/up, the stick's axes for Stick
        std::string_view key;      ///< Key
        bool down = false;         ///< Key
    };
    /// Called with every fed event, in order, as a frame applies it (ones ignored as out of place
    /// included), until replaced; an empty function stops it. A new world keeps it.
    static void SetRecorder(std::function<void(const Event&)> recorder);

private:
    friend class EventSystem;
    /// Applies what was fed since the last frame and routes the pointer events through `events`.
    static void BeginFrame(EventSystem& events);
    /// Forgets everything: a new world starts with nothing pressed.
    static void Reset();
};

}  // namespace platform
