// The renderer's cost on the CPU: building and submitting one frame of the third level, every
// station built and at work, goods in flight and the level's buyers in view, drawn offscreen with
// Mesa's software GL. The GPU's (here llvmpipe's threads') work is waited for outside the timing.

#include "platform/content/Assets.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/gl/CanvasPainter.h"
#include "platform/gl/GameWindow.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/OffscreenTarget.h"
#include "platform/render/Camera.h"
#include "resources/ResourcesPool.h"
#include "tests/support/StationsTraffic.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kBuyers = 5;  // the third level's most

void BM_RenderFrame(benchmark::State& state) {
    platform::GameWindow::Failure failure;
    auto window =
        platform::GameWindow::Open(platform::GameWindow::Kind::Offscreen, "render bench", kWidth, kHeight, failure);
    if (!window) {
        state.SkipWithError(("no offscreen context: " + failure.message).c_str());
        return;
    }
    ResourcesPool::ResetState();
    testsupport::StationsTraffic traffic(static_cast<int>(state.range(0)));
    // The game scene's camera, and the buyers queueing at the counter and in the street.
    platform::SceneObject& camera = traffic.world.CreateObject("Main Camera");
    camera.GetTransform().SetPosition({0.0f, 30.0f, -23.0f});
    camera.GetTransform().SetRotation(platform::Transform::EulerToQuat({56.0f, 0.0f, 0.0f}));
    camera.AddComponent<platform::Camera>()->SetFieldOfView(50.0f);
    for (int i = 0; i < kBuyers; ++i) {
        platform::SceneObject& buyer = platform::Assets::Template("templates/characters/Buyer.json").Instantiate();
        buyer.GetTransform().SetPosition(
            {-4.0f + 2.0f * static_cast<float>(i), 0.0f, 6.0f + 1.5f * static_cast<float>(i % 2)});
    }
    for (int frame = 0; frame < 30; ++frame) traffic.Frame();

    platform::GlRenderer scene;
    platform::CanvasPainter canvases;
    platform::OffscreenTarget target(kWidth, kHeight);
    target.Bind();
    long drawCalls = 0;
    double triangles = 0;
    for (auto _ : state) {
        scene.Render(traffic.world, kWidth, kHeight);
        canvases.Paint(traffic.world, kWidth, kHeight);
        state.PauseTiming();
        drawCalls += scene.DrawCalls() + canvases.DrawCalls();
        triangles += static_cast<double>(scene.Triangles());
        glFinish();
        traffic.Frame();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = static_cast<double>(drawCalls) / static_cast<double>(state.iterations());
    state.counters["triangles"] = triangles / static_cast<double>(state.iterations());
}
// Goods on their way: about what a played level shows, and the stations benchmark's stress.
BENCHMARK(BM_RenderFrame)->Arg(30)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
