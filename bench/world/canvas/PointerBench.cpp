// Pointer routing over a full interface: 500 elements (20 panels of 24 buttons, each an Image),
// one pointer event at a time hit-tested, sorted and delivered (exit and enter as it crosses
// buttons).

#include "platform/canvas/Button.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/EventSystem.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/World.h"
#include "platform/render/Screen.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace platform;

namespace {

struct Interface {
    World world;
    std::vector<Transform*> elements;

    Interface() {
        Screen::SetSize(1080, 1920);
        auto& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        for (int p = 0; p < 20; ++p) {
            auto& panel = world.CreateObject("Panel", &canvas.GetTransform());
            Place(panel, {static_cast<float>(p % 4) * 270.0f, static_cast<float>(p / 4) * 384.0f}, {270, 384});
            panel.AddComponent<Image>();
            elements.push_back(&panel.GetTransform());
            for (int b = 0; b < 24; ++b) {
                auto& button = world.CreateObject("Button", &panel.GetTransform());
                Place(button, {static_cast<float>(b % 4) * 66.0f + 4.0f, static_cast<float>(b / 4) * 62.0f + 4.0f},
                      {60, 56});
                button.AddComponent<Image>();
                button.AddComponent<Button>();
                elements.push_back(&button.GetTransform());
            }
        }
    }
    static void Place(SceneObject& o, glm::vec2 bottomLeft, glm::vec2 size) {
        auto* r = o.AddComponent<RectTransform>();
        r->SetAnchorMin({0, 0});
        r->SetAnchorMax({0, 0});
        r->SetPivot({0, 0});
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(bottomLeft);
    }
};

// Two buttons of different panels: every event leaves one and enters the other.
constexpr glm::vec2 kPoints[2] = {{30, 30}, {700, 1000}};

// The steady state: the interface laid out by an earlier event is checked, not laid out again.
void BM_PointerHitTest(benchmark::State& state) {
    Interface ui;
    auto& events = EventSystem::Of(ui.world);
    int i = 0;
    for (auto _ : state) {
        events.PointerMove(-1, kPoints[i ^= 1]);
        benchmark::DoNotOptimize(events.HoveredObject(-1));
    }
    state.counters["elements"] = static_cast<double>(ui.elements.size());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PointerHitTest);

// The worst case: every element moved since the last event (500 transform writes included), so
// every rectangle is laid out again.
void BM_PointerHitTestAllMoved(benchmark::State& state) {
    Interface ui;
    auto& events = EventSystem::Of(ui.world);
    int i = 0;
    for (auto _ : state) {
        const float step = (i ^= 1) ? 0.5f : -0.5f;
        for (Transform* t : ui.elements) t->SetLocalPosition(t->LocalPosition() + glm::vec3(step, 0, 0));
        events.PointerMove(-1, kPoints[i]);
        benchmark::DoNotOptimize(events.HoveredObject(-1));
    }
    state.counters["elements"] = static_cast<double>(ui.elements.size());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PointerHitTestAllMoved);

}  // namespace
