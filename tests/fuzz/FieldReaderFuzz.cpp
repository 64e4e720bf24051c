// Field readers and curves: every value of the input (the first ones found walking it) goes
// through every kind of field a file may set. The values read are applied to a component, and
// curves are evaluated.

#include "platform/content/ComponentRegistry.h"
#include "platform/content/FieldReader.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "tests/fuzz/FuzzProcess.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace field_reader_fuzz {

// Turns JSON values into setters and runs them on one live component. FuzzKinds registers its
// fields in Describe, the target compiles every collected value against each of them, and
// FuzzContext answers the references met on the way. All setters write to the same FuzzKinds, so a
// later value overwrites an earlier one and the checks after the loop see whatever was accepted
// last, or the default where nothing was.
enum class Named { Zero, One, Five = 5 };
CANDY_ENUM_NAMES(Named, {"Zero", Named::Zero}, {"One", Named::One}, {"Five", Named::Five})
enum class Unnamed : std::uint8_t { A, B };

struct FuzzAssetData {
    int value = 0;
    static void Describe(platform::TypeBuilder<FuzzAssetData>& t) { t.Field("value", &FuzzAssetData::value); }
};
CANDY_DATA_ASSET(FuzzAssetData)

struct FuzzPart {
    float weight = 1.0f;
    platform::Ref<platform::SceneObject> at;
    std::vector<std::int16_t> counts;
    static void Describe(platform::TypeBuilder<FuzzPart>& t) {
        t.Field("weight", &FuzzPart::weight).Field("at", &FuzzPart::at).Field("counts", &FuzzPart::counts);
    }
};

class FuzzKinds : public platform::Component {
public:
    bool _bool = false;
    int _int = 0;
    std::uint8_t _byte = 0;
    std::int64_t _long = 0;
    std::uint64_t _unsigned = 0;
    Named _named = Named::Zero;
    Unnamed _unnamed = Unnamed::A;
    float _float = 0.0f;
    double _double = 0.0;
    std::string _string;
    glm::vec2 _v2{0.0f};
    glm::vec3 _v3{0.0f};
    glm::vec4 _v4{0.0f};
    glm::quat _quat{1.0f, 0.0f, 0.0f, 0.0f};
    platform::AnimationCurve _curve;
    platform::Ref<platform::SceneObject> _object;
    platform::Ref<FuzzKinds> _component;
    const FuzzAssetData* _asset = nullptr;
    platform::TemplateRef _template;
    FuzzPart _part;
    std::vector<float> _floats;
    std::vector<Named> _nameds;
    std::vector<glm::vec3> _points;
    std::vector<platform::AnimationCurve> _curves;
    std::vector<platform::Ref<platform::SceneObject>> _objects;
    std::vector<FuzzPart> _parts;
    // Starts at 1 because the final check wants both parts above 0 even when no value of the input
    // was accepted; the default of 0 used by the other vectors would fail it.
    glm::vec2 _size{1.0f};
    std::vector<int> _amounts;

    // The target walks the fields registered here, so a member added to the class is not tried
    // until it is listed as well. The names are also the ones the errors and the whole-object
    // compile go by.
    static void Describe(platform::TypeBuilder<FuzzKinds>& t) {
        using platform::FieldRule;
        t.Field("_bool", &FuzzKinds::_bool)
            .Field("_int", &FuzzKinds::_int)
            .Field("_byte", &FuzzKinds::_byte)
            .Field("_long", &FuzzKinds::_long)
            .Field("_unsigned", &FuzzKinds::_unsigned)
            .Field("_named", &FuzzKinds::_named)
            .Field("_unnamed", &FuzzKinds::_unnamed)
            .Field("_float", &FuzzKinds::_float)
            .Field("_double", &FuzzKinds::_double)
            .Field("_string", &FuzzKinds::_string)
            .Field("_v2", &FuzzKinds::_v2)
            .Field("_v3", &FuzzKinds::_v3)
            .Field("_v4", &FuzzKinds::_v4)
            .Field("_quat", &FuzzKinds::_quat)
            .Field("_curve", &FuzzKinds::_curve)
            .Field("_object", &FuzzKinds::_object)
            .Field("_component", &FuzzKinds::_component)
            .Field("_asset", &FuzzKinds::_asset)
            .Field("_template", &FuzzKinds::_template)
            .Field("_part", &FuzzKinds::_part)
            .Field("_floats", &FuzzKinds::_floats)
            .Field("_nameds", &FuzzKinds::_nameds)
            .Field("_points", &FuzzKinds::_points)
            .Field("_curves", &FuzzKinds::_curves)
            .Field("_objects", &FuzzKinds::_objects)
            .Field("_parts", &FuzzKinds::_parts)
            .Field("_size", &FuzzKinds::_size, FieldRule::Positive)
            .Field("_amounts", &FuzzKinds::_amounts, FieldRule::NonNegative);
    }
};
CANDY_COMPONENT(FuzzKinds)

// A file declaring two ids: "holder" (the object) and "kinds" (its FuzzKinds).
class FuzzContext final : public platform::ReadContext {
public:
    FuzzContext() : ReadContext("fields.json") {
        _object = {false, 0, {platform::ComponentRegistry::TypeOf<FuzzKinds>()}, "object \"Holder\""};
        _component = {true, 0, {platform::ComponentRegistry::TypeOf<FuzzKinds>()}, "component FuzzKinds on \"Holder\""};
    }
    bool AllowsRefs() const override { return true; }
    // The result points into this context, which therefore has to outlive whatever uses it; an id
    // other than the two gives null.
    const platform::RefTarget* FindRef(std::string_view id) const override {
        return id == "holder" ? &_object : id == "kinds" ? &_component : nullptr;
    }

private:
    platform::RefTarget _object, _component;
};

void CheckCurve(const platform::AnimationCurve& curve) {
    const auto& keys = curve.Keys();
    // Written as i + 1 < size because size() - 1 would wrap around for a curve without keys.
    for (std::size_t i = 0; i + 1 < keys.size(); ++i)
        candyfuzz::Expect(keys[i].time <= keys[i + 1].time, "curve keys out of time order");
    if (keys.empty()) return;
    // Before the first key and after the last one the curve holds their values.
    candyfuzz::Expect(
        curve.Evaluate(keys.front().time - 1.0f) == keys.front().value || keys.front().time - 1.0f == keys.front().time,
        "a curve before its first key");
    // The second half covers times so large that adding 1 is lost in float rounding: 16777216 + 1
    // is again 16777216, so the point is not past the key and nothing is asked of its value.
    candyfuzz::Expect(
        curve.Evaluate(keys.back().time + 1.0f) == keys.back().value || keys.back().time + 1.0f == keys.back().time,
        "a curve after its last key");
    // The midpoints have no expected value; evaluating them only runs the code between keys.
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) curve.Evaluate((keys[i].time + keys[i + 1].time) * 0.5f);
}

}  // namespace field_reader_fuzz

CANDY_FUZZ_TARGET(FieldReader) {
    using namespace field_reader_fuzz;
    // Declared first, so it is destroyed last, after the world and its component are gone.
    candyfuzz::FreshProcess process;
    std::string fault;
    const auto parsed = platform::TryParseJson(input, fault);
    if (!parsed) return;

    // The first values found walking the input breadth first, the whole input included.
    std::vector<const nlohmann::json*> values;
    // The pointers lead into parsed, which stays unchanged and alive to the end of the body. For
    // [1,[2]] the order is the whole array, 1, [2], 2.
    std::deque<const nlohmann::json*> queue{&*parsed};
    // The limit bounds the work for one input: 12 values against 28 fields are at most 336 single
    // compiles.
    while (!queue.empty() && values.size() < 12) {
        const nlohmann::json* v = queue.front();
        queue.pop_front();
        values.push_back(v);
        // The JSON library iterates a number or string as one element, itself, so without this
        // test a lone 5 would queue itself until the list was full.
        if (v->is_structured())
            for (const auto& child : *v) queue.push_back(&child);
    }

    platform::World world;
    platform::SceneObject& holder = world.CreateObject("Holder");
    auto* kinds = holder.AddComponent<FuzzKinds>();
    platform::SceneObject* objects[] = {&holder};
    platform::Component* components[] = {kinds};
    // One object and one component, matching the two ids FuzzContext declares.
    const platform::BuildScope scope{objects, components};
    const FuzzContext ctx;
    const platform::TypeInfo& info = platform::TypeInfoOf<FuzzKinds>();
    for (const nlohmann::json* v : values) {
        for (const platform::FieldInfo& field : info.Fields()) {
            try {
                // Compiling gives a setter that is run at once. The catch sits inside the field
                // loop, so a value refused by one field still goes to the next.
                field.compile(*v, ctx, "fields." + field.name)(kinds, scope);
            } catch (const platform::AssetError&) {
            }
        }
        // A whole object of fields at once, as a component entry gives them.
        try {
            // Compile finishes before the first setter runs, so an object it refuses changes
            // nothing.
            for (const auto& set : info.Compile(*v, ctx, "fields")) set(kinds, scope);
        } catch (const platform::AssetError&) {
        }
    }
    CheckCurve(kinds->_curve);
    for (const auto& curve : kinds->_curves) CheckCurve(curve);
    for (float f : {kinds->_float, kinds->_part.weight, kinds->_v2.x, kinds->_v3.y, kinds->_v4.w})
        candyfuzz::Expect(std::isfinite(f), "a float field holds a number that is not finite");
    candyfuzz::Expect(kinds->_size.x > 0.0f && kinds->_size.y > 0.0f, "a positive field holds 0 or less");
    for (int a : kinds->_amounts) candyfuzz::Expect(a >= 0, "a non-negative field holds a negative number");
    const int named = static_cast<int>(kinds->_named);
    // The gap between 1 and 5 is what gives this check its use: a number such as 3 cast straight
    // to the enum would be caught here.
    candyfuzz::Expect(named == 0 || named == 1 || named == 5, "an enum field holds a value no name gives");
}
