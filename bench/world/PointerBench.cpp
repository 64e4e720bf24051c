// Pointer routing over a full interface: 500 elements (20 panels of 24 buttons, each an Image),
// one pointer event at a time hit-tested, sorted and delivered (exit and enter as it crosses
// buttons). Every event lays the elements out afresh, as the first event of a frame does.

#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/EventSystem.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Screen.h"
#include "platform/World.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

RectTransform& Place(SceneObject& o, glm::vec2 bottomLeft, glm::vec2 size) {
    auto* r = o.AddComponent<RectTransform>();
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({0, 0});
    r->SetPivot({0, 0});
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(bottomLeft);
    return *r;
}

void BM_PointerHitTest(benchmark::State& state) {
    Screen::SetSize(1080, 1920);
    World world;
    auto& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    int elements = 0;
    for (int p = 0; p < 20; ++p) {
        auto& panel = world.CreateObject("Panel", &canvas.GetTransform());
        Place(panel, {static_cast<float>(p % 4) * 270.0f, static_cast<float>(p / 4) * 384.0f}, {270, 384});
        panel.AddComponent<Image>();
        ++elements;
        for (int b = 0; b < 24; ++b) {
            auto& button = world.CreateObject("Button", &panel.GetTransform());
            Place(button, {static_cast<float>(b % 4) * 66.0f + 4.0f, static_cast<float>(b / 4) * 62.0f + 4.0f},
                  {60, 56});
            button.AddComponent<Image>();
            button.AddComponent<Button>();
            ++elements;
        }
    }
    auto& events = EventSystem::Of(world);
    // Two buttons of different panels: every event leaves one and enters the other.
    const glm::vec2 points[2] = {{30, 30}, {700, 1000}};
    int i = 0;
    for (auto _ : state) {
        events.PointerMove(-1, points[i ^= 1]);
        benchmark::DoNotOptimize(events.HoveredObject(-1));
    }
    state.counters["elements"] = static_cast<double>(elements);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PointerHitTest);

}  // namespace
