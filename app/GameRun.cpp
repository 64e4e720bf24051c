/*
 * Carries one run of the game from its options to an exit code: data folder, log file, store,
 * optional script and recorder are made ready in that order, then a loop ticks the world once per
 * frame. RunHeadless only supplies a driver with a fixed frame time and count. A recorded session
 * overwrites the options before they are used for seeding, screen size or recording. The driver,
 * the session and the world's quit request can each end the loop. Setup failures return at once,
 * while later ones are gathered into one code so that the store is still saved and the recording
 * ended.
 */
#include "app/GameRun.h"

#include "app/SessionRecorder.h"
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

#include <algorithm>
#include <fstream>
#include <limits>
#include <system_error>

std::optional<std::string> PrepareDataDir(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The second test covers a path that raised no error and still is not a folder; the message
    // then has no system text to append.
    if (ec || !std::filesystem::is_directory(dir))
        return "cannot create the data folder " + dir.string() + (ec ? ": " + ec.message() : "");
    auto probe = dir / ".write-test";
    {
        // The inner scope closes the stream before the probe is removed, which Windows needs. The
        // explicit flush makes a full disk show up here and not unnoticed in the destructor.
        std::ofstream out(probe);
        if (!out || !(out << "ok") || !out.flush()) return "cannot write to the data folder " + dir.string();
    }
    // The result is ignored: a probe that cannot be deleted does not make the folder unusable.
    std::filesystem::remove(probe, ec);
    return std::nullopt;
}

namespace {

// A fixed frame time for a given number of frames.
class FixedFrames final : public FrameDriver {
public:
    void Begin(platform::World&, RunControl&, const RunOptions& run) override {
        _frames = run.frames;
        _dt = run.dt;
    }
    // With 3 frames it accepts 0, 1 and 2 and refuses 3; with 0 frames it refuses at once, so
    // nothing is ticked.
    bool NextFrame(int frame, float& dt) override {
        dt = _dt;
        return frame < _frames;
    }

private:
    int _frames = 0;
    float _dt = 0.0f;
};

struct Control final : RunControl {
    platform::Prefs& prefs;
    SessionRecorder* recorder;
    std::int64_t frame = 0;  // the next to run

    Control(platform::Prefs& p, SessionRecorder* r) : prefs(p), recorder(r) {}
    void Pause() override {
        prefs.Save();
        if (recorder) recorder->Pause(frame);
    }
};

// The options a recorded session runs with.
RunOptions Replayed(const RunOptions& options, const platform::ScriptedInput::Session& session) {
    RunOptions run = options;
    run.seed = session.seed;
    run.screenWidth = session.width;
    run.screenHeight = session.height;
    run.devPanel = session.devPanel;
    run.sceneLevels = session.sceneLevels;
    run.autopilot = session.autopilot;
    // A scene file named by the caller wins over the session's own.
    if (run.sceneFile.empty()) run.sceneFile = session.scene;
    // One frame per recorded frame time, clamped because the list's size type is wider than int.
    run.frames = static_cast<int>(std::min<std::size_t>(session.frameTimes.size(), std::numeric_limits<int>::max()));
    return run;
}

}  // namespace

int RunHeadless(const RunOptions& options) {
    FixedFrames driver;
    return RunGame(options, driver);
}

int RunGame(const RunOptions& givenOptions, FrameDriver& driver) {
    using namespace platform;
    RunOptions options = givenOptions;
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

    // Optional, so that construction can sit inside the try while the store outlives it.
    std::optional<Prefs> prefs;
    try {
        prefs.emplace(dataDir / "prefs.sqlite3");
    } catch (const PrefsError& e) {
        Log::Error(e.what());
        return 1;
    }
    // The global pointer refers to this local store, so each return below has to clear it first.
    Prefs::SetCurrent(&*prefs);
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
    const ScriptedInput::Session* session = script ? script->GetSession() : nullptr;
    if (session) options = Replayed(options, *session);
    // Must follow the replay step: a seed, switch or size taken from the given options would let
    // the replay drift from what was recorded.
    Random::Seed(options.seed);
    LaunchOptions::SetDevPanel(options.devPanel);
    LaunchOptions::SetSceneLevels(options.sceneLevels);
    Screen::SetSize(options.screenWidth, options.screenHeight);

    std::optional<SessionRecorder> recorder;
    if (!options.recordFile.empty()) {
        recorder.emplace(options.recordFile, ScriptedInput::Session{options.seed,
                                                                    options.screenWidth,
                                                                    options.screenHeight,
                                                                    options.devPanel,
                                                                    options.sceneLevels,
                                                                    options.autopilot,
                                                                    options.sceneFile.string(),
                                                                    {},
                                                                    {}});
        if (!recorder->Good()) {
            Log::Errorf("cannot write the recorded session {}", options.recordFile.string());
            Prefs::SetCurrent(nullptr);
            return 1;
        }
    }

    int code = 0;
    {
        // The world dies at the end of this block, before the current store is cleared, so
        // components destroyed with it still find one.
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
        Control control(*prefs, recorder ? &*recorder : nullptr);
        driver.Begin(world, control, options);
        float dt = options.dt;
        std::size_t nextEvent = 0;  // of the session's
        glm::ivec2 screen{Screen::Width(), Screen::Height()};
        int frame = 0;
        for (; started && !world.QuitRequested(); ++frame) {
            // Set before the driver is asked, so that a pause requested inside NextFrame is
            // recorded under the frame being decided on.
            control.frame = frame;
            if (!driver.NextFrame(frame, dt)) break;
            if (session) {
                // The driver may want more frames than were recorded, so the bound is tested
                // before indexing.
                if (static_cast<std::size_t>(frame) >= session->frameTimes.size()) break;
                dt = session->frameTimes[static_cast<std::size_t>(frame)];
                // The index only moves forward, which relies on the events being in frame order.
                // With events at frames 0, 2 and 2, frame 0 plays the first, frame 1 none and
                // frame 2 both.
                for (; nextEvent < session->events.size() && session->events[nextEvent].frame <= frame; ++nextEvent) {
                    const ScriptedInput::Step& e = session->events[nextEvent];
                    if (e.action == ScriptedInput::Action::Pause) control.Pause();
                    if (e.action == ScriptedInput::Action::Screen) Screen::SetSize(e.size.x, e.size.y);
                }
            }
            if (recorder) {
                // Compared after the driver and the replayed events have acted, so a size changed
                // by either is noted under this frame, ahead of its frame time.
                if (glm::ivec2 now{Screen::Width(), Screen::Height()}; now != screen) {
                    recorder->Screen(frame, now.x, now.y);
                    screen = now;
                }
                recorder->Frame(frame, dt);
            }
            world.Tick(dt);
            driver.EndFrame(world);
            // The first scene is built in the first frame: a run without it is not a run.
            if (load && load->IsDone() && !load->Succeeded()) started = false;
            if (script && script->Failed()) {
                // The break skips the loop's own increment, yet the ticked frame has to be counted
                // for the recorder: a failure in frame 4 ends with 5.
                ++frame;
                break;
            }
        }
        if (autopilot && options.frames > 0) autopilot->Finish();
        // A run that stops before the first scene is built (no frames) has not failed.
        if (!started || (load && load->IsDone() && !load->Succeeded()) || (script && script->Failed())) code = 2;
        if (script && !script->Failed() && script->Pending() > 0)
            Log::Warningf("scripted input {}: {} action(s) after the run's last frame were not played",
                          options.inputFile.string(), script->Pending());
        // The driver is asked only when the run itself went well, so its code cannot hide a 2.
        if (code == 0) code = driver.Finish(world);
        prefs->Save();
        // Here `frame` equals the number of frames ticked. The recording is ended after a failed
        // run too, but a write error replaces only code 0.
        if (recorder && !recorder->End(frame)) {
            Log::Errorf("cannot write the recorded session {}", options.recordFile.string());
            if (code == 0) code = 1;
        }
    }
    Prefs::SetCurrent(nullptr);
    return code;
}
