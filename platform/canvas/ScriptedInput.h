#pragma once
// Input played from a file of JSON lines, one action per line, each applied at the start of its
// frame (frame 0 is the first frame after Attach):
//   {"frame": 12, "action": "down", "x": 540, "y": 300}          also "move" and "up"; "finger" is
//                                                                 optional (0); pixels from the
//                                                                 bottom-left corner
//   {"frame": 40, "action": "click", "target": "GameWindow/RestartButton"}
//                                        down and up at the centre of the element the path names,
//                                        through the same hit testing a finger gets
//   {"frame": 60, "action": "axes", "x": 1, "y": 0}              the gamepad stick, each in [-1, 1]
//   {"frame": 70, "action": "key", "key": "w", "down": true}
// A click target is an object's path (names from its scene root joined by '/') or an ending of
// one made of whole names, and must name exactly one active object. Blank lines are skipped.
// Actions of one frame apply in file order. Down, move and up with "mouse": true (and no "finger")
// are the mouse's first button.
//
// A recorded session starts with its session line and gives every frame's time; what the run
// itself does with them (frame times, store flushes, screen sizes, the end) is the Session's:
//   {"session": 1, "seed": 7, "screen": [540, 960]}    also "devPanel", "sceneLevels",
//                                                      "autopilot" (true or false), "scene"
//   {"frame": 0, "action": "time", "dt": 0.016}         one per frame, frames 0, 1, 2, ... in order
//   {"frame": 9, "action": "pause"}                     the game went to the background before
//                                                      the frame: the store was flushed
//   {"frame": 9, "action": "screen", "width": 960, "height": 540}   resized before the frame
//   {"frame": 600, "action": "quit"}                    the run ended before this frame

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SceneObject;
class World;

/// A script that cannot be read; the message names the file and the line.
class ScriptedInputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ScriptedInput {
public:
    enum class Action { Down, Move, Up, Click, Axes, Key, Time, Pause, Screen, Quit };
    struct Step {
        int line = 0;
        std::int64_t frame = 0;
        Action action = Action::Down;
        int finger = 0;
        bool mouse = false;        // down/move/up of the mouse's first button, not a finger
        glm::vec2 position{0.0f};  // pixels for down/move/up, the stick for axes
        std::string target{};      // click
        std::string key{};         // key
        bool down = false;         // key
        float dt = 0.0f;           // time
        glm::ivec2 size{0};        // screen
    };
    /// What a recorded session's run needs besides its input.
    struct Session {
        std::uint64_t seed = 0;
        int width = 1;  // the screen at the start, pixels
        int height = 1;
        bool devPanel = false;
        bool sceneLevels = false;
        bool autopilot = false;
        std::string scene;              // empty: the build list
        std::vector<float> frameTimes;  // frame i lasts frameTimes[i] seconds
        std::vector<Step> events;       // pause, screen and quit, by frame
    };

    /// Reads a script; `name` is what messages call the file. Throws ScriptedInputError naming
    /// the line of the first fault: a line that is not JSON, an unknown action, a missing,
    /// mistyped, out-of-range or unknown field.
    static ScriptedInput Parse(std::string_view text, std::string name);
    /// Reads the file. Throws ScriptedInputError when it cannot be read or parsed.
    static ScriptedInput Load(const std::filesystem::path& file);

    /// One line of the file (no newline) that Parse reads back as `step`, or as `session`'s line.
    /// Numbers are written so they read back as the same floats.
    static std::string Line(const Step& step);
    static std::string Line(const Session& session);

    /// Plays the script in `world` from its next frame on. A script plays in one world once.
    void Attach(World& world);
    /// The input steps: down, move, up, click, axes and key.
    const std::vector<Step>& Steps() const;
    /// The session a recorded file holds; nullptr for a plain script.
    const Session* GetSession() const;
    /// A click found no target, or several: the run should stop. The error was logged.
    bool Failed() const;
    const std::string& Error() const;
    /// Steps not yet applied.
    std::size_t Pending() const;

    /// Active objects of the loaded scenes whose path is `path` or ends with "/" + `path`.
    static std::vector<SceneObject*> FindTargets(const World& world, std::string_view path);
    /// The screen pixel a click on `object` goes to: the centre of its rectangle, or of where the
    /// main camera shows it. False when it has neither.
    static bool ClickPoint(const SceneObject& object, glm::vec2& screen);

private:
    struct State;
    explicit ScriptedInput(std::shared_ptr<State> state) : _state(std::move(state)) {}
    std::shared_ptr<State> _state;  // shared with the world's hook
};

}  // namespace platform
