/*
 * Finds, reads and caches templates and data assets under one root folder. A data lookup goes
 * through Index, which on first use reads the header of each JSON file in the root's data folder;
 * Load then builds an object the first time it is asked for. Templates are parsed on first request
 * and kept by path. The caches live in one State without locking, so calls must not overlap
 * between threads. Pointers and references handed out lead into these caches and end with
 * ResetCaches.
 */
#include "platform/content/Assets.h"

#include "platform/core/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One data file whose outer keys have been checked. The whole parsed content is kept, so Load can
// compile the fields later without reading the file again.
struct DataFile {
    std::string type;
    std::string name;
    std::string file;
    json content;
};
using DataIndex = std::vector<std::shared_ptr<const DataFile>>;

struct State {
    fs::path root = CANDY_DEFAULT_ASSETS_DIR;
    std::unordered_map<std::string, std::unique_ptr<Template>> templates;  // by normalised path
    // Holds a key only while that template is being parsed. Meeting the same key again in that
    // time means the template contains itself.
    std::set<std::string, std::less<>> loading;                            // templates being compiled
    // Keyed by folder, so after SetRoot the new root gets an index of its own and the old one is
    // not mistaken for it.
    std::map<std::string, DataIndex> indexes;                              // by data folder
    std::map<std::string, std::shared_ptr<void>> data;                     // by file
    // Assets that failed halfway; another asset may already point at one.
    std::vector<std::shared_ptr<void>> failed;
};

State& AssetState() {
    static State state;
    return state;
}

// Works on the text of the path alone: "a/./b/../c" becomes "a/c", but links on disk are not
// followed, so two routes to one file may give two keys.
std::string Key(const fs::path& p) { return p.lexically_normal().generic_string(); }

// Checks the outer object and leaves "fields" uncompiled, so a wrong field value shows up only
// when Load builds the asset.
std::shared_ptr<const DataFile> ReadHeader(const fs::path& path, const DataIndex& known) {
    auto file = Key(path);
    auto j = ParseJson(ReadTextFile(path), file);
    ReadContext ctx(file);
    if (!j.is_object()) ctx.Fail("", fmt::format("expected an object, got {}", JsonTypeName(j)));
    CheckKeys(j, {"type", "name", "fields"}, ctx, "");
    auto type = j.contains("type") ? ReadString(j["type"], ctx, "type") : std::string();
    if (type.empty()) ctx.Fail("", "missing \"type\"");
    if (!DataAssetTypes::Find(type)) ctx.Fail("type", fmt::format("unknown data asset type \"{}\"", Excerpt(type)));
    // Without a name the file's own name serves, so "data/enemies/slime.json" is called "slime".
    // The folder plays no part.
    auto name = j.contains("name") ? ReadString(j["name"], ctx, "name") : path.stem().string();
    // Only type and name together must be unique; two types may share a name.
    for (auto& other : known)
        if (other->type == type && other->name == name)
            ctx.Fail("name", fmt::format("{} \"{}\" is already defined by {}", type, Excerpt(name), other->file));
    return std::make_shared<DataFile>(DataFile{std::move(type), std::move(name), std::move(file), std::move(j)});
}

// The result is kept even when the folder is missing or empty, so files added later are not seen
// until ResetCaches.
const DataIndex& Index() {
    auto& s = AssetState();
    const fs::path dir = s.root / "data";
    const auto key = Key(dir);
    if (auto it = s.indexes.find(key); it != s.indexes.end()) return it->second;
    std::vector<fs::path> paths;
    std::error_code ec;
    // The error_code overloads make a missing folder end the loop with no paths instead of
    // throwing.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") paths.push_back(it->path());
    // Directory order is unspecified. Sorting fixes which of two duplicates is kept and which
    // asset LoadDataByType takes as the first.
    std::sort(paths.begin(), paths.end());
    DataIndex index;
    for (auto& p : paths) {
        // A bad file is logged and left out, so the remaining ones can still be found.
        try {
            index.push_back(ReadHeader(p, index));
        } catch (const AssetError& e) {
            Log::Error(e.what());
        }
    }
    return s.indexes.emplace(key, std::move(index)).first->second;
}

const void* Load(const std::shared_ptr<const DataFile>& f, const DataAssetType& type) {
    auto& s = AssetState();
    if (auto it = s.data.find(f->file); it != s.data.end()) return it->second.get();
    auto object = type.create();
    // Cached before its fields are read, so assets that point at each other get this one.
    s.data.emplace(f->file, object);
    try {
        if (auto it = f->content.find("fields"); it != f->content.end()) {
            ReadContext ctx(f->file);
            // Compile turns the JSON into setters, which are then run on the new object one by
            // one.
            for (auto& set : type.info().Compile(*it, ctx, "fields")) set(object.get(), BuildScope{});
        }
    } catch (...) {
        // The object is kept alive for assets that took its address while it was being read.
        // Dropping it from data makes the next request build a fresh one instead of returning this
        // half-filled one.
        s.failed.push_back(object);
        s.data.erase(f->file);
        throw;
    }
    return object.get();
}

}  // namespace

// Leaves the caches alone. Their keys are built from the resolved paths, so entries of the old
// root stay valid for anyone still using them.
void Assets::SetRoot(std::filesystem::path root) { AssetState().root = std::move(root); }
const std::filesystem::path& Assets::Root() { return AssetState().root; }

// Templates and data objects handed out earlier are destroyed here, so no pointer or reference to
// them may be used afterwards.
void Assets::ResetCaches() {
    auto& s = AssetState();
    s.templates.clear();
    s.indexes.clear();
    s.data.clear();
    s.failed.clear();
}

std::filesystem::path Assets::Resolve(const std::filesystem::path& path) {
    return path.is_absolute() ? path : AssetState().root / path;
}

const Template& Assets::Template(std::string_view path) {
    auto& s = AssetState();
    const fs::path file = Resolve(fs::path(path));
    const auto key = Key(file);
    if (auto it = s.templates.find(key); it != s.templates.end()) return *it->second;
    if (s.loading.contains(key)) throw AssetError(fmt::format("{}: the template contains an instance of itself", key));
    s.loading.insert(key);
    // Removes the key on every way out, including a throw from reading or parsing. Otherwise a
    // template that failed once would be reported as containing itself on the next try.
    struct Done {
        std::set<std::string, std::less<>>& loading;
        const std::string& key;
        ~Done() { loading.erase(key); }
    } done{s.loading, key};
    // Stored only after parsing has finished, so a failed template leaves nothing in the cache.
    auto t = platform::Template::Parse(ReadTextFile(file), key);
    return *s.templates.emplace(key, std::move(t)).first->second;
}

// The first match is the only one, since ReadHeader refuses a second file with the same type and
// name.
const void* Assets::LoadData(const DataAssetType& type, std::string_view name) {
    for (auto& f : Index())
        if (f->type == type.name && f->name == name) return Load(std::shared_ptr(f), type);
    throw AssetError(
        fmt::format("no {} data asset named \"{}\" in {}", type.name, Excerpt(name), Key(AssetState().root / "data")));
}

// For types of which one asset is expected. With several it warns and takes the first by sorted
// path.
const void* Assets::LoadDataByType(const DataAssetType& type) {
    DataIndex found;
    for (auto& f : Index())
        if (f->type == type.name) found.push_back(f);
    if (found.empty())
        throw AssetError(fmt::format("no {} data asset in {}", type.name, Key(AssetState().root / "data")));
    if (found.size() > 1) {
        std::string files;
        for (auto& f : found) files += (files.empty() ? "" : ", ") + f->file;
        Log::Warningf("{} {} data assets ({}); using the first", found.size(), type.name, files);
    }
    return Load(found.front(), type);
}

// Looks at the headers only and builds nothing, so loading may still fail on a bad field after
// this returns true.
bool Assets::HasData(const DataAssetType& type) {
    for (auto& f : Index())
        if (f->type == type.name) return true;
    return false;
}

// Like LoadData, but logs an AssetError and returns nullptr instead of throwing, so callers must
// test the result. Other exceptions pass through.
const void* Assets::GetData(const DataAssetType* type, const std::type_info& cpp, std::string_view name) {
    if (!type) {
        Log::Errorf("{} is not a registered data asset type", TypeDisplayName(cpp));
        return nullptr;
    }
    try {
        return LoadData(*type, name);
    } catch (const AssetError& e) {
        Log::Error(e.what());
        return nullptr;
    }
}

// The same wrapping for LoadDataByType: nullptr stands for an unregistered type, no asset of the
// type, or one that failed to load, and the log tells which.
const void* Assets::FindData(const DataAssetType* type, const std::type_info& cpp) {
    if (!type) {
        Log::Errorf("{} is not a registered data asset type", TypeDisplayName(cpp));
        return nullptr;
    }
    try {
        return LoadDataByType(*type);
    } catch (const AssetError& e) {
        Log::Error(e.what());
        return nullptr;
    }
}

const void* LoadDataAsset(const DataAssetType& type, std::string_view name) { return Assets::LoadData(type, name); }

}  // namespace platform
