#pragma once
// Turning authored JSON into field values. A file is read once into setters; applying them to a
// new instance parses nothing. `{"ref": id}` values are resolved per instance through the
// BuildScope of the objects being built.

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace platform {

class Component;
class SceneObject;
struct ComponentType;

/// An asset that cannot be used: missing, malformed, or naming something that does not exist.
/// The message names the file, the JSON path inside it and what was wrong.
class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The objects and components of the instance being built, indexed as in the compiled file.
struct BuildScope {
    SceneObject* const* objects = nullptr;
    Component* const* components = nullptr;
};

/// Applies one compiled value to an object of the type that declared the field.
using FieldSetter = std::function<void(void* object, const BuildScope& scope)>;

/// What an "id" declared in a file names.
struct RefTarget {
    bool isComponent = false;
    int index = 0;  ///< into BuildScope::objects, or BuildScope::components for a component
    /// For a component its type; for an object the types of its components.
    std::vector<const ComponentType*> types;
    std::string what;  ///< for messages, e.g. `object "Door"`
};

/// The file being read: its name for messages and the ids it declares.
class ReadContext {
public:
    explicit ReadContext(std::string file) : _file(std::move(file)) {}
    virtual ~ReadContext() = default;
    const std::string& File() const { return _file; }
    /// Files without objects (data assets) allow no `{"ref": id}` values.
    virtual bool AllowsRefs() const { return false; }
    /// nullptr when the file declares no such id.
    virtual const RefTarget* FindRef(std::string_view /*id*/) const { return nullptr; }
    /// Throws AssetError "<file>: <path>: <what>" (the path is left out when empty).
    [[noreturn]] void Fail(const std::string& path, std::string_view what) const;

private:
    std::string _file;
};

/// JSON paths as messages show them: `objects[2].components[0].fields._speed`.
std::string PathKey(const std::string& path, std::string_view key);
std::string PathIndex(const std::string& path, std::size_t index);

// Readers of single values: each fails with the path and what was expected instead.
bool ReadBool(const nlohmann::json& j, const ReadContext& ctx, const std::string& path);
std::int64_t ReadInteger(const nlohmann::json& j, const ReadContext& ctx, const std::string& path);
/// A finite number.
double ReadNumber(const nlohmann::json& j, const ReadContext& ctx, const std::string& path);
/// A number a float holds without overflowing to infinity.
float ReadFloat(const nlohmann::json& j, const ReadContext& ctx, const std::string& path);
std::string ReadString(const nlohmann::json& j, const ReadContext& ctx, const std::string& path);
/// An array of exactly `count` (1..4) float numbers; the rest of the vector is zero.
glm::vec4 ReadNumbers(const nlohmann::json& j, int count, const ReadContext& ctx, const std::string& path);
/// `{"ref": id}` → what the id names; JSON null → nullptr.
const RefTarget* ReadRef(const nlohmann::json& j, const ReadContext& ctx, const std::string& path);
/// `{"<key>": "text"}` → the text; JSON null → empty.
std::string ReadTagged(const nlohmann::json& j, std::string_view key, const ReadContext& ctx, const std::string& path);
/// Fails on any key of object `j` that is not in `allowed`.
void CheckKeys(const nlohmann::json& j, std::initializer_list<std::string_view> allowed, const ReadContext& ctx,
               const std::string& path);

/// "number", "string", "object", ... for messages.
std::string_view JsonTypeName(const nlohmann::json& j);
/// The demangled type name without its namespaces, for messages.
std::string TypeDisplayName(const std::type_info& type);
/// `Game::Spinner` → `Spinner` (template arguments keep theirs).
std::string UnqualifiedName(std::string_view name);

/// How messages quote text a file gave: at most `max` bytes of it, cut before a UTF-8 sequence,
/// and "…" when it was longer.
std::string Excerpt(std::string_view text, std::size_t max = 60);
/// A JSON value for messages: numbers, booleans and null as written, a string quoted (an
/// excerpt), an array or object by its kind.
std::string ShortJson(const nlohmann::json& j);

/// Deepest nesting of arrays and objects JSON text may have: deeper values are refused before
/// anything walks them recursively.
inline constexpr std::size_t kMaxJsonDepth = 512;
/// Parses JSON text. On a fault returns nothing and sets `fault` to what was wrong and where
/// ("parse error at line 2, column 3: ...", "line 4, column 9: nested deeper than 512 levels"),
/// quoting at most a short excerpt of the text.
std::optional<nlohmann::json> TryParseJson(std::string_view text, std::string& fault);

/// The whole file as text; throws AssetError naming the file when it cannot be read.
std::string ReadTextFile(const std::filesystem::path& file);
/// Throws AssetError "<file>: malformed JSON: ..." with the line and column.
nlohmann::json ParseJson(std::string_view text, const std::string& file);

}  // namespace platform
