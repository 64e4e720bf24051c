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
// Actions of one frame apply in file order.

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
    enum class Action { Down, Move, Up, Click, Axes, Key };
    struct Step {
        int line = 0;
        std::int64_t frame = 0;
        Action action = Action::Down;
        int finger = 0;
        glm::vec2 position{0.0f};  // pixels for down/move/up, the stick for axes
        std::string target;        // click
        std::string key;           // key
        bool down = false;         // key
    };

    /// Reads a script; `name` is what messages call the file. Throws ScriptedInputError naming
    /// the line of the first fault: a line that is not JSON, an unknown action, a missing,
    /// mistyped, out-of-range or unknown field.
    static ScriptedInput Parse(std::string_view text, std::string name);
    /// Reads the file. Throws ScriptedInputError when it cannot be read or parsed.
    static ScriptedInput Load(const std::filesystem::path& file);

    /// Plays the script in `world` from its next frame on. A script plays in one world once.
    void Attach(World& world);
    const std::vector<Step>& Steps() const;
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
