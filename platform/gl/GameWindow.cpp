/*
 * Opens an SDL window with an OpenGL context and turns SDL's event queue into Input calls plus a
 * few flags for the caller. Open works in steps, each relying on the one before: video subsystem,
 * window, context, version check, swap interval, first size. Poll drains the queue through Handle,
 * which also keeps the focus, finger and controller state up to date. UpdateSize stores the
 * drawable size that ToPixels scales pointer positions by, so a resize has to be handled before
 * later positions come out right.
 */
#include "platform/gl/GameWindow.h"

#include "platform/canvas/Input.h"
#include "platform/core/Log.h"
#include "platform/gl/IgnoreLibraryLeaks.h"
#include "platform/render/Screen.h"

#include <epoxy/gl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

// Input's name for a key, or nullptr for keys the game does not read.
const char* KeyName(SDL_Keycode key) {
    // Shared by all letter and digit keys on a thread: the next such key overwrites the text an
    // earlier call returned. The second char stays 0 and ends the string.
    static thread_local char letter[2] = {0, 0};
    // SDL's key codes for these ranges are the ASCII codes, so the cast gives the character
    // itself: SDLK_a is 97, 'a'.
    if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9)) {
        letter[0] = static_cast<char>(key);
        return letter;
    }
    switch (key) {
        case SDLK_UP:
            return "up";
        case SDLK_DOWN:
            return "down";
        case SDLK_LEFT:
            return "left";
        case SDLK_RIGHT:
            return "right";
        case SDLK_SPACE:
            return "space";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "enter";
        case SDLK_ESCAPE:
            return "escape";
        case SDLK_TAB:
            return "tab";
        case SDLK_BACKSPACE:
            return "backspace";
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return "shift";
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return "ctrl";
        case SDLK_LALT:
        case SDLK_RALT:
            return "alt";
        default:
            return nullptr;
    }
}

// Scales a raw axis to -1..1 with a dead zone, so a stick at rest reads exactly 0. Raw 4915 gives
// 0.14999 and becomes 0, while 4916 passes as 0.15003: values outside the zone are not rescaled.
// The clamp is for -32768, which would otherwise come out just below -1.
float StickAxis(Sint16 value) {
    const float v = static_cast<float>(value) / 32767.0f;
    return (v > -0.15f && v < 0.15f) ? 0.0f : (v < -1.0f ? -1.0f : v);
}

}  // namespace

std::unique_ptr<GameWindow> GameWindow::Open(Kind kind, const std::string& title, int width, int height,
                                             Failure& failure) {
    if (kind == Kind::Offscreen) {
        // The same picture on every machine: SDL's offscreen driver and Mesa's software rasteriser.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        // The last argument 0 keeps a value already set in the environment. Both this and the
        // driver hint must come before SDL starts video, which is when they are read.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    }
    IgnoreLibraryLeaks libraries;
    const Uint32 systems = SDL_INIT_VIDEO | (kind == Kind::Desktop ? SDL_INIT_GAMECONTROLLER : 0);
    // Display libraries probed on a machine without a display print their own complaints; what
    // went wrong is reported from SDL's error instead.
    const int savedErr = dup(2);
    // Stderr is redirected only when its duplicate exists, as it could not be put back otherwise.
    // After dup2, descriptor 2 refers to /dev/null by itself, so devNull can be closed.
    if (const int devNull = open("/dev/null", O_WRONLY); devNull >= 0 && savedErr >= 0) {
        dup2(devNull, 2);
        close(devNull);
    }
    const int initialised = SDL_InitSubSystem(systems);
    // Restored before the result is looked at, so the failure path also leaves stderr working.
    if (savedErr >= 0) {
        dup2(savedErr, 2);
        close(savedErr);
    }
    if (initialised != 0) {
        failure = {kind == Kind::Desktop, SDL_GetError()};
        return nullptr;
    }
    std::unique_ptr<GameWindow> w(new GameWindow());
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // SDL can start successfully on a driver that shows nothing. For a desktop window that counts
    // as having no display.
    if (kind == Kind::Desktop && (driver == "offscreen" || driver == "dummy" || driver.empty())) {
        failure = {true, "SDL's video driver is \"" + std::string(driver) + "\""};
        SDL_QuitSubSystem(systems);
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI |
                         (kind == Kind::Desktop ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_HIDDEN);
    w->_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    // From here on a plain return is enough to clean up: w owns what exists so far, and the
    // destructor skips handles that are still null.
    if (!w->_window) {
        failure = {false, std::string("cannot open a window: ") + SDL_GetError()};
        return nullptr;
    }
    w->_context = SDL_GL_CreateContext(w->_window);
    if (!w->_context) {
        failure = {false, std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError()};
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->_window, w->_context);
    // epoxy reports major * 10 + minor for the current context, hence the MakeCurrent above. A 2.1
    // context gives 21, which the message splits back into "2.1".
    if (epoxy_gl_version() < 33) {
        failure = {false, "the OpenGL context is version " + std::to_string(epoxy_gl_version() / 10) + "." +
                              std::to_string(epoxy_gl_version() % 10) + "; the renderer needs 3.3"};
        return nullptr;
    }
    if (kind == Kind::Desktop) {
        // Adaptive sync where the driver has it, else plain vsync, else none.
        w->_vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        // Nothing is shown offscreen, so swaps should not wait for a refresh.
        SDL_GL_SetSwapInterval(0);
    }
    // Gives Screen its size before the first frame, without waiting for a resize event.
    w->UpdateSize();
    return w;
}

// Releases in reverse order of dependence: the context before the window it was made for, and
// SDL's subsystems last, since the calls above them need SDL running.
GameWindow::~GameWindow() {
    const IgnoreLibraryLeaks libraries;
    if (_controller) SDL_GameControllerClose(_controller);
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

// Measures the drawable in pixels, which on a high-DPI display is larger than the window's own
// size. If SDL reports less than one pixel either way, the window size stands in for both
// dimensions.
void GameWindow::UpdateSize() {
    SDL_GL_GetDrawableSize(_window, &_drawableWidth, &_drawableHeight);
    if (_drawableWidth < 1 || _drawableHeight < 1) SDL_GetWindowSize(_window, &_drawableWidth, &_drawableHeight);
    Screen::SetSize(_drawableWidth, _drawableHeight);
}

// Scales by drawable over window size, then flips y. In an 800 x 600 window with a 1600 x 1200
// drawable, (100, 50) becomes (200, 1200 - 100) = (200, 1100). A window side of 0 uses scale 1
// instead of dividing by zero.
glm::vec2 GameWindow::ToPixels(float x, float y) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(_window, &w, &h);
    const float sx = w > 0 ? static_cast<float>(_drawableWidth) / static_cast<float>(w) : 1.0f;
    const float sy = h > 0 ? static_cast<float>(_drawableHeight) / static_cast<float>(h) : 1.0f;
    return {x * sx, static_cast<float>(_drawableHeight) - y * sy};
}

int GameWindow::RefreshRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(_window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

// SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so testing for any overlap
// is true for both kinds of fullscreen.
bool GameWindow::Fullscreen() const { return (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void GameWindow::ToggleFullscreen() {
    if (SDL_SetWindowFullscreen(_window, Fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Warningf("cannot switch fullscreen: {}", SDL_GetError());
    // Measured at once, so Screen is right before the size event arrives; after a failed switch
    // this just measures the unchanged window.
    UpdateSize();
}

void GameWindow::Resize(int width, int height) { SDL_SetWindowSize(_window, width, height); }

// Tries the joysticks in order, skipping those SDL has no controller mapping for. One that fails
// to open leaves _controller null, so the search goes on to the next.
void GameWindow::OpenController() {
    if (_controller) return;
    for (int i = 0; i < SDL_NumJoysticks() && !_controller; ++i)
        if (SDL_IsGameController(i)) _controller = SDL_GameControllerOpen(i);
}

// True only when SDL accepted the rumble; no controller, or one without motors, gives false.
bool GameWindow::StartRumble(const Rumble& rumble) {
    if (!_controller || !SDL_GameControllerHasRumble(_controller)) return false;
    return SDL_GameControllerRumble(_controller, rumble.low, rumble.high, rumble.milliseconds) == 0;
}

void GameWindow::Swap() {
    const IgnoreLibraryLeaks libraries;
    SDL_GL_SwapWindow(_window);
}

GameWindow::Events GameWindow::Poll(int waitMs) {
    Events out;
    SDL_Event e;
    // The wait takes one event off the queue, so it has to be handled here or it would be lost. On
    // a timeout e is not filled in and Handle is skipped.
    if (waitMs > 0 && SDL_WaitEventTimeout(&e, waitMs)) Handle(e, out);
    while (SDL_PollEvent(&e)) Handle(e, out);
    return out;
}

// Flags in out are only ever set, so several events in one poll add up. Focus lost and regained
// between two polls sets both flags; _focused then holds the latest state.
void GameWindow::Handle(const SDL_Event& e, Events& out) {
    switch (e.type) {
        case SDL_QUIT:
            out.quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            out.background = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    _focused = false;
                    out.focusLost = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    _focused = true;
                    out.focusGained = true;
                    break;
                // A resize by the user can bring both events. Measuring twice gives the same size,
                // so neither needs to be told apart.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    UpdateSize();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    out.quit = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            const SDL_Keycode key = e.key.keysym.sym;
            // The shortcut is taken before Input sees the press, so Alt+Enter does not also press
            // "enter" in the game. Its release still reaches Input as a key up. Repeats are
            // excluded, or holding F11 would keep switching back and forth.
            if (down && !e.key.repeat &&
                (key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT)))) {
                ToggleFullscreen();
                break;
            }
            if (e.key.repeat) break;
            if (const char* name = KeyName(key)) Input::SetKey(name, down);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also makes mouse events out of touches. Dropping them keeps a finger from being
            // counted a second time as pointer -1.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                Input::PointerDown(-1, ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            else
                Input::PointerUp(-1, ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::PointerMove(-1, ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int w = 1, h = 1;
            SDL_GetWindowSize(_window, &w, &h);
            // Finger positions come as fractions of the window, so they are first turned into
            // window coordinates: 0.5 in an 800 wide window is 400, which ToPixels then scales
            // like a mouse position.
            const glm::vec2 at = ToPixels(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
            const long long id = static_cast<long long>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                int finger = 0;  // the smallest id no finger holds
                // Starts at 0 and goes up until an id is free. With 0 and 2 held, the next finger
                // gets 1; with none held it gets 0. Ids are never negative, so they cannot clash
                // with the mouse's -1.
                while (std::any_of(_fingers.begin(), _fingers.end(), [&](const auto& f) { return f.second == finger; }))
                    ++finger;
                _fingers[id] = finger;
                Input::PointerDown(finger, at);
            } else if (auto found = _fingers.find(id); found != _fingers.end()) {
                if (e.type == SDL_FINGERMOTION) {
                    Input::PointerMove(found->second, at);
                } else {
                    Input::PointerUp(found->second, at);
                    _fingers.erase(found);
                }
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device, which is a device index, as SDL_GameControllerOpen expects; for
            // a removed one it is an instance id, hence the different comparison below.
            if (!_controller) _controller = SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (_controller && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(_controller)) == e.cdevice.which) {
                SDL_GameControllerClose(_controller);
                _controller = nullptr;
                // No further axis events come from a pad that is gone, so without this the last
                // tilt would stay in force.
                Input::SetStickAxes({0.0f, 0.0f});
                OpenController();  // another pad still plugged in takes over
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (_controller &&
                (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)) {
                // The event only signals a change. Both axes are read from the controller in use,
                // because Input takes them as a pair, and another pad's event cannot bring in its
                // own values.
                const float x = StickAxis(SDL_GameControllerGetAxis(_controller, SDL_CONTROLLER_AXIS_LEFTX));
                const float y = StickAxis(SDL_GameControllerGetAxis(_controller, SDL_CONTROLLER_AXIS_LEFTY));
                Input::SetStickAxes({x, -y});  // SDL's y grows downward
            }
            break;
        default:
            break;
    }
}

}  // namespace platform
