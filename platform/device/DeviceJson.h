#pragma once
// JSON of plain data structs, keys written in the order the fields are declared.
//
//   struct Options { bool sound = true; int volume = 5; };
//   CANDY_JSON_FIELDS(Options, sound, volume)          // at namespace scope, beside the struct
//
//   std::string text = platform::ToJsonText(options);  // {"sound":true,"volume":5}
//   std::string error;
//   if (!platform::FromJsonText(text, options, "Options.json", error)) platform::Log::Error(error);
//
// Reading keeps the current value of every field whose key is absent and ignores unknown keys.
// Fields may be numbers, booleans, strings, vectors, maps and other structs with
// CANDY_JSON_FIELDS.

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace platform {

using Json = nlohmann::ordered_json;

/// A value of the wrong kind; Path() is the chain of keys leading to it ("android.adsEnabled").
class JsonFieldError : public std::runtime_error {
public:
    JsonFieldError(std::string path, std::string reason)
        : std::runtime_error(reason), _path(std::move(path)), _reason(std::move(reason)) {}
    const std::string& Path() const { return _path; }
    const std::string& Reason() const { return _reason; }

private:
    std::string _path;
    std::string _reason;
};

namespace detail {

/// The library's message without its "[json.exception.kind.N] " tag.
inline std::string JsonReason(const std::exception& e) {
    std::string_view what = e.what();
    if (what.starts_with("[json.exception.")) {
        if (auto end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
    }
    return std::string(what);
}

template <class J>
void ExpectJsonObject(const J& j) {
    if (!j.is_object()) throw JsonFieldError("", std::string("expected an object, found ") + j.type_name());
}

template <class J, class V>
void ReadJsonField(const J& j, const char* key, V& field) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    try {
        it->get_to(field);
    } catch (const JsonFieldError& e) {
        throw JsonFieldError(e.Path().empty() ? std::string(key) : std::string(key) + "." + e.Path(), e.Reason());
    } catch (const nlohmann::json::exception& e) {
        throw JsonFieldError(key, JsonReason(e));
    }
}

}  // namespace detail

/// Compact JSON text of `value` (no whitespace); `indent` >= 0 pretty-prints instead.
template <class T>
std::string ToJsonText(const T& value, int indent = -1) {
    const Json j = value;
    return j.dump(indent);
}

/// Reads `text` into `out`. On malformed text or a value of the wrong kind `out` is left as it
/// was, `error` becomes "<where>: <what was wrong>" (with the line and column, or the key path)
/// and the result is false.
template <class T>
bool FromJsonText(std::string_view text, T& out, std::string_view where, std::string& error) {
    Json j;
    try {
        j = Json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        error = std::string(where) + ": " + detail::JsonReason(e);
        return false;
    }
    T value = out;
    try {
        j.get_to(value);
    } catch (const JsonFieldError& e) {
        error = std::string(where) + ": " + (e.Path().empty() ? "" : "at \"" + e.Path() + "\": ") + e.Reason();
        return false;
    } catch (const nlohmann::json::exception& e) {
        error = std::string(where) + ": " + detail::JsonReason(e);
        return false;
    }
    out = std::move(value);
    return true;
}

}  // namespace platform

#define CANDY_JSON_WRITE_FIELD(field) candy_json_j[#field] = candy_json_t.field;
#define CANDY_JSON_READ_FIELD(field) ::platform::detail::ReadJsonField(candy_json_j, #field, candy_json_t.field);

/// Declares the JSON form of the plain struct `Type`: an object with one key per listed field.
#define CANDY_JSON_FIELDS(Type, ...)                                                                                 \
    template <class BasicJsonType, std::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0> \
    void to_json(BasicJsonType& candy_json_j, const Type& candy_json_t) {                                            \
        candy_json_j = BasicJsonType::object();                                                                      \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(CANDY_JSON_WRITE_FIELD, __VA_ARGS__))                               \
    }                                                                                                                \
    template <class BasicJsonType, std::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0> \
    void from_json(const BasicJsonType& candy_json_j, Type& candy_json_t) {                                          \
        ::platform::detail::ExpectJsonObject(candy_json_j);                                                          \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(CANDY_JSON_READ_FIELD, __VA_ARGS__))                                \
    }
