/*
 * Checks a level file's object IDs and unlock plan, and fills in missing IDs by editing the text
 * in place. A walk over the parsed JSON, paired with a reader that notes where each value sits in
 * the text, yields the buildable objects in file order, each with the spot its ID belongs in.
 * Checking compares the IDs, follows the plan's references and then builds the objects as a trial.
 * Numbering lets FactoryProvider choose the IDs on built objects, pairs these with the walked ones
 * by index, inserts the numbers and reads the result again. The command at the end picks the mode
 * and writes through a backup and a scratch file.
 */
#include "app/LevelTools.h"

#include "app/CommandLine.h"
#include "flow/levels/Level.h"
#include "platform/content/Assets.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/FieldReader.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "stations/FactoryProvider.h"
#include "stations/UpgradeableObject.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kToolsUsage =
    "usage: candy-factory tools [--assets DIR] check FILE\n"
    "       candy-factory tools [--assets DIR] assign-ids FILE\n";

// Declared ahead because Span holds a vector of a type that itself contains a Span. The vector's
// elements may be used only once SpanMember is complete, so the member functions are defined below
// it.
struct SpanMember;

// Where each value of a JSON text starts and ends, so an edit can keep the rest byte for byte.
struct Span {
    // Offsets into the text, with `end` one past the last character: in {"a": 12} the value 12 has
    // begin 6 and end 8.
    std::size_t begin = 0;
    std::size_t end = 0;
    // Filled for an object, as `items` is for an array; strings, numbers and literals leave both
    // empty.
    std::vector<SpanMember> members;
    std::vector<Span> items;

    const Span* Member(std::string_view key) const;
    const Span* Item(std::size_t i) const;
    std::size_t LastEnd() const;
    bool Empty() const;
};

struct SpanMember {
    std::string first;
    Span second;
};

bool Span::Empty() const { return members.empty() && items.empty(); }

const Span* Span::Member(std::string_view key) const {
    for (auto it = members.rbegin(); it != members.rend(); ++it)  // the last of a repeated key wins
        if (it->first == key) return &it->second;
    return nullptr;
}

const Span* Span::Item(std::size_t i) const { return i < items.size() ? &items[i] : nullptr; }

// Gives the offset for adding one more member or item: right after the last one, ahead of any
// blanks before the closing bracket. An empty container at offset 10 gives 11, just inside its
// opening bracket. The caller supplies the comma when Empty() is false.
std::size_t Span::LastEnd() const {
    if (!members.empty()) return members.back().second.end;
    if (!items.empty()) return items.back().end;
    return begin + 1;
}

// Reads the spans of a text the JSON parser has already accepted.
class SpanReader {
public:
    // A UTF-8 byte order mark is stepped over but still counted, so the offsets fit the text as it
    // was given.
    explicit SpanReader(std::string_view text) : _t(text) {
        if (_t.substr(0, 3) == "\xEF\xBB\xBF") _i = 3;
    }
    Span Read() {
        Skip();
        return Value();
    }

private:
    void Skip() {
        while (_i < _t.size() && (_t[_i] == ' ' || _t[_i] == '\t' || _t[_i] == '\n' || _t[_i] == '\r')) ++_i;
    }
    void StringEnd() {
        for (++_i; _i < _t.size() && _t[_i] != '"'; ++_i)
            if (_t[_i] == '\\') ++_i;
        ++_i;
    }
    // Expects `_i` on a value's first character and leaves it just past the last, so that nested
    // values can be read by recursion and the caller can go on from there. It checks no grammar.
    Span Value() {
        Span s;
        s.begin = _i;
        const char c = _i < _t.size() ? _t[_i] : '\0';
        if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            ++_i;
            Skip();
            while (_i < _t.size() && _t[_i] != close) {
                if (c == '{') {
                    const std::size_t keyBegin = _i;
                    StringEnd();
                    std::string key = json::parse(_t.substr(keyBegin, _i - keyBegin)).get<std::string>();
                    Skip();
                    ++_i;  // ':'
                    Skip();
                    s.members.push_back({std::move(key), Value()});
                } else {
                    s.items.push_back(Value());
                }
                Skip();
                if (_i < _t.size() && _t[_i] == ',') ++_i;
                Skip();
            }
            ++_i;
        } else if (c == '"') {
            StringEnd();
        } else {
            // Numbers, true, false and null end at the first delimiter, which is left in place for
            // the enclosing loop.
            while (_i < _t.size() && _t[_i] != ',' && _t[_i] != '}' && _t[_i] != ']' && _t[_i] != ' ' &&
                   _t[_i] != '\t' && _t[_i] != '\n' && _t[_i] != '\r')
                ++_i;
        }
        s.end = _i;
        return s;
    }

    std::string_view _t;
    std::size_t _i = 0;
};

// Null stands for a missing key and for a `j` that is no object, so lookups can be chained without
// testing the shape first. A key that is present with a JSON null still gives a pointer.
const json* Member(const json& j, std::string_view key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

std::string StringOr(const json* j, std::string fallback = {}) {
    return j && j->is_string() ? j->get<std::string>() : fallback;
}

// A number written as 3.0 is not an integer to the JSON library and gives the fallback.
int IntOr(const json* j, int fallback) { return j && j->is_number_integer() ? j->get<int>() : fallback; }

// A type name the registry does not know gives false and no error, so the walk passes over it.
bool IsBuildable(const std::string& type) {
    const platform::ComponentType* t = platform::ComponentRegistry::Find(type);
    return t && platform::IsA<UpgradeableObject>(*t);
}

bool IsLevel(const std::string& type) {
    const platform::ComponentType* t = platform::ComponentRegistry::Find(type);
    return t && platform::IsA<Level>(*t);
}

// How an ID is written into the level file.
struct Slot {
    // None remains when no span was at hand; such a record can be checked but not numbered.
    enum Kind { None, Replace, IntoFields, AddFields, AddOverride, AddComponents } kind = None;
    const Span* span = nullptr;  // the value, the fields object, the component entry, the array, the entry
    std::string type;            // the component type, for the kinds that add an entry
};

// One buildable component met by the walk. The order of these records matters, because
// AssignLevelIds pairs them by index with the objects that get built.
struct Found {
    LevelObject object;
    Slot slot;
    // 0 means not built yet; from 1 on, CheckPlan counts the object as open from the start.
    int level = 0;
    // The unlock plan may refer to an object by either of these. Both stay empty for what lies
    // inside a nested template, so this file's plan cannot name it.
    std::string objectId;
    std::string componentId;
};

struct LevelRoot {
    std::string name;
    // Points into the JSON held by Walked, so it is valid only as long as that JSON lives.
    const json* fields = nullptr;
};

// The span pointer passed along doubles as a flag: it is set while the walk is in this file's own
// text and null inside a nested template, whose objects are recorded as not editable.
class Walker {
public:
    std::vector<Found> found;
    std::vector<LevelRoot> levels;
    std::vector<std::string> problems;
    /// Whole levels nested here (a level scene holds its level template): checked as files of their own.
    std::vector<std::string> nestedLevels;

    // Records an object's own components before it goes down to the children, in file order.
    void Entry(const json& j, const Span* s, const std::string& parent, const std::string& source, int depth) {
        // The depth limit ends the recursion of a template that contains itself; beyond it the
        // walk stops without a report.
        if (!j.is_object() || depth > 64) return;
        std::string name = StringOr(Member(j, "name"));
        // An entry that names a template is handled apart, because its components are overrides
        // and its children come from the template's file.
        if (const json* path = Member(j, "template"); path && path->is_string()) {
            Nested(j, s, parent, path->get<std::string>(), source, depth, std::move(name));
            return;
        }
        // A parent "Hall" and a name "Oven" give "Hall/Oven"; a root has no leading slash.
        const std::string full = parent.empty() ? name : parent + "/" + name;
        const bool top = s != nullptr;
        Components(j, s, full, source, top ? StringOr(Member(j, "id")) : std::string());
        const json* children = Member(j, "children");
        if (!children || !children->is_array()) return;
        // JSON and spans are descended side by side: child i of one belongs to item i of the
        // other, as both keep the text's order.
        const Span* childSpans = s ? s->Member("children") : nullptr;
        for (std::size_t i = 0; i < children->size(); ++i)
            Entry((*children)[i], childSpans ? childSpans->Item(i) : nullptr, full, source, depth + 1);
    }

private:
    void Components(const json& j, const Span* s, const std::string& full, const std::string& source,
                    const std::string& objectId) {
        const json* components = Member(j, "components");
        if (!components || !components->is_array()) return;
        const Span* spans = s ? s->Member("components") : nullptr;
        for (std::size_t i = 0; i < components->size(); ++i) {
            const json& c = (*components)[i];
            const std::string type = StringOr(Member(c, "type"));
            const json* fields = Member(c, "fields");
            // Levels are taken only from this file's own text, whereas buildable components are
            // recorded from nested templates as well.
            if (s && IsLevel(type)) levels.push_back({full, fields});
            if (!IsBuildable(type)) continue;
            Found f;
            // A missing or non-integer `_objectID` reads as 0, the same as an ID not yet given.
            f.object = {full, IntOr(fields ? Member(*fields, "_objectID") : nullptr, 0), source, s != nullptr};
            f.level = IntOr(fields ? Member(*fields, "_currentLevel") : nullptr, 0);
            f.objectId = objectId;
            if (s) {
                f.componentId = StringOr(Member(c, "id"));
                f.slot = FieldSlot(spans ? spans->Item(i) : nullptr, type);
            }
            found.push_back(std::move(f));
        }
    }

    // The slot of `_objectID` in the component entry `entry` (fields given or not).
    static Slot FieldSlot(const Span* entry, const std::string& type) {
        // Looks for the smallest edit that works: change the value of an existing ID, else add the
        // member to `fields`, else add a whole `fields` object to the entry.
        Slot slot;
        slot.type = type;
        if (!entry) return slot;
        const Span* fields = entry->Member("fields");
        if (!fields) return {Slot::AddFields, entry, type};
        if (const Span* id = fields->Member("_objectID")) return {Slot::Replace, id, type};
        return {Slot::IntoFields, fields, type};
    }

    // Reads the template at `path` and treats its root as the object itself, placed under
    // `parent`. A file that cannot be read or parsed becomes a problem, and the rest of the walk
    // goes on.
    void Nested(const json& j, const Span* s, const std::string& parent, const std::string& path,
                const std::string& source, int depth, std::string name) {
        // Lives only for this call, so records made here copy what they keep. Levels, which hold
        // pointers into JSON, are not collected from it.
        json nested;
        try {
            nested = platform::ParseJson(platform::ReadTextFile(platform::Assets::Resolve(path)), path);
        } catch (const platform::AssetError& e) {
            problems.push_back(fmt::format("{}: {}", parent.empty() ? name : parent + "/" + name, e.what()));
            return;
        }
        // The entry's own name wins; the template's is used only when the entry has none.
        if (name.empty()) name = StringOr(Member(nested, "name"));
        if (const json* components = Member(nested, "components"); components && components->is_array()) {
            for (const json& c : *components) {
                // Leaves before any object of this template is recorded, so a nested level's IDs
                // are compared only among themselves.
                if (!IsLevel(StringOr(Member(c, "type")))) continue;
                nestedLevels.push_back(path);
                return;
            }
        }
        const std::string full = parent.empty() ? name : parent + "/" + name;
        const bool top = s != nullptr;
        // The nested root's buildable components take their ID from the entry's overrides.
        if (const json* components = Member(nested, "components"); components && components->is_array()) {
            for (const json& c : *components) {
                const std::string type = StringOr(Member(c, "type"));
                if (!IsBuildable(type)) continue;
                const json* fields = Member(c, "fields");
                Found f;
                // For an entry of this file the ID can be overridden here, so this file counts as
                // the source even if the value came from the template. Deeper down, the template
                // is the file to edit.
                f.object = {full, IntOr(fields ? Member(*fields, "_objectID") : nullptr, 0), top ? source : path, top};
                f.level = IntOr(fields ? Member(*fields, "_currentLevel") : nullptr, 0);
                if (top) {
                    f.objectId = StringOr(Member(j, "id"));
                    // Must come after the ID and level have been read from the template, because
                    // the call replaces them with overridden values.
                    f.slot = OverrideSlot(j, *s, type, f);
                }
                found.push_back(std::move(f));
            }
        }
        if (const json* children = Member(nested, "children"); children && children->is_array())
            for (const json& child : *children) Entry(child, nullptr, full, path, depth + 1);
    }

    // The slot of `_objectID` among the entry's overrides of `type`; reads the overridden values.
    static Slot OverrideSlot(const json& entry, const Span& s, const std::string& type, Found& f) {
        const json* overrides = Member(entry, "components");
        const Span* spans = s.Member("components");
        if (!overrides || !overrides->is_array() || !spans) return {Slot::AddComponents, &s, type};
        // The first override of the type decides, and a value it lacks keeps the template's. A
        // template with ID 7 and level 0, overridden only with `_currentLevel` 1, gives ID 7 and
        // level 1.
        for (std::size_t i = 0; i < overrides->size(); ++i) {
            const json& o = (*overrides)[i];
            if (StringOr(Member(o, "type")) != type) continue;
            if (const json* fields = Member(o, "fields")) {
                f.object.id = IntOr(Member(*fields, "_objectID"), f.object.id);
                f.level = IntOr(Member(*fields, "_currentLevel"), f.level);
            }
            return FieldSlot(spans->Item(i), type);
        }
        return {Slot::AddOverride, spans, type};
    }
};

// A file with both `objects` and `components` is taken as a single template, not as a scene.
bool IsScene(const json& root) { return Member(root, "objects") && !Member(root, "components"); }

// Visits the roots in the order in which Build creates them, which the pairing by index depends
// on.
void WalkFile(const json& root, const Span& spans, const std::string& file, Walker& walker) {
    if (IsScene(root)) {
        const json& objects = root["objects"];
        if (!objects.is_array()) return;
        const Span* items = spans.Member("objects");
        for (std::size_t i = 0; i < objects.size(); ++i)
            walker.Entry(objects[i], items ? items->Item(i) : nullptr, "", file, 0);
    } else {
        walker.Entry(root, &spans, "", file, 0);
    }
}

// Builds the file's objects the way the game loads them, their creation steps held back; throws
// AssetError with the game's message.
std::vector<platform::SceneObject*> Build(const json& root, std::string_view text, const std::string& file,
                                          platform::World& world) {
    // The returned pointers refer to objects made in `world`, so they may be used only while it
    // exists.
    std::vector<platform::SceneObject*> roots;
    if (!IsScene(root)) {
        roots.push_back(&platform::Template::Parse(text, file)->Build(world, nullptr, nullptr));
        return roots;
    }
    const json& objects = root["objects"];
    // WalkFile passes over a malformed `objects` in silence; here it becomes an error.
    if (!objects.is_array()) throw platform::AssetError(fmt::format("{}: objects: expected an array", file));
    std::vector<platform::ObjectTree::Entry> entries;
    for (std::size_t i = 0; i < objects.size(); ++i) entries.emplace_back(&objects[i], fmt::format("objects[{}]", i));
    platform::ObjectTree::Compile(entries, file).Build(world, nullptr, nullptr, &roots);
    return roots;
}

struct Walked {
    json root;
    Span spans;
    Walker walker;
};

// Parsing comes first because the span reader relies on text already accepted. The walker keeps
// pointers into `root` and `spans`, so the three are handed out together and must be kept
// together.
Walked Walk(std::string_view text, const std::string& file) {
    Walked w;
    w.root = platform::ParseJson(text, file);
    w.spans = SpanReader(text).Read();
    WalkFile(w.root, w.spans, file, w.walker);
    return w;
}

// The unlock plan's findings: references, cycles and objects nothing opens.
void CheckPlan(const Walker& walker, std::vector<std::string>& problems) {
    const std::vector<Found>& found = walker.found;
    // Maps both kinds of ID to an index into `found`. If an ID is repeated, emplace keeps the
    // first object.
    std::map<std::string, std::size_t> byId;
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (!found[i].objectId.empty()) byId.emplace(found[i].objectId, i);
        if (!found[i].componentId.empty()) byId.emplace(found[i].componentId, i);
    }
    // Returning here reports the missing Level once, and not again for each object as one that
    // nothing opens.
    if (walker.levels.empty()) {
        if (!found.empty()) problems.push_back("the file has buildable objects but no Level component to open them");
        return;
    }
    std::set<std::size_t> opened;
    for (std::size_t i = 0; i < found.size(); ++i)
        if (found[i].level >= 1) opened.insert(i);
    // `main` has to reach `level` before `dependent` opens; both are indexes into `found`.
    struct Edge {
        std::size_t main, dependent;
        int level;
    };
    std::vector<Edge> edges;

    for (const LevelRoot& level : walker.levels) {
        // Turns a value such as {"ref": "x"} into an index into `found`. Failures are added to
        // `problems` here, so callers merely skip an empty result.
        const auto resolve = [&](const json& ref, const std::string& where) -> std::optional<std::size_t> {
            const std::string id = StringOr(Member(ref, "ref"));
            if (ref.is_null() || id.empty()) {
                problems.push_back(fmt::format("{}: {} names no object", level.name, where));
                return std::nullopt;
            }
            auto it = byId.find(id);
            if (it == byId.end()) {
                problems.push_back(fmt::format("{}: {} names {}, which is no buildable object of this file", level.name,
                                               where, Quoted(id)));
                return std::nullopt;
            }
            return it->second;
        };
        const json* upgrade = level.fields ? Member(*level.fields, "_upgrade") : nullptr;
        if (!upgrade) continue;
        if (const json* start = Member(*upgrade, "UpgradeOnStart"); start && start->is_array())
            for (std::size_t i = 0; i < start->size(); ++i)
                if (auto o = resolve((*start)[i], fmt::format("_upgrade.UpgradeOnStart[{}]", i))) opened.insert(*o);
        const json* items = Member(*upgrade, "UpgradeItems");
        if (!items || !items->is_array()) continue;
        for (std::size_t i = 0; i < items->size(); ++i) {
            const json& item = (*items)[i];
            const std::string where = fmt::format("_upgrade.UpgradeItems[{}]", i);
            const json* mainRef = Member(item, "MainObject");
            // A missing MainObject is passed on as JSON null and is thereby reported like an empty
            // reference.
            const auto main = resolve(mainRef ? *mainRef : json(), where + ".MainObject");
            const json* dependents = Member(item, "DependentObjects");
            if (!dependents || !dependents->is_array()) continue;
            const int needed = IntOr(Member(item, "Level"), 1);
            for (std::size_t d = 0; d < dependents->size(); ++d) {
                // Resolved even when the main object was not, so that bad references among the
                // dependents are reported too.
                const auto dependent = resolve((*dependents)[d], fmt::format("{}.DependentObjects[{}]", where, d));
                if (!main || !dependent) continue;
                // The edge is kept whatever level it asks for, because the cycle search needs it.
                // One that waits for level 2 opens nothing in the last step, so its dependent is
                // also reported as unopened unless something else opens it.
                edges.push_back({*main, *dependent, needed});
                if (needed != 1)
                    problems.push_back(fmt::format("{}: waits for {} to reach level {}, and built objects are level 1",
                                                   found[*dependent].object.name, found[*main].object.name, needed));
            }
        }
    }

    // Cycles: each reported once, from the object where the search first meets it.
    std::vector<int> state(found.size(), 0);  // 0 unseen, 1 on the path, 2 done
    std::vector<std::size_t> path;
    // Depth-first search, a std::function so that it can call itself. An edge to an object in
    // state 1 closes a loop, and the path from that object on is the loop. For A -> B -> C -> B
    // the path is A, B, C and the text reads B -> C -> B.
    std::function<void(std::size_t)> visit = [&](std::size_t at) {
        state[at] = 1;
        path.push_back(at);
        for (const Edge& e : edges) {
            if (e.main != at) continue;
            if (state[e.dependent] == 1) {
                auto from = std::find(path.begin(), path.end(), e.dependent);
                std::string loop;
                for (auto it = from; it != path.end(); ++it) loop += found[*it].object.name + " -> ";
                loop += found[e.dependent].object.name;
                problems.push_back(fmt::format("{}: dependency cycle {}", found[e.dependent].object.name, loop));
            } else if (state[e.dependent] == 0) {
                visit(e.dependent);
            }
        }
        path.pop_back();
        // An edge to a finished object is no loop, and later starts do not enter it again.
        state[at] = 2;
    };
    for (std::size_t i = 0; i < found.size(); ++i)
        if (state[i] == 0) visit(i);

    // What the plan opens: the start objects, the built ones, and the dependents of what opens.
    for (bool grew = true; grew;) {
        // Passes repeat until one adds nothing, since edges stand in file order and not in unlock
        // order. With A open and B -> C listed before A -> B, the first pass adds B, the second C,
        // and the third ends the loop.
        grew = false;
        for (const Edge& e : edges)
            if (e.level == 1 && opened.count(e.main) && opened.insert(e.dependent).second) grew = true;
    }
    for (std::size_t i = 0; i < found.size(); ++i)
        if (!opened.count(i))
            problems.push_back(fmt::format("{}: no unlock plan entry opens it", found[i].object.name));
}

}  // namespace

namespace {

// Collects findings in stages and does not stop at the first: nested levels, IDs, the plan, then a
// trial load. Only a text that cannot be parsed throws out of the walk.
LevelReport CheckLevelAt(std::string_view text, const std::string& file, int depth) {
    Walked w = Walk(text, file);
    LevelReport report;
    report.problems = std::move(w.walker.problems);
    for (const std::string& path : w.walker.nestedLevels) {
        if (depth >= 8) break;  // a level inside itself: the load below reports it
        try {
            LevelReport nested = CheckLevelAt(platform::ReadTextFile(platform::Assets::Resolve(path)), path, depth + 1);
            // Objects of a nested level join the report but not `owners`, so an ID used both there
            // and here is not reported as a duplicate.
            report.objects.insert(report.objects.end(), nested.objects.begin(), nested.objects.end());
            for (const std::string& p : nested.problems) report.problems.push_back(path + ": " + p);
        } catch (const platform::AssetError& e) {
            report.problems.push_back(e.what());
        }
    }
    std::map<int, std::string> owners;
    for (const Found& f : w.walker.found) {
        report.objects.push_back(f.object);
        // Zero means unnumbered, so several zeros are each reported as such and not as duplicates
        // of one another.
        if (f.object.id == 0) {
            report.problems.push_back(
                f.object.editable ? fmt::format("{}: object ID is 0 (tools assign-ids numbers it)", f.object.name)
                                  : fmt::format("{}: object ID is 0 in {}, where it must be numbered", f.object.name,
                                                f.object.source));
            continue;
        }
        // The first object with an ID keeps it: IDs 3, 5, 3 give one problem, which names the
        // third object and the first.
        auto [it, added] = owners.emplace(f.object.id, f.object.name);
        if (!added)
            report.problems.push_back(
                fmt::format("{}: object ID {} is also the ID of {}", f.object.name, f.object.id, it->second));
    }
    CheckPlan(w.walker, report.problems);
    try {
        // The trial objects live in a world of their own, dropped as soon as the build has
        // succeeded or thrown.
        platform::World world;
        Build(w.root, text, file, world);
    } catch (const platform::AssetError& e) {
        report.problems.push_back(fmt::format("the game cannot load it: {}", e.what()));
    }
    return report;
}

}  // namespace

LevelReport CheckLevel(std::string_view text, const std::string& file) { return CheckLevelAt(text, file, 0); }

// Returns the whole text with the new numbers, or the same text when none were needed. It throws
// AssetError where pairing, numbering or the final reading does not agree, and it writes no file.
std::string AssignLevelIds(std::string_view text, const std::string& file, std::vector<std::string>& log) {
    Walked w = Walk(text, file);
    const std::vector<Found>& found = w.walker.found;
    platform::World world;
    std::vector<UpgradeableObject*> objects;
    for (platform::SceneObject* root : Build(w.root, text, file, world)) {
        const auto under = FactoryProvider::ObjectsUnder(*root);
        objects.insert(objects.end(), under.begin(), under.end());
    }
    // The file's objects and the game's must be the same, one for one, to write the IDs back.
    const auto mismatch = [&] {
        return platform::AssetError(file + ": the objects of this file could not be numbered in place");
    };
    if (objects.size() != found.size()) throw mismatch();
    // Equal counts do not prove equal order, so the IDs already present have to agree as well.
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i]->ObjectID() != found[i].object.id) throw mismatch();
    {
        // CheckObjectID reports through the log, so its messages are captured and an error line is
        // turned into an exception. The lines are handed to `log` first, so the caller has them
        // even then.
        platform::CaptureLog capture;
        FactoryProvider::CheckObjectID(objects);
        for (const auto& line : capture.Lines()) log.push_back(line.message);
        for (const auto& line : capture.Lines())
            if (line.level == platform::LogLevel::Error) throw platform::AssetError(file + ": " + line.message);
    }

    struct Edit {
        // Offsets count in the text before any edit; an `erase` of 0 is a pure insertion.
        std::size_t at;
        std::size_t erase;
        std::string insert;
    };
    std::vector<Edit> edits;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const Found& f = found[i];
        const int id = objects[i]->ObjectID();
        if (id == f.object.id) continue;
        if (!f.object.editable)
            throw platform::AssetError(
                fmt::format("{}: {}: its ID 0 is set in {}; number it there", file, f.object.name, f.object.source));
        const Span& s = *f.slot.span;
        const std::string field = fmt::format("\"_objectID\": {}", id);
        // Doubled braces print as single ones, and dump() adds the quotes and escapes of the type.
        // Type X with ID 12 gives {"type": "X", "fields": {"_objectID": 12}}.
        const std::string entry = fmt::format("{{\"type\": {}, \"fields\": {{{}}}}}", json(f.slot.type).dump(), field);
        switch (f.slot.kind) {
            case Slot::Replace:
                edits.push_back({s.begin, s.end - s.begin, std::to_string(id)});
                break;
            case Slot::IntoFields:
                // {"a": 1} becomes {"a": 1, "_objectID": 12}, while an empty {} gets the member
                // without a comma.
                edits.push_back({s.LastEnd(), 0, (s.Empty() ? "" : ", ") + field});
                break;
            case Slot::AddFields:
                // The comma needs no test: the entry was recognised by its `type`, so it is not
                // empty. The same goes for AddComponents, whose entry has at least its `template`.
                edits.push_back({s.LastEnd(), 0, fmt::format(", \"fields\": {{{}}}", field)});
                break;
            case Slot::AddOverride:
                edits.push_back({s.LastEnd(), 0, (s.Empty() ? "" : ", ") + entry});
                break;
            case Slot::AddComponents:
                edits.push_back({s.LastEnd(), 0, fmt::format(", \"components\": [{}]", entry)});
                break;
            case Slot::None:
                throw mismatch();
        }
    }
    std::string out(text);
    // Applied from the back of the text to the front, so offsets still to be used stay valid. With
    // edits at 10 and 40, doing 10 first would shift the place meant by 40.
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at > b.at; });
    for (const Edit& e : edits) out.replace(e.at, e.erase, e.insert);

    // The new text must load and hold exactly the numbers given.
    Walked again = Walk(out, file);
    platform::World check;
    Build(again.root, out, file, check);
    if (again.walker.found.size() != objects.size()) throw mismatch();
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (again.walker.found[i].object.id != objects[i]->ObjectID()) throw mismatch();
    return out;
}

// Returns 0 when the file is in order or was numbered, 1 for problems found or a file that cannot
// be written, and 2 for wrong usage or a file that cannot be read, loaded or numbered.
int RunToolsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> words = args;
    // The option and its folder are cut out wherever they stand, so that exactly the mode and the
    // file remain. A second --assets is left in and leads to the usage text.
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] != "--assets") continue;
        if (i + 1 >= words.size()) {
            err << "candy-factory tools: --assets needs a folder\n" << kToolsUsage;
            return 2;
        }
        if (auto problem = CheckExistingFolder("--assets", words[i + 1])) {
            err << "candy-factory tools: " << *problem << '\n';
            return 2;
        }
        // Has to be set before the level is walked, because nested template paths are resolved
        // through Assets.
        platform::Assets::SetRoot(words[i + 1]);
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(i), words.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        break;
    }
    if (words.size() != 2 || (words[0] != "check" && words[0] != "assign-ids")) {
        err << kToolsUsage;
        return 2;
    }
    const std::string& file = words[1];
    std::string text;
    try {
        text = platform::ReadTextFile(file);
    } catch (const platform::AssetError& e) {
        err << "candy-factory tools: " << e.what() << '\n';
        return 2;
    }

    if (words[0] == "check") {
        LevelReport report;
        try {
            // Faults in the level come back in the report and give exit code 1; an exception means
            // that it could not be examined and gives 2.
            report = CheckLevel(text, file);
        } catch (const platform::AssetError& e) {
            err << "candy-factory tools: " << e.what() << '\n';
            return 2;
        }
        for (const std::string& p : report.problems) out << file << ": " << p << '\n';
        if (!report.problems.empty()) {
            err << fmt::format("{}: {} problem{}\n", file, report.problems.size(),
                               report.problems.size() == 1 ? "" : "s");
            return 1;
        }
        out << fmt::format("{}: {} buildable object{}, no problems\n", file, report.objects.size(),
                           report.objects.size() == 1 ? "" : "s");
        return 0;
    }

    std::vector<std::string> log;
    std::string numbered;
    try {
        numbered = AssignLevelIds(text, file, log);
    } catch (const platform::AssetError& e) {
        err << "candy-factory tools: " << e.what() << "\nNothing was changed.\n";
        return 2;
    }
    // No edit was needed, so neither a backup nor a scratch file is made.
    if (numbered == text) {
        for (const std::string& line : log) out << line << '\n';
        out << file << ": every buildable object has an ID; nothing was changed\n";
        return 0;
    }
    const std::string backup = file + ".bak";
    const std::string scratch = file + ".new";
    std::error_code ec;
    // The order protects the level: first the backup, then the full text into the scratch file,
    // and only then the rename over the original. Until that rename the original is untouched, so
    // a full disk leaves it as it was.
    fs::copy_file(file, backup, fs::copy_options::overwrite_existing, ec);
    if (!ec) {
        // Binary mode writes the text as it stands; text mode on Windows would turn each \n into
        // \r\n.
        std::ofstream o(scratch, std::ios::binary | std::ios::trunc);
        o << numbered;
        // Closing flushes the last bytes, so a write error may show in the stream's state only
        // after it.
        o.close();
        if (!o) ec = std::make_error_code(std::errc::io_error);
    }
    if (!ec) fs::rename(scratch, file, ec);
    if (ec) {
        fs::remove(scratch);
        err << "candy-factory tools: cannot write " << file << ": " << ec.message() << "\nNothing was changed.\n";
        return 1;
    }
    for (const std::string& line : log) out << line << '\n';
    out << fmt::format("{}: numbered; the file as it was is {}\n", file, backup);
    return 0;
}

CLI::App* AddToolsSubcommand(CLI::App& app, std::vector<std::string>& words) {
    auto* sub = app.add_subcommand("tools", "Check a level file, or number its buildable objects");
    // Leaves the words after `tools` unparsed, so that RunToolsCommand can read --assets and the
    // mode itself.
    sub->prefix_command();
    sub->footer(std::string(kToolsUsage));
    // Runs when the command line is parsed and writes through the reference, so `words` must still
    // exist then.
    sub->callback([sub, &words] { words = sub->remaining(); });
    return sub;
}
