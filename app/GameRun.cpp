#include "app/GameRun.h"

#include "characters/Autopilot.h"
#include "flow/base/LaunchOptions.h"
#include "platform/canvas/ScriptedInput.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/device/DeviceFiles.h"
#include "platform/device/Prefs.h"
#include "platform/render/Screen.h"

#include <fstream>
#include <system_error>

std::optional<std::string> PrepareDataDir(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir))
        return "cannot create the data folder " + dir.string() + (ec ? ": " + ec.message() : "");
    auto probe = dir / ".write-test";
    {
        std::ofstream out(probe);
        if (!out || !(out << "ok") || !out.flush()) return "cannot write to the data folder " + dir.string();
    }
    std::filesystem::remove(probe, ec);
    return std::nullopt;
}

namespace {

// A fixed frame time for a given number of frames.
class FixedFrames final : public FrameDriver {
public:
    explicit FixedFrames(const RunOptions& options) : _frames(options.frames), _dt(options.dt) {}
    bool NextFrame(int frame, float& dt) override {
        dt = _dt;
        return frame < _frames;
    }

private:
    int _frames;
    float _dt;
};

}  // namespace

int RunHeadless(const RunOptions& options) {
    FixedFrames driver(options);
    return RunGame(options, driver);
}

int RunGame(const RunOptions& options, FrameDriver& driver) {
    using namespace platform;
    const auto dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    if (auto error = PrepareDataDir(dataDir)) {
        Log::Error(*error);
        return 1;
    }
    SetDataDir(dataDir);
    if (!options.assetsDir.empty()) SetAssetsDir(options.assetsDir);

    FileLogSink fileLog(dataDir / "candy-factory.log");
    if (!fileLog.IsOpen()) {
        Log::Errorf("cannot write the log file {}", (dataDir / "candy-factory.log").string());
        return 1;
    }

    std::optional<Prefs> prefs;
    try {
        prefs.emplace(dataDir / "prefs.sqlite3");
    } catch (const PrefsError& e) {
        Log::Error(e.what());
        return 1;
    }
    Prefs::SetCurrent(&*prefs);
    Random::Seed(options.seed);
    LaunchOptions::SetDevPanel(options.devPanel);
    LaunchOptions::SetSceneLevels(options.sceneLevels);
    Screen::SetSize(options.screenWidth, options.screenHeight);

    std::optional<ScriptedInput> script;
    if (!options.inputFile.empty()) {
        try {
            script.emplace(ScriptedInput::Load(options.inputFile));
        } catch (const ScriptedInputError& e) {
            Log::Error(e.what());
            Prefs::SetCurrent(nullptr);
            return 2;
        }
    }

    int code = 0;
    {
        World world;
        SceneManager& scenes = SceneManager::Open(world, AssetsDir());
        world.AddPhaseHook(Phase::FrameEnd, [&] { prefs->Tick(world.GameTime()); });
        // After the scene manager: its frame-start hook loads the scene a click may name.
        if (script) script->Attach(world);
        std::shared_ptr<AsyncOperation> load;
        bool started = true;
        if (options.sceneFile.empty()) {
            load = scenes.LoadSceneAsync(0, false);
        } else if ((started = scenes.LoadSceneFile(options.sceneFile))) {
            // A scene file that loads replaces the world's first, empty scene in the first frame's
            // start; one that does not leaves it loaded. Checked then, while that scene still exists.
            world.AddPhaseHook(Phase::FrameStart, [&started, empty = &world.ActiveScene(), checked = false]() mutable {
                if (checked) return;
                checked = true;
                if (empty->IsLoaded()) started = false;
            });
        }
        // The autopilot outlives scene loads: it follows whichever hero the level makes.
        Ref<Autopilot> autopilot;
        if (options.autopilot) {
            SceneObject& pilot = world.CreateObject("Autopilot");
            world.DontDestroyOnLoad(pilot);
            autopilot = pilot.AddComponent<Autopilot>();
            autopilot->SetKeepPlaying(options.keepPlaying);
        }
        driver.Begin(world, *prefs);
        float dt = options.dt;
        for (int frame = 0; started && !world.QuitRequested() && driver.NextFrame(frame, dt); ++frame) {
            world.Tick(dt);
            driver.EndFrame(world);
            // The first scene is built in the first frame: a run without it is not a run.
            if (load && load->IsDone() && !load->Succeeded()) started = false;
            if (script && script->Failed()) break;
        }
        if (autopilot && options.frames > 0) autopilot->Finish();
        // A run that stops before the first scene is built (no frames) has not failed.
        if (!started || (load && load->IsDone() && !load->Succeeded()) || (script && script->Failed())) code = 2;
        if (script && !script->Failed() && script->Pending() > 0)
            Log::Warningf("scripted input {}: {} action(s) after the run's last frame were not played",
                          options.inputFile.string(), script->Pending());
        if (code == 0) code = driver.Finish(world);
        prefs->Save();
    }
    Prefs::SetCurrent(nullptr);
    return code;
}
