#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context, and the devices read
// through it.
//
//   - mouse (first button, pointer -1) and touch fingers, as Input pointer events in pixels with
//     the origin at the bottom-left
//   - keys, by the window-independent names Input knows; F11 and Alt+Enter toggle fullscreen
//   - the first game controller's left stick, as Input's stick axes, and its rumble motors
//     (RumbleMotors: GamepadHaptics plays the game's haptics on them)
//   - the drawable size, as platform::Screen, on opening, on every resize and on a fullscreen
//     switch, so screen canvases lay out again for the new size
//   - focus lost and gained, close requests
//
// One window per process; SDL is started by Open and shut down by the destructor.

#include "platform/device/GamepadHaptics.h"

#include <SDL2/SDL.h>
#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>

namespace platform {

class GameWindow final : public RumbleMotors {
public:
    enum class Kind {
        Desktop,    ///< a visible window on the display; fails when there is no display
        Offscreen,  ///< SDL's offscreen driver with a software context, for pictures without a display
    };
    /// What Open reports when it gives no window.
    struct Failure {
        bool noDisplay = false;  ///< no display to put a window on
        std::string message;
    };

    /// Opens a `width` x `height` window (screen coordinates) and makes its context current.
    /// nullptr with `failure` filled in when that cannot be done.
    static std::unique_ptr<GameWindow> Open(Kind kind, const std::string& title, int width, int height,
                                            Failure& failure);
    ~GameWindow() override;
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    /// What happened since the last poll.
    struct Events {
        bool quit = false;
        bool focusLost = false;
        bool focusGained = false;
        bool background = false;  ///< the system is about to put the program in the background
    };
    /// Handles every waiting event, feeding Input. With `waitMs` > 0, first waits up to that long
    /// for one (a paused game sleeps here).
    Events Poll(int waitMs = 0);

    void Swap();
    void ToggleFullscreen();
    bool Fullscreen() const;
    /// Resizes the window (screen coordinates); the new size reaches Screen with the next Poll,
    /// as a resize by the user does.
    void Resize(int width, int height);
    /// On the controller in use, when it has rumble motors.
    bool StartRumble(const Rumble& rumble) override;
    bool HasController() const { return _controller != nullptr; }
    bool Focused() const { return _focused; }
    /// Whether buffer swaps wait for the display's refresh.
    bool VSync() const { return _vsync; }
    /// The display's refresh rate in Hz, or 0 when unknown.
    int RefreshRate() const;
    int DrawableWidth() const { return _drawableWidth; }
    int DrawableHeight() const { return _drawableHeight; }

private:
    GameWindow() = default;
    void UpdateSize();
    /// Takes the first attached game controller when none is in use.
    void OpenController();
    void Handle(const SDL_Event& e, Events& out);
    /// A point in window coordinates (origin top-left) as screen pixels (origin bottom-left).
    glm::vec2 ToPixels(float x, float y) const;

    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    SDL_GameController* _controller = nullptr;
    bool _focused = true;
    bool _vsync = false;
    int _drawableWidth = 1;
    int _drawableHeight = 1;
    std::map<long long, int> _fingers;  // SDL finger id -> Input finger id
};

}  // namespace platform
