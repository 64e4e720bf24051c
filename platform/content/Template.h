#pragma once
// Templates: object trees authored as JSON and instantiated as often as the game needs.
// A file is compiled once (Assets keeps it); an instance is built from the compiled records,
// wired, and only then brought to life, so every OnCreate sees its references already set.

#include "platform/content/FieldReader.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class Scene;
class SceneObject;
class Template;
class Transform;
class World;
struct ComponentType;

/// Names a template file by its path below the assets root; loads it on first use.
class TemplateRef {
public:
    TemplateRef() = default;
    explicit TemplateRef(std::string path) : _path(std::move(path)) {}

    const std::string& Path() const { return _path; }
    bool IsSet() const { return !_path.empty(); }
    /// The template, or nullptr (error logged) when unset or the file does not load.
    const Template* Get() const;
    /// A new instance (see Template::Instantiate), or nullptr with an error logged.
    SceneObject* Instantiate(Transform* parent = nullptr, Scene* scene = nullptr) const;
    SceneObject* Instantiate(glm::vec3 position, glm::quat rotation, Transform* parent = nullptr,
                             Scene* scene = nullptr) const;

    friend bool operator==(const TemplateRef& a, const TemplateRef& b) { return a._path == b._path; }

private:
    std::string _path;
    mutable const Template* _template = nullptr;  // templates live for the process once loaded
};

/// The object entries of a template or scene file, compiled: building an instance reads no JSON.
class ObjectTree {
public:
    /// A root entry and the JSON path messages name it by ("" for a template's root).
    using Entry = std::pair<const nlohmann::json*, std::string>;
    /// Compiles `roots`, read from `file`. Nested templates and data assets are loaded now.
    /// Throws AssetError naming the file, the JSON path and the fault.
    static ObjectTree Compile(const std::vector<Entry>& roots, const std::string& file);

    /// Creates the objects (under `parent`, else as roots of `scene`, else of the active scene),
    /// adds the components and sets their fields. Lifecycle calls wait: call World::EndBuild on
    /// each root. Appends the roots to `roots` when given; returns the first.
    SceneObject* Build(World& world, Transform* parent, Scene* scene, std::vector<SceneObject*>* roots = nullptr) const;

    std::size_t ObjectCount() const { return _objects.size(); }
    std::size_t ComponentCount() const { return _components.size(); }

private:
    friend class Template;
    friend class TreeCompiler;

    enum Override : std::uint8_t {
        kName = 1,
        kTag = 2,
        kLayer = 4,
        kActive = 8,
        kPosition = 16,
        kRotation = 32,
        kScale = 64
    };
    struct ObjectRecord {
        int parent = -1;                   // record index; -1 for a root
        const Template* nested = nullptr;  // an instance of another template
        std::uint8_t overrides = 0;        // for a nested instance: what the entry sets
        bool active = true;
        int layer = 0;
        std::string name;
        std::string tag = "Untagged";
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        /// For a nested instance: fields set on components of its root, by type.
        struct RootOverride {
            const ComponentType* type = nullptr;
            std::vector<FieldSetter> fields;
        };
        std::vector<RootOverride> rootOverrides;
    };
    struct ComponentRecord {
        const ComponentType* type = nullptr;
        int object = 0;
        bool enabled = true;
        std::vector<FieldSetter> fields;
    };

    std::vector<ObjectRecord> _objects;  // parents before their children
    std::vector<ComponentRecord> _components;
};

/// A template file compiled: one object tree with a single root.
class Template {
public:
    /// Compiles template JSON text; `file` names it in messages. Throws AssetError.
    static std::unique_ptr<Template> Parse(std::string_view text, const std::string& file);

    const std::string& File() const { return _file; }
    /// Name of the root object, which every instance keeps.
    const std::string& Name() const { return _name; }
    const ObjectTree& Tree() const { return _tree; }
    /// Types of the components on the root object.
    const std::vector<const ComponentType*>& RootComponentTypes() const { return _rootTypes; }

    /// Builds an instance under `parent` (nullptr: a root of `scene`, or of the active scene),
    /// with the root's local position, rotation and scale from the file, then runs OnCreate and
    /// OnActivate of its components in tree order. The world is the parent's, the scene's, or
    /// World::Current().
    SceneObject& Instantiate(Transform* parent = nullptr, Scene* scene = nullptr) const;
    /// Same, with the root placed at a world position and rotation.
    SceneObject& Instantiate(glm::vec3 position, glm::quat rotation, Transform* parent = nullptr,
                             Scene* scene = nullptr) const;
    /// Builds an instance whose lifecycle waits for World::EndBuild(root).
    SceneObject& Build(World& world, Transform* parent, Scene* scene) const;

private:
    std::string _file;
    std::string _name;
    ObjectTree _tree;
    std::vector<const ComponentType*> _rootTypes;
};

}  // namespace platform
