// The renderer's cost on the CPU: building and submitting one frame of the third level, every
// station built and at work, goods in flight and the level's buyers in view, drawn offscreen with
// Mesa's software GL. Filling the pixels is waited for outside the timing, but llvmpipe shades
// the vertices and sets up every triangle on the submitting thread, work a GPU does for itself.
// Its raster threads, one per core, would run beside the timed thread and slow it by sharing its
// caches (0.85 ms a frame with none, 1.3-1.5 ms with fifteen, the same calls): unless
// LP_NUM_THREADS is set, the benchmark asks for none, and the pixels are filled on this thread
// when the frame is waited for. For the frame's own cost without llvmpipe's work, run with
// Mesa's no-op driver, which takes every call and draws nothing:
//
//   GALLIUM_NOOP=1 build/bench/render_bench
//
// The label says which of the two a run measured, and with how many raster threads. To see the
// frame measured, name a picture:
//
//   CANDY_BENCH_PICTURE=frame.png build/bench/render_bench --benchmark_filter=/30
//
// writes it at twice the size (1080 x 1920) after the run.

#include "platform/content/Assets.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/gl/CanvasPainter.h"
#include "platform/gl/GameWindow.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/OffscreenTarget.h"
#include "platform/gl/PngFile.h"
#include "platform/render/Camera.h"
#include "resources/ResourcesPool.h"
#include "tests/support/StationsTraffic.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kBuyers = 5;  // the third level's most

// Whether Mesa reads GALLIUM_NOOP as switched on.
bool NoOpDriver() {
    const char* value = std::getenv("GALLIUM_NOOP");
    if (!value || !*value) return false;
    for (std::string_view no : {"0", "n", "no", "f", "false", "N", "NO", "F", "FALSE"})
        if (no == value) return false;
    return true;
}

void BM_RenderFrame(benchmark::State& state) {
    setenv("LP_NUM_THREADS", "0", 0);  // read when the first context is made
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
    if (const char* picture = std::getenv("CANDY_BENCH_PICTURE"); picture && *picture) {
        platform::OffscreenTarget big(2 * kWidth, 2 * kHeight);
        big.Bind();
        scene.Render(traffic.world, big.Width(), big.Height());
        canvases.Paint(traffic.world, big.Width(), big.Height());
        if (auto error = platform::WritePng(picture, big.Width(), big.Height(), big.ReadPixels()))
            state.SkipWithError(error->c_str());
    }
    state.SetLabel(NoOpDriver() ? std::string("submit only (no-op driver)")
                                : std::string("software GL, vertices and set-up included, raster threads ") +
                                      std::getenv("LP_NUM_THREADS"));
    state.counters["draw_calls"] = static_cast<double>(drawCalls) / static_cast<double>(state.iterations());
    state.counters["triangles"] = triangles / static_cast<double>(state.iterations());
}
// Goods on their way: about what a played level shows, and the stations benchmark's stress.
BENCHMARK(BM_RenderFrame)->Arg(30)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
