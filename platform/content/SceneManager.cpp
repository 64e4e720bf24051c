/*
 * Queues scene loads and unloads and settles them at frame boundaries through two hooks on the
 * world. The loading calls only add an entry to State::loads; FrameStart first reports the unloads
 * that are done, then runs the loads. Run reads and compiles the file before it touches the world,
 * so a bad file leaves the loaded scenes as they were. Unloading tells the world at once, and only
 * the report waits for FrameEnd and the next FrameStart. Build indices are positions in the list
 * read from build.json, which is empty until Open is called.
 */
#include "platform/content/SceneManager.h"

#include "platform/content/Assets.h"
#include "platform/content/FieldReader.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <fmt/format.h>

#include <stdexcept>
#include <system_error>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Works on the text alone, without the disk: "scenes/../scenes/Boot.json" becomes
// "scenes/Boot.json", but links are not resolved.
std::string ScenePathKey(const fs::path& p) { return p.lexically_normal().generic_string(); }

struct SceneFile {
    std::string name;
    ObjectTree tree;
};

SceneFile ReadScene(const fs::path& file) {
    const auto key = ScenePathKey(file);
    const json j = ParseJson(ReadTextFile(file), key);
    ReadContext ctx(key);
    if (!j.is_object()) ctx.Fail("", fmt::format("expected an object, got {}", JsonTypeName(j)));
    CheckKeys(j, {"name", "objects"}, ctx, "");
    SceneFile scene;
    // Operator[] on a const value must not be given an absent key, so contains() goes first.
    // Without a name, "scenes/Game.json" is called "Game".
    scene.name = j.contains("name") ? ReadString(j["name"], ctx, "name") : file.stem().string();
    std::vector<ObjectTree::Entry> entries;
    if (j.contains("objects")) {
        const json& list = j["objects"];
        if (!list.is_array()) ctx.Fail("objects", fmt::format("expected an array, got {}", JsonTypeName(list)));
        for (std::size_t i = 0; i < list.size(); ++i) entries.emplace_back(&list[i], PathIndex("objects", i));
    }
    // The entries point into `j`, so compiling has to happen while it is still alive. Without
    // "objects" the list is empty, which is not an error.
    scene.tree = ObjectTree::Compile(entries, key);
    return scene;
}

}  // namespace

struct SceneManager::State {
    struct Load {
        std::string file;
        int buildIndex = -1;
        bool additive = false;
        // Null for LoadScene and LoadSceneFile, whose failures are only logged.
        std::shared_ptr<AsyncOperation> op;
        std::string error;  // a request refused at once, reported at the frame start
    };
    struct Unload {
        std::shared_ptr<AsyncOperation> op;
        bool gone = false;  // a frame has ended since the request, so the scene is destroyed
        std::string error;
    };

    World* world = nullptr;
    HookToken frameStart;
    HookToken frameEnd;
    fs::path root;
    std::string buildFile;
    std::vector<std::string> scenes;
    std::vector<Load> loads;
    std::vector<Unload> unloads;

    void ReadBuildList() {
        const fs::path file = root / "build.json";
        buildFile = ScenePathKey(file);
        scenes.clear();
        try {
            const json j = ParseJson(ReadTextFile(file), buildFile);
            ReadContext ctx(buildFile);
            if (!j.is_object()) ctx.Fail("", fmt::format("expected an object, got {}", JsonTypeName(j)));
            CheckKeys(j, {"scenes"}, ctx, "");
            if (!j.contains("scenes")) ctx.Fail("", "missing \"scenes\"");
            const json& list = j["scenes"];
            if (!list.is_array()) ctx.Fail("scenes", fmt::format("expected an array, got {}", JsonTypeName(list)));
            // Gathered apart and moved over once every entry has been read: if the third of five
            // is not a string, the build list ends up empty, not two long.
            std::vector<std::string> paths;
            for (std::size_t i = 0; i < list.size(); ++i)
                paths.push_back(ReadString(list[i], ctx, PathIndex("scenes", i)));
            scenes = std::move(paths);
        } catch (const AssetError& e) {
            Log::Error(e.what());
        }
    }

    bool InList(int buildIndex, const char* call) const {
        if (buildIndex >= 0 && buildIndex < static_cast<int>(scenes.size())) return true;
        Log::Errorf("{}: build index {} is outside the build list ({} scenes in {})", call, buildIndex, scenes.size(),
                    buildFile);
        return false;
    }

    void FrameStart() {
        std::vector<Unload> finished;
        // Finished entries are moved out before any Finish call, because a handler may request
        // another unload and so grow `unloads`.
        std::erase_if(unloads, [&](Unload& u) {
            if (!u.gone) return false;
            finished.push_back(std::move(u));
            return true;
        });
        // A load requested while these finish still runs in this same frame start, since `loads`
        // is taken only afterwards.
        for (auto& u : finished) u.op->Finish(std::move(u.error));
        // Requests made while these run (by handlers, or by the new scene's OnCreate) wait a frame.
        auto pending = std::move(loads);
        loads.clear();
        // Requests run in order: after two LoadScene calls in one frame both scenes are built, and
        // the second replaces the first.
        for (auto& r : pending) Run(r);
    }

    void FrameEnd() {
        // An unload requested during frame 5 is marked at the end of that frame and reported at
        // the start of frame 6. One requested just before frame 5 starts is also reported at frame
        // 6, as it has to sit through a frame end first.
        for (auto& u : unloads) u.gone = true;
    }

    void Run(Load& r) {
        if (!r.error.empty()) {
            if (r.op) r.op->Finish(std::move(r.error));
            return;
        }
        SceneFile file;
        try {
            file = ReadScene(r.file);
        } catch (const AssetError& e) {
            Log::Error(e.what());
            if (r.op) r.op->Finish(e.what());
            return;
        }
        Scene& scene = world->CreateScene(file.name, r.buildIndex);
        if (!r.additive) {
            // The new scene is active first, so unloading the old one does not make a placeholder.
            world->SetActiveScene(scene);
            for (Scene* s : world->LoadedScenes())
                if (s != &scene && s != &world->PersistentScene()) world->UnloadScene(*s);
        }
        std::vector<SceneObject*> built;
        // All roots are built before the first EndBuild below, so none comes to life while a later
        // one is still unbuilt.
        file.tree.Build(*world, nullptr, &scene, &built);
        // One root's OnCreate may destroy another root.
        std::vector<Ref<SceneObject>> roots(built.begin(), built.end());
        for (auto& root : roots)
            if (auto* o = root.Get()) world->EndBuild(*o);
        if (r.op) r.op->Finish({});
    }

    std::vector<Scene*> Loaded() const {
        auto all = world->LoadedScenes();
        std::erase(all, &world->PersistentScene());
        return all;
    }
};

SceneManager::SceneManager(World& world) : _state(std::make_unique<State>()) {
    State* state = _state.get();
    state->world = &world;
    // Starts from the current asset root, so a manager made without Open can still resolve files;
    // Open replaces it.
    state->root = Assets::Root();
    state->frameStart = world.AddPhaseHook(Phase::FrameStart, [state] { state->FrameStart(); });
    state->frameEnd = world.AddPhaseHook(Phase::FrameEnd, [state] { state->FrameEnd(); });
}

SceneManager::~SceneManager() {
    // The hooks hold a raw pointer to the state, so they have to go before it is destroyed. The
    // world must still be alive here.
    _state->world->RemovePhaseHook(_state->frameStart);
    _state->world->RemovePhaseHook(_state->frameEnd);
}

SceneManager& SceneManager::Open(World& world, std::filesystem::path assetsRoot) {
    SceneManager& manager = world.System<SceneManager>();
    // Loads already queued keep the full path made from the former root; later requests use the
    // new one. ReadBuildList has to follow, as it looks under `root`.
    manager._state->root = std::move(assetsRoot);
    Assets::SetRoot(manager._state->root);
    manager._state->ReadBuildList();
    return manager;
}

SceneManager& SceneManager::Current() {
    SceneManager* manager = World::HasCurrent() ? World::Current().FindSystem<SceneManager>() : nullptr;
    if (!manager) throw std::logic_error("no scene manager is running");
    return *manager;
}
bool SceneManager::HasCurrent() { return World::HasCurrent() && World::Current().FindSystem<SceneManager>(); }

World& SceneManager::GetWorld() const { return *_state->world; }
int SceneManager::BuildListSize() const { return static_cast<int>(_state->scenes.size()); }

std::string SceneManager::ScenePathByBuildIndex(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= BuildListSize()) return {};
    return _state->scenes[static_cast<std::size_t>(buildIndex)];
}

int SceneManager::BuildIndexByScenePath(std::string_view scenePath) const {
    const auto& scenes = _state->scenes;
    // Compares the text exactly as build.json writes it, so "scenes/./Boot.json" does not match
    // "scenes/Boot.json". Of duplicates the first wins.
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i] == scenePath) return static_cast<int>(i);
    return -1;
}

bool SceneManager::LoadScene(int buildIndex) {
    // A true result means only that the request is queued; whether the file can be read shows at
    // the next frame start.
    if (!_state->InList(buildIndex, "LoadScene")) return false;
    _state->loads.push_back({(_state->root / _state->scenes[static_cast<std::size_t>(buildIndex)]).string(),
                             buildIndex,
                             false,
                             nullptr,
                             {}});
    return true;
}

bool SceneManager::LoadSceneFile(const std::filesystem::path& file) {
    std::error_code ec;
    // Normalised now: the load happens later, when the working directory may have changed.
    const fs::path resolved = (file.is_absolute()              ? file
                               : fs::is_regular_file(file, ec) ? fs::absolute(file, ec)
                                                               : _state->root / file)
                                  .lexically_normal();
    if (!fs::is_regular_file(resolved, ec)) {
        Log::Errorf("LoadSceneFile: {}: no such file", ScenePathKey(resolved));
        return false;
    }
    // Both sides are made absolute and normalised, so a relative and a full path to the same place
    // match. Without a match the index stays -1 and the scene is loaded all the same.
    int buildIndex = -1;
    for (std::size_t i = 0; i < _state->scenes.size() && buildIndex < 0; ++i)
        if (ScenePathKey(fs::absolute(_state->root / _state->scenes[i], ec)) ==
            ScenePathKey(fs::absolute(resolved, ec)))
            buildIndex = static_cast<int>(i);
    _state->loads.push_back({resolved.string(), buildIndex, false, nullptr, {}});
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, bool additive) {
    auto op = std::make_shared<AsyncOperation>();
    State::Load r{{}, buildIndex, additive, op, {}};
    if (_state->InList(buildIndex, "LoadSceneAsync"))
        r.file = (_state->root / _state->scenes[static_cast<std::size_t>(buildIndex)]).string();
    else
        r.error = fmt::format("build index {} is outside the build list", buildIndex);
    // A refused request is queued too, so the caller holds the operation before it fails at the
    // next frame start.
    _state->loads.push_back(std::move(r));
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene& scene) {
    auto op = std::make_shared<AsyncOperation>();
    World& world = *_state->world;
    const char* refused = &scene == &world.PersistentScene() ? "the persistent scene"
                          : !scene.IsLoaded()                ? "already being unloaded"
                                                             : nullptr;
    if (refused) {
        auto error = fmt::format("UnloadSceneAsync: scene \"{}\" is {}", scene.Name(), refused);
        Log::Error(error);
        // Reported at the next frame start like any other result.
        _state->unloads.push_back({op, true, std::move(error)});
        return op;
    }
    world.UnloadScene(scene);
    // `gone` starts false, so a FrameEnd has to pass before the report. Refused requests above
    // start with true, as they have nothing to wait for.
    _state->unloads.push_back({op, false, {}});
    return op;
}

int SceneManager::SceneCount() const { return static_cast<int>(_state->Loaded().size()); }

Scene* SceneManager::GetSceneAt(int index) const {
    auto loaded = _state->Loaded();
    if (index < 0 || index >= static_cast<int>(loaded.size())) return nullptr;
    return loaded[static_cast<std::size_t>(index)];
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) const {
    // Scenes loaded from files outside the build list carry -1, so looking up -1 would otherwise
    // find one of them.
    if (buildIndex < 0) return nullptr;
    for (Scene* s : _state->Loaded())
        if (s->BuildIndex() == buildIndex) return s;
    return nullptr;
}

}  // namespace platform
