#pragma once
// Loading and unloading scenes. The build list `<assets>/build.json` names the scene files:
//   {"scenes": ["scenes/Boot.json", "scenes/Game.json"]}   (build index = position)
// A scene file holds root object entries, as in templates:
//   {"name": "Game", "objects": [{"name": "Sun", ...}, {"template": "templates/Door.json"}]}
// Loads happen at the start of a frame: the scene is built, wired and then brought to life.
// A system of the world: SceneManager::Open(world, assetsRoot) makes it (or points it at another
// assets root), world.System<SceneManager>() / FindSystem reach it.

#include "platform/content/AsyncOperation.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Scene;
class World;

class SceneManager {
public:
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    /// The scene manager of `world` (made now if it has none), reading `<assetsRoot>/build.json`
    /// (an error is logged when it is missing or malformed; the build list is then empty) and
    /// making `assetsRoot` the root Assets resolves names against.
    static SceneManager& Open(World& world, std::filesystem::path assetsRoot);
    /// The scene manager of World::Current(); throws when it has none.
    static SceneManager& Current();
    static bool HasCurrent();

    World& GetWorld() const;
    int BuildListSize() const;
    /// The scene file at `buildIndex`, as the build list names it; empty outside the list.
    std::string ScenePathByBuildIndex(int buildIndex) const;
    /// The build index of the scene file `scenePath` as the build list names it; -1 when it is
    /// not in the list.
    int BuildIndexByScenePath(std::string_view scenePath) const;

    /// At the start of the next frame, replaces every loaded scene but the persistent one with
    /// the scene at `buildIndex`, which becomes active. An index outside the list logs an error
    /// and returns false; a scene file that does not load logs at that frame and changes nothing.
    bool LoadScene(int buildIndex);
    /// The same for a scene file: absolute, or relative to the working directory when a file is
    /// there (a command-line argument), else to the assets root. Returns false (error logged) when
    /// the file does not exist.
    bool LoadSceneFile(const std::filesystem::path& file);
    /// Loads at the start of the next frame, next to the loaded scenes (additive; the active
    /// scene stays) or replacing them. A bad index logs at once; the operation then fails.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, bool additive = true);
    /// Hides `scene` from look-ups at once; its objects go at the end of the frame and the
    /// operation is done at the start of the next frame after that.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene& scene);

    /// Loaded scenes in load order, not counting the persistent one or scenes being unloaded.
    int SceneCount() const;
    Scene* GetSceneAt(int index) const;
    /// The first loaded scene with that build index, or nullptr.
    Scene* GetSceneByBuildIndex(int buildIndex) const;

private:
    friend class World;  // makes it: World::System<SceneManager>(), with an empty build list
    struct State;

    explicit SceneManager(World& world);

    std::unique_ptr<State> _state;
};

}  // namespace platform
