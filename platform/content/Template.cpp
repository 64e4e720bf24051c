/*
 * Turns JSON object entries into flat records and builds live object trees from them. TreeCompiler
 * walks the entries twice: Declare appends the records and collects ids, then CompileFields turns
 * the field JSON into setters. ObjectTree::Build replays the records in the same order, creating
 * objects, then components, then running the setters, so record indexes double as indexes into the
 * arrays of new instances. An entry that names another template keeps a pointer to it and builds
 * it recursively. Template wraps a tree with one root and ends the build; TemplateRef finds its
 * template on first use and keeps the pointer.
 */
#include "platform/content/Template.h"

#include "platform/content/Assets.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <map>

namespace platform {

using nlohmann::json;

/// Reads the object entries of one file: pass one declares objects, components and ids, so a
/// reference may name an entry further down; pass two compiles the fields.
class TreeCompiler final : public ReadContext {
public:
    explicit TreeCompiler(const std::string& file) : ReadContext(file) {}

    bool AllowsRefs() const override { return true; }
    // The pointer leads into a map node, which stays in place while further ids are added.
    const RefTarget* FindRef(std::string_view id) const override {
        auto it = _ids.find(id);
        return it == _ids.end() ? nullptr : &it->second.target;
    }

    void Declare(const json& entry, const std::string& path, int parent);
    // Must run after the last Declare, because FindRef only knows the ids declared so far. The
    // JSON the pending entries point to has to be alive until this returns.
    void CompileFields() {
        for (const Pending& p : _pending) {
            if (p.override) {
                // For an override, p.component holds the index of the nested instance's object
                // record, not of a component.
                auto& o = tree._objects[p.component].rootOverrides[p.overrideIndex];
                o.fields = o.type->info().Compile(*p.fields, *this, p.path);
                continue;
            }
            auto& c = tree._components[p.component];
            c.fields = c.type->info().Compile(*p.fields, *this, p.path);
        }
    }

    ObjectTree tree;

private:
    using Record = ObjectTree::ObjectRecord;

    void ReadProperties(const json& entry, const std::string& path, Record& rec) const;
    void DeclareComponent(const json& entry, const std::string& path, int object, const std::string& objectName,
                          std::vector<const ComponentType*>& types);
    void DeclareId(const json& id, const std::string& path, RefTarget target);
    void DeclareRootOverrides(const json& list, const std::string& path, std::size_t object);

    // The path is kept so that a second use of the id can report where the first one is.
    struct Declared {
        RefTarget target;
        std::string path;
    };
    // Work left for the second pass. It holds indexes rather than pointers to records, since the
    // record vectors may reallocate while later entries are declared.
    struct Pending {
        std::size_t component;  // or the object, for a root override
        const json* fields;
        std::string path;
        bool override = false;
        std::size_t overrideIndex = 0;
    };
    // The transparent comparator lets FindRef search with a string_view without building a string.
    // Objects and components share this one set of ids.
    std::map<std::string, Declared, std::less<>> _ids;
    std::vector<Pending> _pending;
};

namespace {
// Null means the key is absent. A key whose value is JSON null still gives a pointer, so its
// reader gets to judge the value.
const json* Member(const json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

// Passes the array through after the check. Callers index it right away, so they count on Fail not
// returning, as does the code after the other Fail calls.
const json& Array(const json& j, const ReadContext& ctx, const std::string& path) {
    if (!j.is_array()) ctx.Fail(path, fmt::format("expected an array, got {}", JsonTypeName(j)));
    return j;
}
}  // namespace

// Appends the entry's record, then recurses into its children depth first, so a parent's index is
// lower than its children's. A root with children A and B, where A has a child C, gives root 0, A
// 1, C 2, B 3 with parents -1, 0, 1, 0.
void TreeCompiler::Declare(const json& entry, const std::string& path, int parent) {
    if (!entry.is_object()) Fail(path, fmt::format("expected an object, got {}", JsonTypeName(entry)));
    Record rec;
    rec.parent = parent;
    std::vector<const ComponentType*> types;
    if (const json* file = Member(entry, "template")) {
        // A nested instance may leave out its name, which then comes from the template, and its
        // key list has no "children".
        CheckKeys(entry,
                  {"template", "name", "id", "active", "tag", "layer", "position", "rotation", "scale", "components"},
                  *this, path);
        auto name = ReadString(*file, *this, PathKey(path, "template"));
        // Loading the nested template can fail in its own file; the error is reported again at the
        // entry that asked for it, so the message leads back here.
        try {
            rec.nested = &Assets::Template(name);
        } catch (const AssetError& e) {
            Fail(PathKey(path, "template"), e.what());
        }
        // Seeds the list with what the nested root carries, so an id on this entry describes the
        // components the instance will have.
        types = rec.nested->RootComponentTypes();
    } else {
        CheckKeys(entry,
                  {"name", "id", "active", "tag", "layer", "position", "rotation", "scale", "components", "children"},
                  *this, path);
        if (!Member(entry, "name")) Fail(path, "missing \"name\"");
    }
    ReadProperties(entry, path, rec);
    // Used only in messages and must be read before rec is moved into the tree. The nested
    // template's name stands in when the entry sets none.
    const std::string name = rec.nested && !(rec.overrides & ObjectTree::kName) ? rec.nested->Name() : rec.name;

    // Taken before the push, so it is the index the new record gets.
    const int index = static_cast<int>(tree._objects.size());
    const bool nested = rec.nested != nullptr;
    tree._objects.push_back(std::move(rec));
    // On a nested instance the list changes components that already exist; on a plain object it
    // adds new ones.
    if (const json* list = Member(entry, "components"); list && nested) {
        DeclareRootOverrides(*list, PathKey(path, "components"), static_cast<std::size_t>(index));
    } else if (list) {
        auto listPath = PathKey(path, "components");
        Array(*list, *this, listPath);
        for (std::size_t i = 0; i < list->size(); ++i)
            DeclareComponent((*list)[i], PathIndex(listPath, i), index, name, types);
    }
    // Comes after the components because the target takes the finished type list, which is moved
    // away here.
    if (const json* id = Member(entry, "id"))
        DeclareId(*id, PathKey(path, "id"),
                  {false, index, std::move(types), fmt::format("object \"{}\"", Excerpt(name))});
    if (const json* list = Member(entry, "children")) {
        auto listPath = PathKey(path, "children");
        Array(*list, *this, listPath);
        for (std::size_t i = 0; i < list->size(); ++i) Declare((*list)[i], PathIndex(listPath, i), index);
    }
}

// Stores each property that is present and sets its bit, so Build can tell a value written in the
// file from a default, even when the two are equal. An entry with only position and scale ends
// with overrides 16 | 64 = 80.
void TreeCompiler::ReadProperties(const json& entry, const std::string& path, Record& rec) const {
    using T = ObjectTree;
    if (const json* v = Member(entry, "name")) {
        rec.name = ReadString(*v, *this, PathKey(path, "name"));
        rec.overrides |= T::kName;
    }
    if (const json* v = Member(entry, "tag")) {
        rec.tag = ReadString(*v, *this, PathKey(path, "tag"));
        rec.overrides |= T::kTag;
    }
    if (const json* v = Member(entry, "layer")) {
        auto layer = ReadInteger(*v, *this, PathKey(path, "layer"));
        // Checked before the cast, which would otherwise change the number silently: with a 32-bit
        // int, 3000000000 fails here.
        if (!std::in_range<int>(layer)) Fail(PathKey(path, "layer"), "is out of range");
        rec.layer = static_cast<int>(layer);
        rec.overrides |= T::kLayer;
    }
    if (const json* v = Member(entry, "active")) {
        rec.active = ReadBool(*v, *this, PathKey(path, "active"));
        rec.overrides |= T::kActive;
    }
    if (const json* v = Member(entry, "position")) {
        rec.position = glm::vec3(ReadNumbers(*v, 3, *this, PathKey(path, "position")));
        rec.overrides |= T::kPosition;
    }
    if (const json* v = Member(entry, "rotation")) {
        // The file gives three Euler angles; they are converted once here, so building an instance
        // only copies a quaternion.
        rec.rotation = Transform::EulerToQuat(glm::vec3(ReadNumbers(*v, 3, *this, PathKey(path, "rotation"))));
        rec.overrides |= T::kRotation;
    }
    if (const json* v = Member(entry, "scale")) {
        rec.scale = glm::vec3(ReadNumbers(*v, 3, *this, PathKey(path, "scale")));
        rec.overrides |= T::kScale;
    }
}

// Adds a component record and appends its type to the caller's list. The fields wait for the
// second pass, since they may refer to ids that come later in the file; without "fields" the
// record has no setters and the component keeps its defaults.
void TreeCompiler::DeclareComponent(const json& entry, const std::string& path, int object,
                                    const std::string& objectName, std::vector<const ComponentType*>& types) {
    if (!entry.is_object()) Fail(path, fmt::format("expected an object, got {}", JsonTypeName(entry)));
    CheckKeys(entry, {"type", "id", "enabled", "fields"}, *this, path);
    const json* typeName = Member(entry, "type");
    if (!typeName) Fail(path, "missing \"type\"");
    auto name = ReadString(*typeName, *this, PathKey(path, "type"));
    const ComponentType* type = ComponentRegistry::Find(name);
    if (!type) Fail(PathKey(path, "type"), fmt::format("unknown component type \"{}\"", Excerpt(name)));

    ObjectTree::ComponentRecord rec;
    rec.type = type;
    rec.object = object;
    if (const json* v = Member(entry, "enabled")) rec.enabled = ReadBool(*v, *this, PathKey(path, "enabled"));
    const std::size_t index = tree._components.size();
    tree._components.push_back(std::move(rec));
    types.push_back(type);
    // The target's index counts components over the whole tree, not within the object, which
    // matches the component array Build fills.
    if (const json* id = Member(entry, "id"))
        DeclareId(*id, PathKey(path, "id"),
                  {true,
                   static_cast<int>(index),
                   {type},
                   fmt::format("component {} on \"{}\"", type->name, Excerpt(objectName))});
    if (const json* fields = Member(entry, "fields")) _pending.push_back({index, fields, PathKey(path, "fields")});
}

// A nested instance's "components" set fields of its root's components: one entry per type,
// {"type": "Name", "fields": {...}}, references resolved in this file.
void TreeCompiler::DeclareRootOverrides(const json& list, const std::string& path, std::size_t object) {
    Array(list, *this, path);
    const Template& nested = *tree._objects[object].nested;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        const std::string at = PathIndex(path, i);
        if (!entry.is_object()) Fail(at, fmt::format("expected an object, got {}", JsonTypeName(entry)));
        CheckKeys(entry, {"type", "fields"}, *this, at);
        const json* typeName = Member(entry, "type");
        if (!typeName) Fail(at, "missing \"type\"");
        const auto name = ReadString(*typeName, *this, PathKey(at, "type"));
        const ComponentType* type = ComponentRegistry::Find(name);
        if (!type) Fail(PathKey(at, "type"), fmt::format("unknown component type \"{}\"", Excerpt(name)));
        const auto& roots = nested.RootComponentTypes();
        // The component must already sit on the nested root, because an override entry never
        // creates one.
        if (std::find(roots.begin(), roots.end(), type) == roots.end())
            Fail(PathKey(at, "type"),
                 fmt::format("the root of {} has no {} component", Excerpt(nested.File()), Excerpt(name)));
        // This reference stays valid through the loop body, as no object record is added while
        // overrides are declared.
        auto& overrides = tree._objects[object].rootOverrides;
        for (const auto& o : overrides)
            if (o.type == type) Fail(PathKey(at, "type"), fmt::format("{} is set twice", Excerpt(name)));
        // Reserves the slot with no setters; CompileFields fills it through the index queued
        // below. The second entry of a list is queued with overrideIndex 1.
        overrides.push_back({type, {}});
        if (const json* fields = Member(entry, "fields"))
            _pending.push_back({object, fields, PathKey(at, "fields"), true, overrides.size() - 1});
    }
}

// Registers an id that must be non-empty and unique in the file. On a duplicate try_emplace leaves
// the first entry untouched, so its path can go into the message.
void TreeCompiler::DeclareId(const json& id, const std::string& path, RefTarget target) {
    auto text = ReadString(id, *this, path);
    if (text.empty()) Fail(path, "is empty");
    auto [it, added] = _ids.try_emplace(text, Declared{std::move(target), path});
    if (!added) Fail(path, fmt::format("the id \"{}\" is already used at {}", Excerpt(text), it->second.path));
}

// ObjectTree -------------------------------------------------------------------------------------

ObjectTree ObjectTree::Compile(const std::vector<Entry>& roots, const std::string& file) {
    TreeCompiler c(file);
    // All roots are declared before any field is compiled, so a field under one root can refer to
    // an object under another.
    for (auto& [entry, path] : roots) c.Declare(*entry, path, -1);
    c.CompileFields();
    return std::move(c.tree);
}

// Works in passes: objects, components, fields, then overrides on nested roots. Setters may point
// at any object or component of the tree, so none of them runs before the first two passes are
// complete.
SceneObject* ObjectTree::Build(World& world, Transform* parent, Scene* scene, std::vector<SceneObject*>* roots) const {
    std::vector<SceneObject*> objects(_objects.size());
    std::vector<Component*> components(_components.size());
    SceneObject* first = nullptr;
    for (std::size_t i = 0; i < _objects.size(); ++i) {
        const ObjectRecord& r = _objects[i];
        // The parent's slot is already filled, because parents come before their children in the
        // records.
        Transform* under = r.parent >= 0 ? &objects[static_cast<std::size_t>(r.parent)]->GetTransform() : parent;
        // A nested template runs its own passes inside this call, so its components exist and have
        // their field values when it returns.
        SceneObject& o =
            r.nested ? r.nested->Build(world, under, scene) : world.CreateObjectForBuild(r.name, under, scene);
        // Only what the file sets: the rest is the object's default, or the nested template's value.
        const std::uint8_t set = r.overrides;
        // A plain object got its name on creation; only a nested instance needs renaming.
        if (r.nested && (set & kName)) o.SetName(r.name);
        if (set & kTag) o.SetTag(r.tag);
        if (set & kLayer) o.SetLayer(r.layer);
        if (set & kActive) o.SetActive(r.active);
        Transform& t = o.GetTransform();
        if (set & kPosition) t.SetLocalPosition(r.position);
        if (set & kRotation) t.SetLocalRotation(r.rotation);
        if (set & kScale) t.SetLocalScale(r.scale);
        objects[i] = &o;
        if (r.parent < 0) {
            if (!first) first = &o;
            if (roots) roots->push_back(&o);
        }
    }
    for (std::size_t k = 0; k < _components.size(); ++k) {
        const ComponentRecord& r = _components[k];
        auto c = ComponentRegistry::Create(*r.type);
        // The raw pointer is kept for the setter passes, since Attach takes over the owning
        // pointer below.
        components[k] = c.get();
        // Done before Attach: the component has no object yet, so SetEnabled only stores the flag
        // and refreshes nothing.
        if (!r.enabled) c->SetEnabled(false);
        objects[static_cast<std::size_t>(r.object)]->Attach(std::move(c));
    }
    // Every object and component exists now, so references anywhere in the tree resolve.
    const BuildScope scope{objects.data(), components.data()};
    for (std::size_t k = 0; k < _components.size(); ++k) {
        const ComponentRecord& r = _components[k];
        // Setters take an untyped pointer, so the registered cast has to produce the address they
        // expect for this type.
        void* target = r.type->cast(components[k]);
        for (const FieldSetter& set : r.fields) set(target, scope);
    }
    // A nested instance's overrides come after its own fields.
    for (std::size_t i = 0; i < _objects.size(); ++i) {
        for (const auto& o : _objects[i].rootOverrides) {
            // The nested components are not in this tree's array, so they are looked up on the
            // built root by type name. The first match takes the values and ends the search.
            for (const auto& c : objects[i]->Components()) {
                if (o.type->name != c->TypeName()) continue;
                void* target = o.type->cast(c.get());
                for (const FieldSetter& set : o.fields) set(target, scope);
                break;
            }
        }
    }
    return first;
}

// Template ---------------------------------------------------------------------------------------

std::unique_ptr<Template> Template::Parse(std::string_view text, const std::string& file) {
    // Needed only until Compile returns, because the tree keeps setters and values instead of
    // pointers into the JSON.
    const json j = ParseJson(text, file);
    auto t = std::make_unique<Template>();
    t->_file = file;
    t->_tree = ObjectTree::Compile({{&j, ""}}, file);
    // One entry was compiled, so its record exists and has index 0.
    const auto& root = t->_tree._objects.front();
    if (root.nested) {
        t->_name = root.overrides & ObjectTree::kName ? root.name : root.nested->Name();
        t->_rootTypes = root.nested->RootComponentTypes();
    } else {
        t->_name = root.name;
    }
    // Collects the components placed directly on the root. When the root is itself a nested
    // instance, this adds nothing: its "components" became overrides and its types were copied
    // above.
    for (const auto& c : t->_tree._components)
        if (c.object == 0) t->_rootTypes.push_back(c.type);
    return t;
}

// A tree made by Parse has exactly one root, so the returned pointer is not null.
SceneObject& Template::Build(World& world, Transform* parent, Scene* scene) const {
    return *_tree.Build(world, parent, scene);
}

namespace {
// The parent decides before the scene, so when both are given the instance is built in its
// parent's world.
World& WorldFor(Transform* parent, Scene* scene) {
    if (parent) return parent->Object().GetWorld();
    if (scene) return scene->GetWorld();
    return World::Current();
}
}  // namespace

SceneObject& Template::Instantiate(Transform* parent, Scene* scene) const {
    World& world = WorldFor(parent, scene);
    SceneObject& root = Build(world, parent, scene);
    // Ends the build only now that fields and references are set, as this is what lets the
    // lifecycle calls start.
    world.EndBuild(root);
    return root;
}

SceneObject& Template::Instantiate(glm::vec3 position, glm::quat rotation, Transform* parent, Scene* scene) const {
    World& world = WorldFor(parent, scene);
    SceneObject& root = Build(world, parent, scene);
    // Placed before EndBuild, so OnCreate already sees the final position and rotation. They
    // replace those from the file, while the scale stays.
    root.GetTransform().SetPosition(position);
    root.GetTransform().SetRotation(rotation);
    world.EndBuild(root);
    return root;
}

// TemplateRef ------------------------------------------------------------------------------------

const Template* TemplateRef::Get() const {
    // Only a successful load is remembered. After a failure the pointer stays null, so the next
    // call asks Assets again and logs any new error.
    if (_template) return _template;
    if (_path.empty()) {
        Log::Error("An empty template reference was used");
        return nullptr;
    }
    try {
        // An AssetError ends here as a log entry, so callers get nullptr rather than an exception.
        _template = &Assets::Template(_path);
    } catch (const AssetError& e) {
        Log::Error(e.what());
    }
    return _template;
}

SceneObject* TemplateRef::Instantiate(Transform* parent, Scene* scene) const {
    const Template* t = Get();
    return t ? &t->Instantiate(parent, scene) : nullptr;
}

SceneObject* TemplateRef::Instantiate(glm::vec3 position, glm::quat rotation, Transform* parent, Scene* scene) const {
    // Get has already logged the reason when it returns null, so nothing more is reported here.
    const Template* t = Get();
    return t ? &t->Instantiate(position, rotation, parent, scene) : nullptr;
}

}  // namespace platform
