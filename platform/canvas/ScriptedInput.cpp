#include "platform/canvas/ScriptedInput.h"

#include "platform/canvas/Input.h"
#include "platform/canvas/RectTransform.h"
#include "platform/content/FieldReader.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <optional>
#include <sstream>

namespace platform {

using nlohmann::json;

struct ScriptedInput::State {
    std::string name;
    std::vector<Step> steps;  // by frame, file order within a frame
    std::size_t next = 0;
    std::int64_t firstFrame = 0;
    bool attached = false;
    bool failed = false;
    std::string error;

    void Fail(const Step& step, const std::string& message) {
        error = fmt::format("scripted input {}, line {}: {}", name, step.line, message);
        failed = true;
        Log::Error(error);
    }
    void RunFrame(const World& world);
    void Apply(const World& world, const Step& step);
};

namespace {

struct LineReader {
    const std::string& name;
    int line;

    [[noreturn]] void Fail(const std::string& message) const {
        throw ScriptedInputError(fmt::format("scripted input {}, line {}: {}", name, line, message));
    }
    const json& Field(const json& j, const char* key) const {
        auto it = j.find(key);
        if (it == j.end()) Fail(fmt::format("\"{}\" is missing", key));
        return *it;
    }
    float Number(const json& j, const char* key) const {
        const json& v = Field(j, key);
        if (!v.is_number()) Fail(fmt::format("\"{}\" must be a number, not {}", key, v.type_name()));
        // Checked before the conversion: one that overflows is undefined.
        if (std::abs(v.get<double>()) > std::numeric_limits<float>::max())
            Fail(fmt::format("\"{}\" {} is out of range", key, ShortJson(v)));
        return v.get<float>();
    }
    std::int64_t Whole(const json& v, const char* key) const {
        if (!v.is_number_integer() || (!v.is_number_unsigned() && v.get<std::int64_t>() < 0))
            Fail(fmt::format("\"{}\" must be a whole number of at least 0, not {}", key, ShortJson(v)));
        // Taken as a signed number, 2^63 and more would wrap around.
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(kMaxWhole))
            Fail(fmt::format("\"{}\" {} is too large (at most {})", key, ShortJson(v), kMaxWhole));
        return v.get<std::int64_t>();
    }
    void OnlyKeys(const json& j, const std::string& action, std::initializer_list<const char*> allowed) const {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (std::none_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; }))
                Fail(fmt::format("unknown field \"{}\" for a \"{}\" action", Excerpt(it.key()), action));
        }
    }

    static constexpr std::int64_t kMaxWhole = std::numeric_limits<std::int64_t>::max();
};

ScriptedInput::Step ReadStep(const std::string& name, int line, std::string_view text) {
    using Action = ScriptedInput::Action;
    const LineReader r{name, line};
    std::string fault;
    std::optional<json> parsed = TryParseJson(text, fault);
    if (!parsed) r.Fail("not valid JSON: " + fault);
    const json& j = *parsed;
    if (!j.is_object()) r.Fail(fmt::format("expected an object, got {}", j.type_name()));

    ScriptedInput::Step s;
    s.line = line;
    s.frame = r.Whole(r.Field(j, "frame"), "frame");
    const json& action = r.Field(j, "action");
    if (!action.is_string()) r.Fail(fmt::format("\"action\" must be a string, not {}", action.type_name()));
    const std::string a = action.get<std::string>();

    auto finger = [&] {
        if (auto it = j.find("finger"); it != j.end()) {
            const std::int64_t f = r.Whole(*it, "finger");
            if (f > 1000) r.Fail(fmt::format("\"finger\" {} is not a finger id (0 to 1000)", f));
            s.finger = static_cast<int>(f);
        }
    };
    if (a == "down" || a == "move" || a == "up") {
        r.OnlyKeys(j, a, {"frame", "action", "x", "y", "finger"});
        s.action = a == "down" ? Action::Down : a == "move" ? Action::Move : Action::Up;
        s.position = {r.Number(j, "x"), r.Number(j, "y")};
        finger();
    } else if (a == "click") {
        r.OnlyKeys(j, a, {"frame", "action", "target", "finger"});
        s.action = Action::Click;
        const json& target = r.Field(j, "target");
        if (!target.is_string() || target.get<std::string>().empty())
            r.Fail(fmt::format("\"target\" must be an object's path, not {}", ShortJson(target)));
        s.target = target.get<std::string>();
        finger();
    } else if (a == "axes") {
        r.OnlyKeys(j, a, {"frame", "action", "x", "y"});
        s.action = Action::Axes;
        s.position = {r.Number(j, "x"), r.Number(j, "y")};
        if (std::abs(s.position.x) > 1.0f || std::abs(s.position.y) > 1.0f)
            r.Fail(fmt::format("axes ({}, {}) lie outside [-1, 1]", s.position.x, s.position.y));
    } else if (a == "key") {
        r.OnlyKeys(j, a, {"frame", "action", "key", "down"});
        s.action = Action::Key;
        const json& key = r.Field(j, "key");
        if (!key.is_string() || !Input::IsKeyName(key.get<std::string>()))
            r.Fail(
                fmt::format("\"key\" {} is not a key name (a to z, 0 to 9, up, down, left, right, space, "
                            "enter, escape, tab, backspace, shift, ctrl, alt)",
                            ShortJson(key)));
        s.key = key.get<std::string>();
        const json& down = r.Field(j, "down");
        if (!down.is_boolean()) r.Fail(fmt::format("\"down\" must be true or false, not {}", ShortJson(down)));
        s.down = down.get<bool>();
    } else {
        r.Fail(fmt::format("unknown action \"{}\" (expected down, move, up, click, axes or key)", Excerpt(a)));
    }
    return s;
}

}  // namespace

ScriptedInput ScriptedInput::Parse(std::string_view text, std::string name) {
    auto state = std::make_shared<State>();
    state->name = std::move(name);
    int line = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view l = text.substr(at, end - at);
        ++line;
        at = end + 1;
        const auto first = l.find_first_not_of(" \t\r");
        if (first == std::string_view::npos) continue;
        state->steps.push_back(ReadStep(state->name, line, l));
    }
    std::stable_sort(state->steps.begin(), state->steps.end(),
                     [](const Step& a, const Step& b) { return a.frame < b.frame; });
    return ScriptedInput(std::move(state));
}

ScriptedInput ScriptedInput::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ScriptedInputError(fmt::format("scripted input {}: cannot be read", file.string()));
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

void ScriptedInput::Attach(World& world) {
    if (_state->attached) {
        Log::Errorf("scripted input {} is already playing", _state->name);
        return;
    }
    _state->attached = true;
    _state->firstFrame = world.FrameCount();
    // At the frame start, after pending scene loads: a click can name what the frame's scene holds.
    world.AddPhaseHook(Phase::FrameStart, [state = _state, w = &world] { state->RunFrame(*w); });
}

const std::vector<ScriptedInput::Step>& ScriptedInput::Steps() const { return _state->steps; }
bool ScriptedInput::Failed() const { return _state->failed; }
const std::string& ScriptedInput::Error() const { return _state->error; }
std::size_t ScriptedInput::Pending() const { return _state->steps.size() - _state->next; }

void ScriptedInput::State::RunFrame(const World& world) {
    const std::int64_t frame = world.FrameCount() - firstFrame;
    while (!failed && next < steps.size() && steps[next].frame <= frame) Apply(world, steps[next++]);
}

void ScriptedInput::State::Apply(const World& world, const Step& s) {
    switch (s.action) {
        case Action::Down:
            Input::PointerDown(s.finger, s.position);
            return;
        case Action::Move:
            Input::PointerMove(s.finger, s.position);
            return;
        case Action::Up:
            Input::PointerUp(s.finger, s.position);
            return;
        case Action::Axes:
            Input::SetStickAxes(s.position);
            return;
        case Action::Key:
            Input::SetKey(s.key, s.down);
            return;
        case Action::Click:
            break;
    }
    const auto targets = FindTargets(world, s.target);
    if (targets.empty()) return Fail(s, fmt::format("click target \"{}\" names no active object", Excerpt(s.target)));
    if (targets.size() > 1) {
        std::string paths;
        for (auto* t : targets) paths += (paths.empty() ? "" : ", ") + t->Path();
        return Fail(s, fmt::format("click target \"{}\" names {} objects: {}", Excerpt(s.target), targets.size(),
                                   Excerpt(paths, 600)));
    }
    glm::vec2 at;
    if (!ClickPoint(*targets[0], at))
        return Fail(s, fmt::format("click target \"{}\" is neither on a canvas nor in front of the main camera",
                                   Excerpt(targets[0]->Path())));
    Input::PointerDown(s.finger, at);
    Input::PointerUp(s.finger, at);
}

std::vector<SceneObject*> ScriptedInput::FindTargets(const World& world, std::string_view path) {
    std::vector<SceneObject*> found;
    if (path.empty()) return found;
    for (Scene* scene : world.LoadedScenes()) {
        for (auto& o : scene->Objects()) {
            if (o->IsDestroyed() || !o->ActiveInHierarchy()) continue;
            const std::string p = o->Path();
            if (p == path || (p.size() > path.size() && p.ends_with(path) && p[p.size() - path.size() - 1] == '/'))
                found.push_back(o.get());
        }
    }
    return found;
}

bool ScriptedInput::ClickPoint(const SceneObject& object, glm::vec2& screen) {
    if (const auto* rect = object.GetComponent<RectTransform>(); rect && rect->RootCanvas()) {
        const RectTransform::Rect r = rect->ScreenRect();
        if (r.min == glm::vec2(0.0f) && r.max == glm::vec2(0.0f)) return false;
        screen = r.Center();
        return true;
    }
    if (const Camera* camera = Camera::Main()) {
        const glm::vec3 s = camera->WorldToScreenPoint(object.GetTransform().Position());
        if (s.z <= 0.0f) return false;
        screen = glm::vec2(s);
        return true;
    }
    return false;
}

}  // namespace platform
