/*
 * Turns JSON text into checked C++ values and throws AssetError at the first thing that does not
 * fit. Text goes from ReadTextFile through ParseJson to TryParseJson, which measures the nesting
 * before the library parses; the value readers then take the tree apart. They carry the JSON path
 * of their value, extended with PathKey or PathIndex on the way down, so a message can point at
 * the exact spot. ReadContext supplies the file name and the id look-up, and no state is kept
 * between calls.
 */
#include "platform/content/FieldReader.h"

#include <fmt/format.h>

#include <cxxabi.h>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

namespace platform {

// Does not return: the readers go on after a call to it as if their check had held. An empty path
// stands for the document itself.
void ReadContext::Fail(const std::string& path, std::string_view what) const {
    if (path.empty()) throw AssetError(fmt::format("{}: {}", _file, what));
    throw AssetError(fmt::format("{}: {}: {}", _file, path, what));
}

std::string PathKey(const std::string& path, std::string_view key) {
    // `key` is re-pointed at this string below, so it has to live until the function returns.
    const std::string excerpt = key.size() > 60 ? Excerpt(key) : std::string();
    if (!excerpt.empty()) key = excerpt;
    if (path.empty()) return std::string(key);
    std::string out;
    out.reserve(path.size() + 1 + key.size());
    out.append(path).append(".").append(key);
    return out;
}

std::string PathIndex(const std::string& path, std::size_t index) { return fmt::format("{}[{}]", path, index); }

std::string_view JsonTypeName(const nlohmann::json& j) {
    // Integers also count as numbers in the library, and type_name() says "number" for both, so
    // this test has to come first.
    if (j.is_number_integer()) return "integer";
    if (j.is_number()) return "number";
    return j.type_name();
}

bool ReadBool(const nlohmann::json& j, const ReadContext& ctx, const std::string& path) {
    if (!j.is_boolean()) ctx.Fail(path, fmt::format("expected true or false, got {}", JsonTypeName(j)));
    return j.get<bool>();
}

std::int64_t ReadInteger(const nlohmann::json& j, const ReadContext& ctx, const std::string& path) {
    // The parser stores non-negative integers as unsigned. Reading them straight as int64 would
    // wrap: 9223372036854775808, one above the largest int64, would come out negative, so it fails
    // here instead.
    if (j.is_number_unsigned()) {
        auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            ctx.Fail(path, fmt::format("{} is too large", v));
        return static_cast<std::int64_t>(v);
    }
    // A literal with a fraction or an exponent is stored as floating point, so 1.0 is refused
    // although its value is whole.
    if (!j.is_number_integer()) ctx.Fail(path, fmt::format("expected an integer, got {}", JsonTypeName(j)));
    return j.get<std::int64_t>();
}

double ReadNumber(const nlohmann::json& j, const ReadContext& ctx, const std::string& path) {
    if (!j.is_number()) ctx.Fail(path, fmt::format("expected a number, got {}", JsonTypeName(j)));
    const double v = j.get<double>();
    if (!std::isfinite(v)) ctx.Fail(path, fmt::format("{} is not a finite number", v));
    return v;
}

float ReadFloat(const nlohmann::json& j, const ReadContext& ctx, const std::string& path) {
    const double v = ReadNumber(j, ctx, path);
    // Checked before the conversion: one that overflows is undefined.
    if (std::abs(v) > std::numeric_limits<float>::max()) ctx.Fail(path, fmt::format("{} is out of range for float", v));
    return static_cast<float>(v);
}

std::string ReadString(const nlohmann::json& j, const ReadContext& ctx, const std::string& path) {
    if (!j.is_string()) ctx.Fail(path, fmt::format("expected a string, got {}", JsonTypeName(j)));
    return j.get<std::string>();
}

// The length must match exactly: with a count of 2, [1, 2] gives (1, 2, 0, 0) while [1, 2, 3]
// fails. Elements are read under their own path, so a bad second one is reported at `[1]`.
glm::vec4 ReadNumbers(const nlohmann::json& j, int count, const ReadContext& ctx, const std::string& path) {
    if (!j.is_array() || j.size() != static_cast<std::size_t>(count))
        ctx.Fail(path, fmt::format("expected an array of {} numbers, got {}", count,
                                   j.is_array() ? fmt::format("{} elements", j.size()) : std::string(JsonTypeName(j))));
    glm::vec4 v(0.0f);
    for (int i = 0; i < count; ++i)
        v[i] = ReadFloat(j[static_cast<std::size_t>(i)], ctx, PathIndex(path, static_cast<std::size_t>(i)));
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
    // Refusing empty text keeps the result unambiguous: an empty string returned from here can
    // only mean JSON null.
    if (text.empty()) ctx.Fail(PathKey(path, key), "is empty");
    return text;
}

const RefTarget* ReadRef(const nlohmann::json& j, const ReadContext& ctx, const std::string& path) {
    // Null is handled before the AllowsRefs check, so an unset reference is accepted even in files
    // that allow none. A nullptr result means null and nothing else, because an unknown id throws.
    if (j.is_null()) return nullptr;
    if (!ctx.AllowsRefs()) ctx.Fail(path, "references to objects are only allowed in templates and scenes");
    auto id = ReadTagged(j, "ref", ctx, path);
    const RefTarget* target = ctx.FindRef(id);
    if (!target)
        ctx.Fail(PathKey(path, "ref"),
                 fmt::format("no object or component has the id \"{}\" in this file", Excerpt(id)));
    return target;
}

void CheckKeys(const nlohmann::json& j, std::initializer_list<std::string_view> allowed, const ReadContext& ctx,
               const std::string& path) {
    // `j` has to be an object, which callers check first: on array elements key() throws a library
    // exception, not an AssetError.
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
        // Brackets and parentheses hide the "::" inside them: `Game::Box<Other::Item>` gives
        // `Box<Other::Item>`, and `(anonymous namespace)::Foo` gives `Foo`.
        if (c == '<' || c == '(') ++depth;
        if (c == '>' || c == ')') --depth;
        if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') start = i + 2;
    }
    return std::string(name.substr(start));
}

std::string TypeDisplayName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle hands over a malloc'd buffer, hence std::free. If it fails, the raw name is
    // used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return UnqualifiedName(status == 0 && demangled ? demangled.get() : type.name());
}

std::string ReadTextFile(const std::filesystem::path& file) {
    std::error_code ec;
    // Only plain files: a folder reads as nothing, a device or a pipe may never end.
    const bool plain = std::filesystem::is_regular_file(file, ec);
    std::ifstream in;
    if (plain) in.open(file, std::ios::binary);
    if (!in.is_open()) {
        const char* why = !std::filesystem::exists(file, ec) ? "no such file"
                          : !plain                           ? "is not a file"
                                                             : "cannot be read";
        throw AssetError(fmt::format("{}: {}", Excerpt(file.generic_string(), 256), why));
    }
    // An empty file sets the fail bit on `text`, but str() is still empty, so the caller gets
    // empty text and it is the parser that rejects it.
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

std::string Excerpt(std::string_view text, std::size_t max) {
    if (text.size() <= max) return std::string(text);
    // text[cut] is in range because the text is longer than `max`. Bytes of the form 10xxxxxx
    // continue a sequence: with a max of 60 and a two-byte letter at offsets 59 and 60, the cut
    // moves back to 59 and drops the whole letter. The "…" comes on top of `max`.
    std::size_t cut = max;
    // Not inside a UTF-8 sequence: back up to the byte that starts it.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    std::string out(text.substr(0, cut));
    out += "…";
    return out;
}

std::string ShortJson(const nlohmann::json& j) {
    if (j.is_string()) return fmt::format("\"{}\"", Excerpt(j.get_ref<const std::string&>()));
    if (j.is_array()) return "an array";
    if (j.is_object()) return "an object";
    return j.dump();
}

namespace {

// Where a byte of the text is, as "line L, column C" (both from 1; columns count bytes).
std::string LineAndColumn(std::string_view text, std::size_t offset) {
    std::size_t line = 1, start = 0;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n') ++line, start = i + 1;
    return fmt::format("line {}, column {}", line, offset - start + 1);
}

// Calls `visit(offset)` for each byte outside strings until it returns true; gives that offset.
template <class F>
std::optional<std::size_t> ScanOutsideStrings(std::string_view text, F visit) {
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Steps over the escaped byte, so that `\"` does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (visit(i))
            return i;
    }
    return std::nullopt;
}

// The first bracket that opens a value nested deeper than `limit`.
std::optional<std::size_t> TooDeep(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    return ScanOutsideStrings(text, [&](std::size_t i) {
        const char c = text[i];
        if (c == '[' || c == '{') return ++depth > limit;
        // Without the `depth > 0` test stray closers would wrap the unsigned count, and "]]["
        // would be called too deep. Such text is left for the parser to reject.
        if ((c == ']' || c == '}') && depth > 0) --depth;
        return false;
    });
}

// The first number that a double cannot hold (the library names it, but not where it is).
std::optional<std::size_t> OverflowingNumber(std::string_view text, std::string& token) {
    auto inNumber = [](char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    };
    // End of the last number measured. Its remaining digits must not be tried as numbers of their
    // own: 0.0001e310 is 1e306 and fits, but its tail 1e310 would overflow.
    std::size_t skipTo = 0;
    return ScanOutsideStrings(text, [&](std::size_t i) {
        if (i < skipTo || !(text[i] == '-' || (text[i] >= '0' && text[i] <= '9'))) return false;
        std::size_t end = i;
        while (end < text.size() && inNumber(text[end])) ++end;
        skipTo = end;
        token.assign(text.substr(i, end - i));
        return std::isinf(std::strtod(token.c_str(), nullptr));
    });
}

// The library's message without its "[json.exception.parse_error.101] " tag, the text it quotes
// cut to an excerpt.
std::string LibraryMessage(const nlohmann::json::exception& e) {
    std::string_view what = e.what();
    if (auto close = what.find("] "); what.starts_with("[json.exception") && close != std::string_view::npos)
        what.remove_prefix(close + 2);
    constexpr std::string_view kRead = "last read: '";
    const auto start = what.find(kRead);
    if (start == std::string_view::npos) return std::string(what);
    const auto from = start + kRead.size();
    auto end = what.find("'; expected", from);
    if (end == std::string_view::npos) end = what.ends_with('\'') ? what.size() - 1 : what.size();
    // When the message stops right after the opening quote, that quote is taken for the closing
    // one and `end` lands before `from`; the unsigned length below would then wrap.
    if (end < from) end = from;
    return fmt::format("{}{}{}", what.substr(0, from), Excerpt(what.substr(from, end - from)), what.substr(end));
}

}  // namespace

std::optional<nlohmann::json> TryParseJson(std::string_view text, std::string& fault) {
    if (auto at = TooDeep(text, kMaxJsonDepth)) {
        fault = fmt::format("nesting too deep at {}: more than {} levels of arrays and objects",
                            LineAndColumn(text, *at), kMaxJsonDepth);
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        fault = LibraryMessage(e);
    } catch (const nlohmann::json::exception& e) {
        // Id 406 is the library's number overflow. The text is scanned for the position only after
        // such a failure, and if the scan finds nothing the library's own message is used.
        std::string token;
        if (auto at = OverflowingNumber(text, token); at && e.id == 406)
            fault = fmt::format("number overflow at {}: {} is too large for a double", LineAndColumn(text, *at),
                                Excerpt(token));
        else
            fault = LibraryMessage(e);
    }
    return std::nullopt;
}

nlohmann::json ParseJson(std::string_view text, const std::string& file) {
    std::string fault;
    if (auto j = TryParseJson(text, fault)) return std::move(*j);
    throw AssetError(fmt::format("{}: malformed JSON: {}", file, fault));
}

}  // namespace platform
