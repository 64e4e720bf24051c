/*
 * Supplies the two frame drivers that RunGame steps through: one on a real window's clock, one on
 * a fixed number of frames. RunWindowed and RunScreenshot each open a window, build the painters
 * and a driver, copy the options with the pixel size to be drawn, and return RunGame's result as
 * the exit code. The window's driver sets the time step in NextFrame and draws in EndFrame, while
 * the picture's driver draws once, in Finish. A window that does not open, or a GlError, becomes a
 * message on standard error and exit code 1.
 */
#include "app/ClientRun.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/device/GamepadHaptics.h"
#include "platform/device/Prefs.h"
#include "platform/gl/CanvasPainter.h"
#include "platform/gl/GameWindow.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/OffscreenTarget.h"
#include "platform/gl/PngFile.h"
#include "platform/gl/ShaderProgram.h"
#include "platform/render/Screen.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>

namespace {

using platform::GameWindow;

// Seconds. After a stall of 2 s the game moves on by 0.1 s, not by one huge step.
constexpr float kMaxFrameTime = 0.1f;

// The 3-D view with the canvases over it.
struct Painters {
    platform::GlRenderer scene;
    platform::CanvasPainter canvases;

    void Draw(const platform::World& world, int width, int height) {
        scene.Render(world, width, height);
        canvases.Paint(world, width, height);
    }
};

// The window's frames: the real time between them, paced to the frame rate the game asks for.
class WindowFrames final : public FrameDriver {
public:
    WindowFrames(GameWindow& window, Painters& painters) : _window(window), _painters(painters) {}

    // Must run before the first NextFrame, which saves through _prefs without a null check and
    // measures from _last.
    void Begin(platform::World&, platform::Prefs& prefs) override {
        _prefs = &prefs;
        _last = SDL_GetPerformanceCounter();
    }

    bool NextFrame(int frame, float& dt) override {
        GameWindow::Events events = _window.Poll();
        if (events.focusLost || events.background) _prefs->Save();
        // Out of focus the game stands still: wait for the focus (or the close) to come back.
        while (!events.quit && !_window.Focused()) {
            events = _window.Poll(100);
            if (events.background) _prefs->Save();
            // Redraws the last finished world without stepping it. _world is null until the first
            // EndFrame, so there is nothing to draw before that.
            if (_world) Draw(*_world);
        }
        if (events.quit) return false;
        const Uint64 now = SDL_GetPerformanceCounter();
        // On the first frame and after a pause the clock also holds time that was not played, so
        // one nominal step is used instead, for example 1/60 s at a rate of 60.
        if (events.focusGained || frame == 0) {
            dt = 1.0f / static_cast<float>(TargetRate());
        } else {
            const double seconds =
                static_cast<double>(now - _last) / static_cast<double>(SDL_GetPerformanceFrequency());
            dt = static_cast<float>(std::min<double>(seconds, kMaxFrameTime));
        }
        // Also the start of the frame for Pace, which measures the time spent from here.
        _last = now;
        return true;
    }

    void EndFrame(platform::World& world) override {
        _world = &world;
        Draw(world);
        Pace();
    }

    int Finish(platform::World&) override {
        // Dropped so that the driver keeps no pointer to the world after the run.
        _world = nullptr;
        return 0;
    }

private:
    int TargetRate() const {
        const int asked = platform::Device::Current().TargetFrameRate();
        // Zero or less means the game asks for no rate.
        return asked > 0 ? asked : 60;
    }

    void Draw(platform::World& world) {
        // The size is asked for at each draw, so a resized window is drawn at its new size.
        _painters.Draw(world, _window.DrawableWidth(), _window.DrawableHeight());
        _window.Swap();
    }

    // Swaps that wait for the display pace a game asking for its rate or more; otherwise sleep
    // until the frame's time is up.
    void Pace() {
        const int rate = TargetRate();
        const int refresh = _window.RefreshRate();
        // With vsync on and a 60 Hz display, asking for 60 or for nothing returns here, and asking
        // for 30 goes on to sleep. An unknown refresh rate (0) also sleeps when a rate was asked
        // for.
        if (_window.VSync() && (platform::Device::Current().TargetFrameRate() <= 0 || (refresh > 0 && rate >= refresh)))
            return;
        const double period = 1.0 / static_cast<double>(rate);
        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - _last) / frequency;
        // At a rate of 60 the period is 16.67 ms; after 10 ms of work 6.67 ms are left, and the
        // cast makes that a sleep of 6 ms.
        if (spent < period) SDL_Delay(static_cast<Uint32>((period - spent) * 1000.0));
    }

    GameWindow& _window;
    Painters& _painters;
    platform::Prefs* _prefs = nullptr;
    platform::World* _world = nullptr;  // between the first frame and the end
    Uint64 _last = 0;
};

// Fixed frames, then one picture of the last.
class PictureFrames final : public FrameDriver {
public:
    PictureFrames(const RunOptions& options, Painters& painters, platform::OffscreenTarget& target)
        : _options(options), _painters(painters), _target(target) {}

    bool NextFrame(int frame, float& dt) override {
        dt = _options.dt;
        // With frames = 3, frames 0, 1 and 2 run and the call for frame 3 ends the run.
        return frame < _options.frames;
    }

    int Finish(platform::World& world) override {
        // Bound before drawing, so that the painters draw into the target whose pixels are read
        // back below.
        _target.Bind();
        _painters.Draw(world, _target.Width(), _target.Height());
        if (auto error =
                platform::WritePng(_options.screenshot, _target.Width(), _target.Height(), _target.ReadPixels())) {
            platform::Log::Error(*error);
            return 1;
        }
        return 0;
    }

private:
    const RunOptions& _options;
    Painters& _painters;
    platform::OffscreenTarget& _target;
};

}  // namespace

int RunWindowed(const RunOptions& options) {
    GameWindow::Failure failure;
    auto window = GameWindow::Open(GameWindow::Kind::Desktop, "Candy Factory", options.windowWidth,
                                   options.windowHeight, failure);
    if (!window) {
        if (failure.noDisplay) {
            std::cerr << "candy-factory: no display to open a window on (" << failure.message
                      << "); run with --headless, or draw pictures with --screenshot FILE "
                         "(SDL_VIDEODRIVER=offscreen)\n";
        } else {
            std::cerr << "candy-factory: " << failure.message << '\n';
        }
        return 1;
    }
    // The game's haptics play as the pad's rumble while the window is open.
    platform::GamepadHaptics haptics(*window);
    platform::Haptics::SetCurrent(&haptics);
    // Clears the global pointer on every way out, exceptions included. Declared after haptics, so
    // it is destroyed first and the pointer never outlives the object.
    struct Restore {
        ~Restore() { platform::Haptics::SetCurrent(nullptr); }
    } restore;
    try {
        // Built inside the try so that a GlError from setting up is caught too, and destroyed
        // before the window that was opened outside it.
        Painters painters;
        WindowFrames driver(*window, painters);
        RunOptions windowed = options;
        // The drawable size in pixels, which can differ from the window size asked for on a
        // high-density display.
        windowed.screenWidth = window->DrawableWidth();
        windowed.screenHeight = window->DrawableHeight();
        return RunGame(windowed, driver);
    } catch (const platform::GlError& e) {
        std::cerr << "candy-factory: " << e.what() << '\n';
        return 1;
    }
}

int RunScreenshot(const RunOptions& options) {
    GameWindow::Failure failure;
    auto window = GameWindow::Open(GameWindow::Kind::Offscreen, "Candy Factory", options.windowWidth,
                                   options.windowHeight, failure);
    if (!window) {
        std::cerr << "candy-factory: cannot draw offscreen: " << failure.message << '\n';
        return 1;
    }
    try {
        Painters painters;
        platform::OffscreenTarget target(options.windowWidth, options.windowHeight);
        PictureFrames driver(options, painters, target);
        RunOptions picture = options;
        // The same size as the target above, so the game's screen and the picture match.
        picture.screenWidth = options.windowWidth;
        picture.screenHeight = options.windowHeight;
        return RunGame(picture, driver);
    } catch (const platform::GlError& e) {
        std::cerr << "candy-factory: " << e.what() << '\n';
        return 1;
    }
}
