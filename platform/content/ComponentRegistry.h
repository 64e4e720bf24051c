#pragma once
// Component, data asset and struct types that files can name, with the fields files may set.
//
//   class Spinner : public platform::Component {
//   public:
//       float _speed = 90.0f;                        // a field the file leaves out keeps this
//       platform::Ref<platform::SceneObject> _target;
//       static void Describe(platform::TypeBuilder<Spinner>& t) {
//           t.Field("_speed", &Spinner::_speed).Field("_target", &Spinner::_target);
//       }
//   };
//   CANDY_COMPONENT(Spinner)                          // in the .cpp
//
// Field types: bool, integers, enums (an integer, or a name once CANDY_ENUM_NAMES registered
// them), float, double, std::string, glm::vec2/3/4 ([x, y, ...]), glm::quat (Euler degrees
// [x, y, z]), AnimationCurve (a list of keys [time, value] or [time, value, inTangent,
// outTangent]), Ref<SceneObject> and Ref<T> of a component type ({"ref": "id"} or null), const T*
// of a data asset type ({"asset": "Name"} or null), TemplateRef ({"template": "path"} or null),
// structs with their own Describe (a JSON object), and std::vector of any of these.
// A type without a Describe of its own has no fields; a derived type calls t.Inherit<Base>().

#include "platform/content/FieldReader.h"
#include "platform/content/Template.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <concepts>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

template <class T>
class TypeBuilder;

/// One field a file may set: compiling its JSON value gives the setter applied per instance.
struct FieldInfo {
    std::string name;
    std::function<FieldSetter(const nlohmann::json& value, const ReadContext& ctx, const std::string& path)> compile;
};

/// The fields of a component, data asset or struct type, in declaration order.
class TypeInfo {
public:
    explicit TypeInfo(std::string name) : _name(std::move(name)) {}
    const std::string& Name() const { return _name; }
    const std::vector<FieldInfo>& Fields() const { return _fields; }
    const FieldInfo* FindField(std::string_view name) const;
    /// Throws std::logic_error when the name is already declared.
    void AddField(FieldInfo field);
    /// Compiles every key of the JSON object `fields`; each must name a field of this type.
    std::vector<FieldSetter> Compile(const nlohmann::json& fields, const ReadContext& ctx,
                                     const std::string& path) const;

private:
    std::string _name;
    std::vector<FieldInfo> _fields;
};

template <class S>
concept Described = std::is_class_v<S> && requires(TypeBuilder<S>& b) {
    S::Describe(b);
};

/// The fields of `S`, from its Describe on first use.
template <class S>
const TypeInfo& TypeInfoOf();

/// A component type files can name.
struct ComponentType {
    std::string name;
    const TypeInfo& (*info)() = nullptr;
    std::unique_ptr<Component> (*create)() = nullptr;
    /// The component as a pointer to its own type, which field setters expect.
    void* (*cast)(Component*) = nullptr;
    /// Throws a null pointer of the type, so IsA can test base classes without an instance.
    void (*throwNull)() = nullptr;
};

/// Whether components of `type` are T (or derive from it).
template <class T>
bool IsA(const ComponentType& type) {
    try {
        type.throwNull();
    } catch (T*) {
        return true;
    } catch (...) {
    }
    return false;
}

namespace detail {
template <class T>
inline const ComponentType* componentTypeOf = nullptr;
}

class ComponentRegistry {
public:
    /// Registers T under `name` (namespaces dropped). Run by CANDY_COMPONENT at static initialisation;
    /// two types under one name stop the program with a message.
    template <class T>
    static bool Register(std::string_view name) {
        static_assert(std::is_base_of_v<Component, T>, "CANDY_COMPONENT needs a Component type");
        ComponentType t;
        t.name = UnqualifiedName(name);
        t.info = &TypeInfoOf<T>;
        t.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        t.cast = [](Component* c) -> void* { return static_cast<T*>(c); };
        t.throwNull = [] { throw static_cast<T*>(nullptr); };
        detail::componentTypeOf<T> = &Add(std::move(t));
        return true;
    }
    /// nullptr for a name nobody registered.
    static const ComponentType* Find(std::string_view name);
    /// A new component with its defaults and TypeName() set; nullptr for an unknown name.
    static std::unique_ptr<Component> Create(std::string_view name);
    static std::unique_ptr<Component> Create(const ComponentType& type);
    /// The registered type of T, or nullptr.
    template <class T>
    static const ComponentType* TypeOf() {
        return detail::componentTypeOf<T>;
    }
    /// The name T was registered under, or its C++ name.
    template <class T>
    static std::string NameOf() {
        return detail::componentTypeOf<T> ? detail::componentTypeOf<T>->name : TypeDisplayName(typeid(T));
    }
    /// Every registered name, sorted.
    static std::vector<std::string> Names();

private:
    static const ComponentType& Add(ComponentType type);
};

/// A data asset type: plain objects loaded from `<assets>/data/`.
struct DataAssetType {
    std::string name;
    const TypeInfo& (*info)() = nullptr;
    std::shared_ptr<void> (*create)() = nullptr;
};

namespace detail {
template <class T>
inline const DataAssetType* dataAssetTypeOf = nullptr;
}

class DataAssetTypes {
public:
    /// Run by CANDY_DATA_ASSET; two types under one name stop the program with a message.
    template <class T>
    static bool Register(std::string_view name) {
        static_assert(std::is_default_constructible_v<T>, "a data asset type needs a default constructor");
        DataAssetType t;
        t.name = UnqualifiedName(name);
        t.info = &TypeInfoOf<T>;
        t.create = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
        detail::dataAssetTypeOf<T> = &Add(std::move(t));
        return true;
    }
    static const DataAssetType* Find(std::string_view name);
    template <class T>
    static const DataAssetType* TypeOf() {
        return detail::dataAssetTypeOf<T>;
    }

private:
    static const DataAssetType& Add(DataAssetType type);
};

/// Loads (once per process) the data asset `name` of `type`; throws AssetError. Defined by Assets.
const void* LoadDataAsset(const DataAssetType& type, std::string_view name);

/// Names an enum's values may be written as. Filled by CANDY_ENUM_NAMES.
template <class E>
std::vector<std::pair<std::string, E>>& EnumNames() {
    static std::vector<std::pair<std::string, E>> names;
    return names;
}
template <class E>
bool RegisterEnumNames(std::initializer_list<std::pair<const char*, E>> names) {
    for (auto& [n, v] : names) EnumNames<E>().emplace_back(n, v);
    return true;
}

// Field codecs --------------------------------------------------------------------------------
// A codec either reads a value that is the same for every instance (Read), or compiles a setter
// that needs the instance being built (Compile: references, and lists or structs holding them).

template <class F>
using ValueSetter = std::function<void(F&, const BuildScope&)>;

template <class F>
struct FieldCodec {
    static_assert(sizeof(F) == 0, "this field type cannot be read from a file");
};

template <class F>
concept ReadByValue = requires(const nlohmann::json& j, const ReadContext& c, const std::string& p) {
    { FieldCodec<F>::Read(j, c, p) } -> std::convertible_to<F>;
};

template <class F>
ValueSetter<F> CompileValue(const nlohmann::json& j, const ReadContext& ctx, const std::string& path) {
    if constexpr (ReadByValue<F>)
        return [v = FieldCodec<F>::Read(j, ctx, path)](F& out, const BuildScope&) { out = v; };
    else
        return FieldCodec<F>::Compile(j, ctx, path);
}

template <>
struct FieldCodec<bool> {
    static bool Read(const nlohmann::json& j, const ReadContext& c, const std::string& p) { return ReadBool(j, c, p); }
};

template <class F>
requires(std::is_integral_v<F> && !std::is_same_v<F, bool>) struct FieldCodec<F> {
    static F Read(const nlohmann::json& j, const ReadContext& c, const std::string& p) {
        auto v = ReadInteger(j, c, p);
        if (!std::in_range<F>(v)) c.Fail(p, fmt::format("{} is out of range for {}", v, TypeDisplayName(typeid(F))));
        return static_cast<F>(v);
    }
};

template <class F>
requires std::is_floating_point_v<F>
struct FieldCodec<F> {
    static F Read(const nlohmann::json& j, const ReadContext& c, const std::string& p) {
        if constexpr (std::is_same_v<F, float>)
            return ReadFloat(j, c, p);
        else
            return static_cast<F>(ReadNumber(j, c, p));
    }
};

template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
    static E Read(const nlohmann::json& j, const ReadContext& c, const std::string& p) {
        const auto& names = EnumNames<E>();
        if (j.is_string()) {
            auto text = j.get<std::string>();
            std::string known;
            for (auto& [n, v] : names) {
                if (n == text) return v;
                known += known.empty() ? n : ", " + n;
            }
            if (names.empty())
                c.Fail(p, fmt::format("{} has no names registered; write its value as an integer",
                                      TypeDisplayName(typeid(E))));
            c.Fail(p, fmt::format("\"{}\" is not a {} (one of: {})", Excerpt(text), TypeDisplayName(typeid(E)), known));
        }
        if (!names.empty() && !j.is_number_integer())
            c.Fail(p, fmt::format("expected a {} name or an integer, got {}", TypeDisplayName(typeid(E)),
                                  JsonTypeName(j)));
        const auto value = static_cast<E>(FieldCodec<std::underlying_type_t<E>>::Read(j, c, p));
        // With its names registered, an enum holds only the values they name.
        if (names.empty()) return value;
        std::string known;
        for (auto& [n, v] : names) {
            if (v == value) return value;
            known += fmt::format("{}{} = {}", known.empty() ? "" : ", ", n, static_cast<std::int64_t>(v));
        }
        c.Fail(p, fmt::format("{} names no {} (one of: {})", static_cast<std::int64_t>(value),
                              TypeDisplayName(typeid(E)), known));
    }
};

template <>
struct FieldCodec<std::string> {
    static std::string Read(const nlohmann::json& j, const ReadContext& c, const std::string& p) {
        return ReadString(j, c, p);
    }
};

template <glm::length_t N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    static glm::vec<N, float, glm::defaultp> Read(const nlohmann::json& j, const ReadContext& c, const std::string& p) {
        return glm::vec<N, float, glm::defaultp>(ReadNumbers(j, N, c, p));
    }
};

template <>
struct FieldCodec<glm::quat> {
    static glm::quat Read(const nlohmann::json& j, const ReadContext& c, const std::string& p) {
        return Transform::EulerToQuat(glm::vec3(ReadNumbers(j, 3, c, p)));
    }
};

// A curve is a list of keys, each [time, value] or [time, value, inTangent, outTangent].
template <>
struct FieldCodec<AnimationCurve> {
    static AnimationCurve Read(const nlohmann::json& j, const ReadContext& c, const std::string& p) {
        if (!j.is_array()) c.Fail(p, fmt::format("expected a list of curve keys, got {}", JsonTypeName(j)));
        std::vector<Keyframe> keys;
        for (std::size_t i = 0; i < j.size(); ++i) {
            const std::string at = PathIndex(p, i);
            const auto& key = j[i];
            if (!key.is_array() || (key.size() != 2 && key.size() != 4))
                c.Fail(at, "expected a curve key [time, value] or [time, value, inTangent, outTangent]");
            const glm::vec4 v = ReadNumbers(key, static_cast<int>(key.size()), c, at);
            keys.push_back({v.x, v.y, key.size() == 4 ? v.z : 0.0f, key.size() == 4 ? v.w : 0.0f});
        }
        return AnimationCurve(std::move(keys));
    }
};

template <>
struct FieldCodec<TemplateRef> {
    static TemplateRef Read(const nlohmann::json& j, const ReadContext& c, const std::string& p) {
        return TemplateRef(ReadTagged(j, "template", c, p));
    }
};

template <>
struct FieldCodec<Ref<SceneObject>> {
    static ValueSetter<Ref<SceneObject>> Compile(const nlohmann::json& j, const ReadContext& c, const std::string& p) {
        const RefTarget* t = ReadRef(j, c, p);
        if (!t) return [](Ref<SceneObject>& out, const BuildScope&) { out.Reset(); };
        const int i = t->index;
        if (t->isComponent)
            return [i](Ref<SceneObject>& out, const BuildScope& s) { out = &s.components[i]->GetObject(); };
        return [i](Ref<SceneObject>& out, const BuildScope& s) { out = s.objects[i]; };
    }
};

template <class T>
requires std::is_base_of_v<Component, T>
struct FieldCodec<Ref<T>> {
    static ValueSetter<Ref<T>> Compile(const nlohmann::json& j, const ReadContext& c, const std::string& p) {
        const RefTarget* t = ReadRef(j, c, p);
        if (!t) return [](Ref<T>& out, const BuildScope&) { out.Reset(); };
        bool found = false;
        for (const ComponentType* type : t->types) found = found || IsA<T>(*type);
        if (!found)
            c.Fail(PathKey(p, "ref"), fmt::format("{} {} {}", t->what, t->isComponent ? "is not a" : "has no component",
                                                  ComponentRegistry::NameOf<T>()));
        const int i = t->index;
        if (t->isComponent) return [i](Ref<T>& out, const BuildScope& s) { out = dynamic_cast<T*>(s.components[i]); };
        return [i](Ref<T>& out, const BuildScope& s) { out = s.objects[i]->GetComponent<T>(); };
    }
};

template <class T>
requires std::is_class_v<T>
struct FieldCodec<const T*> {
    static const T* Read(const nlohmann::json& j, const ReadContext& c, const std::string& p) {
        auto name = ReadTagged(j, "asset", c, p);
        if (name.empty()) return nullptr;
        const DataAssetType* type = DataAssetTypes::TypeOf<T>();
        if (!type) c.Fail(p, fmt::format("{} is not a registered data asset type", TypeDisplayName(typeid(T))));
        try {
            return static_cast<const T*>(LoadDataAsset(*type, name));
        } catch (const AssetError& e) {
            c.Fail(PathKey(p, "asset"), e.what());
        }
    }
};

template <class F>
struct FieldCodec<std::vector<F>> {
    static std::vector<F> Read(const nlohmann::json& j, const ReadContext& c,
                               const std::string& p) requires ReadByValue<F> {
        CheckArray(j, c, p);
        std::vector<F> out;
        out.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) out.push_back(FieldCodec<F>::Read(j[i], c, PathIndex(p, i)));
        return out;
    }
    static ValueSetter<std::vector<F>> Compile(const nlohmann::json& j, const ReadContext& c,
                                               const std::string& p) requires(!ReadByValue<F>) {
        CheckArray(j, c, p);
        std::vector<ValueSetter<F>> items;
        items.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) items.push_back(FieldCodec<F>::Compile(j[i], c, PathIndex(p, i)));
        return [items = std::move(items)](std::vector<F>& out, const BuildScope& s) {
            out.clear();
            out.resize(items.size());
            for (std::size_t i = 0; i < items.size(); ++i) items[i](out[i], s);
        };
    }

private:
    static void CheckArray(const nlohmann::json& j, const ReadContext& c, const std::string& p) {
        if (!j.is_array()) c.Fail(p, fmt::format("expected an array, got {}", JsonTypeName(j)));
    }
};

template <class S>
requires(Described<S> && !std::is_base_of_v<Component, S>) struct FieldCodec<S> {
    static ValueSetter<S> Compile(const nlohmann::json& j, const ReadContext& c, const std::string& p) {
        return [setters = TypeInfoOf<S>().Compile(j, c, p)](S& out, const BuildScope& s) {
            for (auto& set : setters) set(&out, s);
        };
    }
};

// Describing types ----------------------------------------------------------------------------

/// What a number field (or each component of a vector, each element of a list) must be, for the
/// fields that declare it: `t.Field("_size", &Box::_size, FieldRule::Positive)`. Every float is
/// finite whatever the rule.
enum class FieldRule { Positive, NonNegative };

template <class F>
void CheckFieldRule(const F& v, FieldRule rule, const ReadContext& c, const std::string& p) {
    if constexpr (std::is_arithmetic_v<F>) {
        if (rule == FieldRule::Positive && !(v > F(0))) c.Fail(p, fmt::format("must be greater than 0, got {}", v));
        if (rule == FieldRule::NonNegative && !(v >= F(0))) c.Fail(p, fmt::format("must be 0 or more, got {}", v));
    } else if constexpr (requires {
                             typename F::value_type;
                             F::length();
                         }) {
        for (glm::length_t i = 0; i < F::length(); ++i)
            CheckFieldRule(v[i], rule, c, PathIndex(p, static_cast<std::size_t>(i)));
    } else if constexpr (requires {
                             v.begin();
                             v.end();
                         }) {
        for (std::size_t i = 0; i < v.size(); ++i) CheckFieldRule(v[i], rule, c, PathIndex(p, i));
    } else {
        static_assert(sizeof(F) == 0, "a field rule applies to numbers, vectors of numbers and lists of them");
    }
}

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    /// Declares that the file key `name` sets `member` (of T or one of its bases).
    template <class F, class B>
    requires std::is_base_of_v<B, T> TypeBuilder& Field(const char* name, F B::*member) {
        F T::*m = member;
        _info.AddField({name, [m](const nlohmann::json& j, const ReadContext& c, const std::string& p) -> FieldSetter {
                            if constexpr (ReadByValue<F>)
                                return [m, v = FieldCodec<F>::Read(j, c, p)](void* o, const BuildScope&) {
                                    static_cast<T*>(o)->*m = v;
                                };
                            else
                                return [m, set = FieldCodec<F>::Compile(j, c, p)](void* o, const BuildScope& s) {
                                    set(static_cast<T*>(o)->*m, s);
                                };
                        }});
        return *this;
    }

    /// The same for a field whose value must also keep `rule`.
    template <class F, class B>
    requires(std::is_base_of_v<B, T>&& ReadByValue<F>) TypeBuilder& Field(const char* name, F B::*member,
                                                                          FieldRule rule) {
        F T::*m = member;
        _info.AddField(
            {name, [m, rule](const nlohmann::json& j, const ReadContext& c, const std::string& p) -> FieldSetter {
                 F v = FieldCodec<F>::Read(j, c, p);
                 CheckFieldRule(v, rule, c, p);
                 return [m, v = std::move(v)](void* o, const BuildScope&) { static_cast<T*>(o)->*m = v; };
             }});
        return *this;
    }

    /// Declares every field the base class B describes.
    template <class B>
    requires(std::is_base_of_v<B, T> && !std::is_same_v<B, T>) TypeBuilder& Inherit() {
        for (const FieldInfo& f : TypeInfoOf<B>().Fields())
            _info.AddField({f.name,
                            [compile = f.compile](const nlohmann::json& j, const ReadContext& c,
                                                  const std::string& p) -> FieldSetter {
                                return [set = compile(j, c, p)](void* o, const BuildScope& s) {
                                    set(static_cast<B*>(static_cast<T*>(o)), s);
                                };
                            }});
        return *this;
    }

private:
    TypeInfo& _info;
};

template <class S>
const TypeInfo& TypeInfoOf() {
    static const TypeInfo info = [] {
        std::string name = TypeDisplayName(typeid(S));
        if constexpr (std::is_base_of_v<Component, S>) {
            if (auto* t = detail::componentTypeOf<S>) name = t->name;
        } else if (auto* t = detail::dataAssetTypeOf<S>) {
            name = t->name;
        }
        TypeInfo i(std::move(name));
        if constexpr (Described<S>) {
            TypeBuilder<S> b(i);
            S::Describe(b);
        } else {
            static_assert(
                !requires { &S::Describe; },
                "Describe must take TypeBuilder<ThisType>&; declare base fields with t.Inherit<Base>()");
        }
        return i;
    }();
    return info;
}

}  // namespace platform

#define CANDY_REGISTRY_CAT2(a, b) a##b
#define CANDY_REGISTRY_CAT(a, b) CANDY_REGISTRY_CAT2(a, b)

/// Registers a component type under its class name, for scene and template files.
#define CANDY_COMPONENT(T)                                                                          \
    [[maybe_unused]] static const bool CANDY_REGISTRY_CAT(candyComponentRegistered_, __COUNTER__) = \
        ::platform::ComponentRegistry::Register<T>(#T);

/// Registers a data asset type under its class name, for files in `<assets>/data/`.
#define CANDY_DATA_ASSET(T)                                                                         \
    [[maybe_unused]] static const bool CANDY_REGISTRY_CAT(candyDataAssetRegistered_, __COUNTER__) = \
        ::platform::DataAssetTypes::Register<T>(#T);

/// Names the values of an enum for files, once in a .cpp:
///   CANDY_ENUM_NAMES(Mode, {"Slow", Mode::Slow}, {"Fast", Mode::Fast})
#define CANDY_ENUM_NAMES(E, ...)                                                                    \
    [[maybe_unused]] static const bool CANDY_REGISTRY_CAT(candyEnumNamesRegistered_, __COUNTER__) = \
        ::platform::RegisterEnumNames<E>({__VA_ARGS__});
