// Scripted input: any text is read as a script or refused with a short message naming its line;
// a script read is played for a few frames on a small interface with two buttons.

#include "platform/canvas/Button.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/ScriptedInput.h"
#include "platform/core/World.h"
#include "tests/fuzz/FuzzProcess.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cmath>
#include <optional>
#include <string>

namespace scripted_input_fuzz {

// Canvas/GameWindow/RestartButton and Canvas/LosingWindow/RestartButton.
void AddButton(platform::World& world, platform::SceneObject& canvas, const char* window, glm::vec2 at) {
    auto& w = world.CreateObject(window, &canvas.GetTransform());
    auto* wr = w.AddComponent<platform::RectTransform>();
    wr->SetAnchorMin({0, 0});
    wr->SetAnchorMax({1, 1});
    wr->SetSizeDelta({0, 0});
    auto& b = world.CreateObject("RestartButton", &w.GetTransform());
    auto* r = b.AddComponent<platform::RectTransform>();
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({0, 0});
    r->SetAnchoredPosition(at);
    b.AddComponent<platform::Image>();
    b.AddComponent<platform::Button>();
}

// Messages say which line and quote at most an excerpt of what it held.
constexpr std::size_t kLongestMessage = 1024;

}  // namespace scripted_input_fuzz

CANDY_FUZZ_TARGET(ScriptedInput) {
    using namespace scripted_input_fuzz;
    candyfuzz::FreshProcess process;
    std::optional<platform::ScriptedInput> script;
    try {
        script.emplace(platform::ScriptedInput::Parse(input, "fuzz.jsonl"));
    } catch (const platform::ScriptedInputError& e) {
        candyfuzz::Expect(std::string_view(e.what()).starts_with("scripted input fuzz.jsonl, line "),
                          "a refusal without its line");
        candyfuzz::Expect(std::string_view(e.what()).size() <= kLongestMessage, "a refusal of more than 1 KB");
        return;
    }
    for (const auto& step : script->Steps()) {
        candyfuzz::Expect(step.frame >= 0 && step.finger >= 0 && step.finger <= 1000, "a step out of range");
        candyfuzz::Expect(std::isfinite(step.position.x) && std::isfinite(step.position.y), "a position not finite");
    }
    platform::World world;
    auto& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<platform::Canvas>();
    AddButton(world, canvas, "GameWindow", {300, 960});
    AddButton(world, canvas, "LosingWindow", {800, 960});
    script->Attach(world);
    for (int frame = 0; frame < 3 && !script->Failed(); ++frame) world.Tick(1.0f / 60.0f);
    candyfuzz::Expect(script->Error().size() <= kLongestMessage, "an error of more than 1 KB");
}
