#include "platform/content/FieldReader.h"

#include <fmt/format.h>

#include <cstdlib>
#include <cxxabi.h>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

namespace platform {

void ReadContext::Fail(const std::string& path, std::string_view what) const {
    if (path.empty()) throw AssetError(fmt::format("{}: {}", _file, what));
    throw AssetError(fmt::format("{}: {}: {}", _file, path, what));
}

std::string PathKey(const std::string& path, std::string_view key) {
    if (path.empty()) return std::string(key);
    std::string out;
    out.reserve(path.size() + 1 + key.size());
    out.append(path).append(".").append(key);
    return out;
}

std::string PathIndex(const std::string& path, std::size_t index) { return fmt::format("{}[{}]", path, index); }

std::string_view JsonTypeName(const nlohmann::json& j) {
    if (j.is_number_integer()) return "integer";
    if (j.is_number()) return "number";
    return j.type_name();
}

bool ReadBool(const nlohmann::json& j, const ReadContext& ctx, const std::string& path) {
    if (!j.is_boolean()) ctx.Fail(path, fmt::format("expected true or false, got {}", JsonTypeName(j)));
    return j.get<bool>();
}

std::int64_t ReadInteger(const nlohmann::json& j, const ReadContext& ctx, const std::string& path) {
    if (j.is_number_unsigned()) {
        auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) ctx.Fail(path, fmt::format("{} is too large", v));
        return static_cast<std::int64_t>(v);
    }
    if (!j.is_number_integer()) ctx.Fail(path, fmt::format("expected an integer, got {}", JsonTypeName(j)));
    return j.get<std::int64_t>();
}

double ReadNumber(const nlohmann::json& j, const ReadContext& ctx, const std::string& path) {
    if (!j.is_number()) ctx.Fail(path, fmt::format("expected a number, got {}", JsonTypeName(j)));
    return j.get<double>();
}

std::string ReadString(const nlohmann::json& j, const ReadContext& ctx, const std::string& path) {
    if (!j.is_string()) ctx.Fail(path, fmt::format("expected a string, got {}", JsonTypeName(j)));
    return j.get<std::string>();
}

glm::vec4 ReadNumbers(const nlohmann::json& j, int count, const ReadContext& ctx, const std::string& path) {
    if (!j.is_array() || j.size() != static_cast<std::size_t>(count))
        ctx.Fail(path, fmt::format("expected an array of {} numbers, got {}", count,
                                   j.is_array() ? fmt::format("{} elements", j.size()) : std::string(JsonTypeName(j))));
    glm::vec4 v(0.0f);
    for (int i = 0; i < count; ++i)
        v[i] = static_cast<float>(ReadNumber(j[static_cast<std::size_t>(i)], ctx, PathIndex(path, static_cast<std::size_t>(i))));
    return v;
}

std::string ReadTagged(const nlohmann::json& j, std::string_view key, const ReadContext& ctx, const std::string& path) {
    if (j.is_null()) return {};
    if (!j.is_object() || j.size() != 1 || !j.contains(key))
        ctx.Fail(path, fmt::format("expected {{\"{}\": ...}} or null, got {}", key,
                                   j.is_object() ? fmt::format("an object with {} keys", j.size())
                                                 : std::string(JsonTypeName(j))));
    const auto& v = j.at(std::string(key));
    auto text = ReadString(v, ctx, PathKey(path, key));
    if (text.empty()) ctx.Fail(PathKey(path, key), "is empty");
    return text;
}

const RefTarget* ReadRef(const nlohmann::json& j, const ReadContext& ctx, const std::string& path) {
    if (j.is_null()) return nullptr;
    if (!ctx.AllowsRefs()) ctx.Fail(path, "references to objects are only allowed in templates and scenes");
    auto id = ReadTagged(j, "ref", ctx, path);
    const RefTarget* target = ctx.FindRef(id);
    if (!target) ctx.Fail(PathKey(path, "ref"), fmt::format("no object or component has the id \"{}\" in this file", id));
    return target;
}

void CheckKeys(const nlohmann::json& j, std::initializer_list<std::string_view> allowed, const ReadContext& ctx,
               const std::string& path) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (auto a : allowed) known = known || a == it.key();
        if (!known) ctx.Fail(PathKey(path, it.key()), "unknown key");
    }
}

std::string UnqualifiedName(std::string_view name) {
    // The last "::" outside template arguments starts the name.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '<' || c == '(') ++depth;
        if (c == '>' || c == ')') --depth;
        if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') start = i + 2;
    }
    return std::string(name.substr(start));
}

std::string TypeDisplayName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return UnqualifiedName(status == 0 && demangled ? demangled.get() : type.name());
}

std::string ReadTextFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::error_code ec;
        const char* why = std::filesystem::exists(file, ec) ? "cannot be read" : "no such file";
        throw AssetError(fmt::format("{}: {}", file.generic_string(), why));
    }
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

nlohmann::json ParseJson(std::string_view text, const std::string& file) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // Drop the library's "[json.exception.parse_error.101] " tag; keep line and column.
        std::string_view what = e.what();
        if (auto close = what.find("] "); what.starts_with("[json.exception") && close != std::string_view::npos)
            what.remove_prefix(close + 2);
        throw AssetError(fmt::format("{}: malformed JSON: {}", file, what));
    }
}

}  // namespace platform
