/*
 * Keeps the tables of component and data asset types that files can name, and turns a JSON object
 * of fields into setters. Registration adds each type through AddTo, and lookups by name go
 * through FindIn. Compile reads the values once, and the setters it returns are then applied to
 * each instance built.
 */
#include "platform/content/ComponentRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace platform {

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const FieldInfo& f : _fields)
        if (f.name == name) return &f;
    return nullptr;
}

void TypeInfo::AddField(FieldInfo field) {
    // Inherited fields pass through here too, so a derived type that redeclares a base field's
    // name also throws.
    if (FindField(field.name)) throw std::logic_error(fmt::format("{} declares the field {} twice", _name, field.name));
    _fields.push_back(std::move(field));
}

std::vector<FieldSetter> TypeInfo::Compile(const nlohmann::json& fields, const ReadContext& ctx,
                                           const std::string& path) const {
    if (!fields.is_object()) ctx.Fail(path, fmt::format("expected an object, got {}", JsonTypeName(fields)));
    std::vector<FieldSetter> out;
    out.reserve(fields.size());
    // nlohmann::json iterates objects in key order, so {"b": 1, "a": 2} yields the setter for "a"
    // first.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        auto fieldPath = PathKey(path, it.key());
        const FieldInfo* f = FindField(it.key());
        // Fail must not return, since the next line dereferences f.
        if (!f) ctx.Fail(fieldPath, fmt::format("{} has no field \"{}\"", _name, Excerpt(it.key())));
        out.push_back(f->compile(*it, ctx, fieldPath));
    }
    return out;
}

namespace {

// Registration runs during static initialisation, so the tables are built on first use.
template <class T>
std::map<std::string, std::unique_ptr<T>, std::less<>>& Table() {
    // Each T has its own table, so a component and a data asset may share a name.
    static std::map<std::string, std::unique_ptr<T>, std::less<>> table;
    return table;
}

template <class T>
const T& AddTo(T type, const char* kind) {
    auto& table = Table<T>();
    if (table.contains(type.name)) {
        // Files could not tell the two apart: a build that links both is broken.
        std::fprintf(stderr, "two %s types are registered as \"%s\"\n", kind, type.name.c_str());
        std::abort();
    }
    // Copied first because the same call below moves `type`, and argument evaluation order is
    // unspecified.
    auto name = type.name;
    return *table.emplace(std::move(name), std::make_unique<T>(std::move(type))).first->second;
}

template <class T>
const T* FindIn(std::string_view name) {
    auto& table = Table<T>();
    auto it = table.find(name);
    return it == table.end() ? nullptr : it->second.get();
}

}  // namespace

const ComponentType& ComponentRegistry::Add(ComponentType type) { return AddTo(std::move(type), "component"); }

const ComponentType* ComponentRegistry::Find(std::string_view name) { return FindIn<ComponentType>(name); }

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
    const ComponentType* type = Find(name);
    return type ? Create(*type) : nullptr;
}

std::unique_ptr<Component> ComponentRegistry::Create(const ComponentType& type) {
    auto c = type.create();
    // The characters belong to the registry entry, which must therefore never be removed or
    // renamed.
    c->_typeName = type.name.c_str();
    return c;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    // The map's ordering is what sorts the result.
    for (auto& [name, type] : Table<ComponentType>()) names.push_back(name);
    return names;
}

const DataAssetType& DataAssetTypes::Add(DataAssetType type) { return AddTo(std::move(type), "data asset"); }

const DataAssetType* DataAssetTypes::Find(std::string_view name) { return FindIn<DataAssetType>(name); }

}  // namespace platform
