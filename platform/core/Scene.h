#pragma once
// A scene owns its objects. A scene being unloaded is hidden from look-ups at once;
// its objects go at the end of the frame.

#include "platform/core/SceneObject.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class World;

class Scene {
public:
    Scene(World& world, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    int BuildIndex() const { return _buildIndex; }
    /// Loaded and not being unloaded.
    bool IsLoaded() const { return !_unloading; }
    World& GetWorld() const { return *_world; }

    /// Objects without a parent, in creation order.
    std::vector<SceneObject*> RootObjects() const;
    /// Every object of the scene, in creation order.
    const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return _objects; }
    /// Root object by name, or an object by a '/'-separated path from a root.
    SceneObject* Find(std::string_view path) const;

private:
    friend class World;
    friend class SceneObject;
    friend class Transform;

    World* _world;
    std::string _name;
    int _buildIndex;
    bool _unloading = false;
    std::vector<std::unique_ptr<SceneObject>> _objects;
};

}  // namespace platform
