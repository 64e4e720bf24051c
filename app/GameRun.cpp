#include "app/GameRun.h"

#include "platform/DeviceFiles.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/World.h"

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

int RunHeadless(const RunOptions& options) {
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

    int code = 0;
    {
        World world;
        SceneManager scenes(world, AssetsDir());
        world.AddPhaseHook(Phase::FrameEnd, [&] { prefs->Tick(world.GameTime()); });
        std::shared_ptr<AsyncOperation> load;
        bool started = true;
        if (options.sceneFile.empty())
            load = scenes.LoadSceneAsync(0, false);
        else
            started = scenes.LoadSceneFile(options.sceneFile);
        for (int frame = 0; started && frame < options.frames && !world.QuitRequested(); ++frame) {
            world.Tick(options.dt);
            // The first scene is built in the first frame: a run without it is not a run.
            if (load && load->IsDone() && !load->Succeeded()) started = false;
        }
        if (!started || (load && !load->Succeeded())) code = 2;
        prefs->Save();
    }
    Prefs::SetCurrent(nullptr);
    return code;
}
