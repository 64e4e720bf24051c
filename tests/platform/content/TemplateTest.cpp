/*
 * Builds SceneObject trees from JSON, taken from fixture files or from texts inside the tests, and
 * checks the resulting fields, references, life-cycle order and error messages. The small types
 * declared here cover the kinds of field a file can set: each lists its fields in Describe, and
 * components and data assets are also registered so that files can name them. Template::Parse
 * compiles a text and Assets::Template a file; both throw AssetError on a fault. Instantiate then
 * makes the objects and wires their references before any OnCreate runs. The asset root and the
 * event list are shared by the tests and are set afresh for each one.
 */
#include "platform/content/Assets.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace template_test {

namespace fs = std::filesystem;
using platform::AssetError;
using platform::Assets;
using platform::CaptureLog;
using platform::Component;
using platform::ComponentRegistry;
using platform::Ref;
using platform::SceneObject;
using platform::Template;
using platform::TemplateRef;
using platform::TypeBuilder;

// Life-cycle calls in the order they happened, one line each, written by TplLink and TplProbe.
// Tests compare the whole list or search it for a line.
std::vector<std::string> g_events;

// Null gives "-", so an empty reference can be written into an event line without a check at each
// place.
std::string NameOf(const SceneObject* o) { return o ? o->Name() : "-"; }
// The same for references. A component's Name() is the name of the object it sits on, so a link to
// the TplLink on Hand prints as "Hand".
template <class C>
std::string NameOf(const Ref<C>& r) {
    return r ? r->Name() : "-";
}

// The values are 0, 1 and 2 in this order. An expected error message quotes the numbers with the
// names, so a change of order would break it.
enum class Flavour { Plain, Mint, Cherry };
// These are the names a file may use, and errors list them in this order. A number has to match
// one of the registered values as well: 1 is read as Mint, while 7 is refused.
CANDY_ENUM_NAMES(Flavour, {"Plain", Flavour::Plain}, {"Mint", Flavour::Mint}, {"Cherry", Flavour::Cherry})
enum class Size : std::uint8_t { Small, Big };  // no names: integers only

// A data asset that can point to another of its own kind, so that two files can refer to each
// other, and that can also name a template to spawn.
struct TplResource {
    std::string label;
    int price = 0;
    // Refers to the shared asset that Assets::Get returns, not to a copy, so following it from
    // Sugar to Cocoa and on leads back to the same Sugar.
    const TplResource* upgrade = nullptr;
    TemplateRef spawn;
    static void Describe(TypeBuilder<TplResource>& t) {
        t.Field("label", &TplResource::label)
            .Field("price", &TplResource::price)
            .Field("upgrade", &TplResource::upgrade)
            .Field("spawn", &TplResource::spawn);
    }
};
CANDY_DATA_ASSET(TplResource)

struct TplConfig {
    // The fixture file sets 3.5, so a load that skipped the field would be seen.
    float gravity = 9.8f;
    static void Describe(TypeBuilder<TplConfig>& t) { t.Field("gravity", &TplConfig::gravity); }
};
CANDY_DATA_ASSET(TplConfig)

struct TplUnused {};  // registered, but no file has one
CANDY_DATA_ASSET(TplUnused)

struct TplStage {
    // A plain struct used as a field's type and as a list element. It has a Describe but is not
    // registered, because a file reaches it through the field that holds it and never by a type
    // name.
    float seconds = 1.0f;
    Ref<SceneObject> at;
    // Not empty by default, to show that a list in a file replaces the old content: [7] gives {7},
    // not {9, 7}. When the key is left out, {9} stays.
    std::vector<int> counts{9};
    static void Describe(TypeBuilder<TplStage>& t) {
        t.Field("seconds", &TplStage::seconds).Field("at", &TplStage::at).Field("counts", &TplStage::counts);
    }
};

class TplLink : public Component {
public:
    // Refers to a component of its own type, so links can form a chain within one tree.
    Ref<TplLink> _next;
    Ref<SceneObject> _anchor;
    static void Describe(TypeBuilder<TplLink>& t) {
        t.Field("_next", &TplLink::_next).Field("_anchor", &TplLink::_anchor);
    }

protected:
    void OnCreate() override {
        // Both references are read at the moment of creation, so a "-" in the event means that the
        // field was still empty then.
        g_events.push_back("create " + Name() + " next=" + NameOf(_next) + " anchor=" + NameOf(_anchor.Get()));
    }
};
CANDY_COMPONENT(TplLink)

class TplProbe : public Component {
public:
    // Between them the three references cover a component of another type, one of the same type
    // and a whole object.
    Ref<TplLink> _link;
    Ref<TplProbe> _peer;
    Ref<SceneObject> _target;
    static void Describe(TypeBuilder<TplProbe>& t) {
        t.Field("_link", &TplProbe::_link).Field("_peer", &TplProbe::_peer).Field("_target", &TplProbe::_target);
    }

protected:
    // Reads through the reference too: the linked component must have its own fields set already.
    void OnCreate() override {
        g_events.push_back("create " + Name() + " link=" + NameOf(_link) +
                           " link.next=" + (_link ? NameOf(_link->_next) : "-"));
    }
    // Recorded apart from creation, because a disabled component gets OnCreate without being
    // activated.
    void OnActivate() override { g_events.push_back("activate " + Name()); }
};
CANDY_COMPONENT(TplProbe)

class TplKinds : public Component {
public:
    // The starting values are chosen to differ from what the fixture file sets, so a field that is
    // skipped shows up. Those that are not zero or empty, such as 7, 90 and "keep", also show that
    // a key left out does not reset its member.
    bool _flag = false;
    int _count = 7;
    // Eight bits wide, so 200 fits but 300 must be refused; a plain cast would wrap it to 44.
    std::uint8_t _small = 0;
    Flavour _flavour = Flavour::Mint;
    Flavour _flavourByNumber = Flavour::Plain;
    Size _size = Size::Small;
    float _speed = 90.0f;
    double _precise = 0.0;
    std::string _label = "default";
    glm::vec2 _v2{0.0f};
    glm::vec3 _v3{9.0f};
    glm::vec4 _v4{0.0f};
    // glm takes w first, so this is the identity. Files give Euler angles in degrees instead: [0,
    // 90, 0] is a quarter turn about y.
    glm::quat _turn{1.0f, 0.0f, 0.0f, 0.0f};
    Ref<SceneObject> _target;
    Ref<TplLink> _link;
    // Accepts a component of any type; in the fixture it ends up at the same TplLink as _link.
    Ref<Component> _any;
    const TplResource* _resource = nullptr;
    TemplateRef _spawn;
    TplStage _stage;
    std::vector<float> _weights;
    std::vector<std::string> _names{"keep"};
    platform::AnimationCurve _curve;
    std::vector<Flavour> _flavours;
    std::vector<glm::vec3> _path;
    std::vector<Ref<SceneObject>> _points;
    std::vector<Ref<TplLink>> _links;
    std::vector<const TplResource*> _resources;
    std::vector<TemplateRef> _spawns;
    std::vector<TplStage> _stages;

    // The strings are the keys used in files and come back in error paths such as
    // components[0].fields._speed. A member that is not added here cannot be set from a file.
    static void Describe(TypeBuilder<TplKinds>& t) {
        t.Field("_flag", &TplKinds::_flag)
            .Field("_count", &TplKinds::_count)
            .Field("_small", &TplKinds::_small)
            .Field("_flavour", &TplKinds::_flavour)
            .Field("_flavourByNumber", &TplKinds::_flavourByNumber)
            .Field("_size", &TplKinds::_size)
            .Field("_speed", &TplKinds::_speed)
            .Field("_precise", &TplKinds::_precise)
            .Field("_label", &TplKinds::_label)
            .Field("_v2", &TplKinds::_v2)
            .Field("_v3", &TplKinds::_v3)
            .Field("_v4", &TplKinds::_v4)
            .Field("_turn", &TplKinds::_turn)
            .Field("_target", &TplKinds::_target)
            .Field("_link", &TplKinds::_link)
            .Field("_any", &TplKinds::_any)
            .Field("_resource", &TplKinds::_resource)
            .Field("_spawn", &TplKinds::_spawn)
            .Field("_stage", &TplKinds::_stage)
            .Field("_weights", &TplKinds::_weights)
            .Field("_names", &TplKinds::_names)
            .Field("_curve", &TplKinds::_curve)
            .Field("_flavours", &TplKinds::_flavours)
            .Field("_path", &TplKinds::_path)
            .Field("_points", &TplKinds::_points)
            .Field("_links", &TplKinds::_links)
            .Field("_resources", &TplKinds::_resources)
            .Field("_spawns", &TplKinds::_spawns)
            .Field("_stages", &TplKinds::_stages);
    }
};
CANDY_COMPONENT(TplKinds)

// Fields that declare what their numbers must be.
class TplSized : public Component {
public:
    glm::vec2 _size{1.0f};
    float _scale = 1.0f;
    std::vector<int> _counts;
    static void Describe(TypeBuilder<TplSized>& t) {
        using platform::FieldRule;
        // A rule applies to each number in the value, not to the value as a whole: [2, 0] fails at
        // _size[1] and [0, 3, -1] at _counts[2]. Positive refuses 0, NonNegative lets it through.
        t.Field("_size", &TplSized::_size, FieldRule::Positive)
            .Field("_scale", &TplSized::_scale, FieldRule::Positive)
            .Field("_counts", &TplSized::_counts, FieldRule::NonNegative);
    }
};
CANDY_COMPONENT(TplSized)

class TplDerivedLink : public TplLink {
public:
    int _extra = 0;
    static void Describe(TypeBuilder<TplDerivedLink>& t) {
        // Takes over the fields of TplLink. Without this a file could set _extra, but _anchor
        // would be an unknown field on this type.
        t.Inherit<TplLink>().Field("_extra", &TplDerivedLink::_extra);
    }
};
CANDY_COMPONENT(TplDerivedLink)

}  // namespace template_test

namespace tpltest {
// Registered with its qualified name, yet files find it as "Spaced". It also shows that a
// component with no fields needs no Describe of its own.
class Spaced : public platform::Component {};
}  // namespace tpltest
CANDY_COMPONENT(tpltest::Spaced)

namespace template_test {

class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("candy-templates") {}
};

class TemplateTest : public ::testing::Test {
protected:
    // The old root has to be saved before it is replaced. Relative names such as
    // "templates/Rig.json" are then looked up in the fixture folder.
    void SetUp() override {
        _previousRoot = Assets::Root();
        Assets::SetRoot(CANDY_TEST_FIXTURES);
        g_events.clear();
    }
    // Restores the saved root, whatever the test has set since; one test below moves the root to a
    // temporary folder.
    void TearDown() override { Assets::SetRoot(_previousRoot); }

    platform::World world;

private:
    fs::path _previousRoot;
};

TEST_F(TemplateTest, FieldsOfEveryKindReadBack) {
    SceneObject& root = Assets::Template("templates/Kinds.json").Instantiate();
    // Two components of one type on the same object are both kept, in the order of the file. The
    // first has its fields set and the second has none.
    auto kinds = root.GetComponents<TplKinds>();
    ASSERT_EQ(kinds.size(), 2u);
    SceneObject* arm = root.Find("Arm");
    SceneObject* hand = root.Find("Arm/Hand");
    // The lines below read through both pointers, so a missing object has to end the test here.
    ASSERT_TRUE(arm && hand);
    const auto* armLink = arm->GetComponent<TplLink>();
    const auto* handLink = hand->GetComponent<TplLink>();
    const auto* sugar = Assets::Get<TplResource>("Sugar");
    const auto* cocoa = Assets::Get<TplResource>("Cocoa");
    ASSERT_TRUE(sugar && cocoa);

    const TplKinds& k = *kinds[0];
    EXPECT_STREQ(k.TypeName(), "TplKinds");
    EXPECT_TRUE(k._flag);
    EXPECT_EQ(k._count, -42);
    EXPECT_EQ(k._small, 200);
    EXPECT_EQ(k._flavour, Flavour::Cherry);
    EXPECT_EQ(k._flavourByNumber, Flavour::Mint);
    EXPECT_EQ(k._size, Size::Big);
    EXPECT_EQ(k._speed, 12.5f);
    EXPECT_EQ(k._precise, 0.1);  // read as a double, not through a float
    EXPECT_EQ(k._label, "hello");
    EXPECT_EQ(k._v2, glm::vec2(1, 2));
    EXPECT_EQ(k._v3, glm::vec3(1, 2, 3));
    EXPECT_EQ(k._v4, glm::vec4(1, 2, 3, 4));
    const glm::vec3 forward = k._turn * glm::vec3(0, 0, 1);  // [0, 90, 0]: yaw a quarter turn to +x
    // The sine and cosine of a quarter turn are not exact in floats, hence the small tolerance.
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-5f);
    EXPECT_EQ(k._target.Get(), arm);
    EXPECT_EQ(k._link.Get(), handLink);  // an object id, read as that object's TplLink
    EXPECT_EQ(k._any.Get(), handLink);
    EXPECT_EQ(k._resource, sugar);
    EXPECT_EQ(k._spawn.Path(), "templates/Spawned.json");
    EXPECT_EQ(k._stage.seconds, 2.5f);
    EXPECT_EQ(k._stage.at.Get(), hand);
    EXPECT_EQ(k._stage.counts, std::vector<int>{7});
    EXPECT_EQ(k._weights, (std::vector<float>{0.5f, 1.5f}));
    EXPECT_EQ(k._names, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(k._curve.Keys().size(), 2u);
    EXPECT_EQ(k._curve.Keys()[1].value, 3.0f);
    EXPECT_EQ(k._curve.Keys()[1].inTangent, 0.5f);
    EXPECT_EQ(k._curve.Evaluate(0.0f), 1.0f);
    EXPECT_EQ(k._flavours, (std::vector<Flavour>{Flavour::Mint, Flavour::Plain}));
    EXPECT_EQ(k._path, (std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 0}}));
    // A null inside a list keeps its place: there are three entries and the middle one is empty.
    // The last one shows that a reference may also lead back to the root.
    ASSERT_EQ(k._points.size(), 3u);
    EXPECT_EQ(k._points[0].Get(), arm);
    EXPECT_FALSE(k._points[1]);
    EXPECT_EQ(k._points[2].Get(), &root);
    ASSERT_EQ(k._links.size(), 2u);
    EXPECT_EQ(k._links[0].Get(), handLink);
    EXPECT_EQ(k._links[1].Get(), armLink);
    // Null is allowed among asset pointers too and stays in the list as an element.
    EXPECT_EQ(k._resources, (std::vector<const TplResource*>{cocoa, nullptr}));
    ASSERT_EQ(k._spawns.size(), 2u);
    EXPECT_FALSE(k._spawns[0].IsSet());
    EXPECT_EQ(k._spawns[1].Path(), "templates/Spawned.json");
    // List elements are structs: what an element leaves out keeps the struct's default.
    ASSERT_EQ(k._stages.size(), 2u);
    EXPECT_EQ(k._stages[0].at.Get(), arm);  // a component id, read as that component's object
    EXPECT_EQ(k._stages[0].seconds, 1.0f);
    EXPECT_EQ(k._stages[0].counts, std::vector<int>{9});
    EXPECT_EQ(k._stages[1].seconds, 4.0f);
    EXPECT_EQ(k._stages[1].counts, (std::vector<int>{1, 2}));
    EXPECT_FALSE(k._stages[1].at);

    // The second one sets no fields: every default stays.
    const TplKinds& d = *kinds[1];
    EXPECT_EQ(d._count, 7);
    EXPECT_EQ(d._flavour, Flavour::Mint);
    EXPECT_EQ(d._speed, 90.0f);
    EXPECT_EQ(d._label, "default");
    EXPECT_EQ(d._v3, glm::vec3(9.0f));
    EXPECT_EQ(d._names, std::vector<std::string>{"keep"});
    EXPECT_FALSE(d._target);
    EXPECT_EQ(d._resource, nullptr);
    EXPECT_FALSE(d._spawn.IsSet());
}

TEST_F(TemplateTest, RegistryNamesTypesAndInheritsFields) {
    auto link = ComponentRegistry::Create("TplLink");
    ASSERT_NE(link, nullptr);
    EXPECT_NE(dynamic_cast<TplLink*>(link.get()), nullptr);
    EXPECT_STREQ(link->TypeName(), "TplLink");
    // An unknown name gives null here, while the same name in a template is an error that names
    // the place in the file.
    EXPECT_EQ(ComponentRegistry::Create("NoSuchComponent"), nullptr);
    EXPECT_NE(ComponentRegistry::Find("Spaced"), nullptr) << "namespaces are not part of the name";
    EXPECT_EQ(ComponentRegistry::NameOf<TplProbe>(), "TplProbe");

    // The id "d" belongs to the object and serves both references. _anchor takes the object
    // itself, while _link wants a TplLink and so gets the one found on that object, here of the
    // derived type.
    auto t = Template::Parse(R"({"name": "D", "id": "d", "components": [
        {"type": "TplDerivedLink", "fields": {"_extra": 3, "_anchor": {"ref": "d"}}},
        {"type": "TplProbe", "fields": {"_link": {"ref": "d"}}}]})",
                             "inline.json");
    SceneObject& d = t->Instantiate();
    auto* derived = d.GetComponent<TplDerivedLink>();
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(derived->_extra, 3);
    EXPECT_EQ(derived->_anchor.Get(), &d);
    EXPECT_EQ(d.GetComponent<TplProbe>()->_link.Get(), derived) << "a Ref<Base> accepts a derived component";
}

TEST_F(TemplateTest, ObjectPropertiesAndPlacement) {
    const Template& rig = Assets::Template("templates/Rig.json");
    // Both spellings lead to one file, so the path must be normalised before the lookup. Comparing
    // addresses shows that no second Template was made.
    EXPECT_EQ(&rig, &Assets::Template("templates/../templates/Rig.json")) << "compiled once per file";
    EXPECT_EQ(rig.Name(), "Rig");
    // The root counts as well: Rig, Arm, Hand, Hidden and Off.
    EXPECT_EQ(rig.Tree().ObjectCount(), 5u);

    SceneObject& root = rig.Instantiate();
    EXPECT_EQ(root.Name(), "Rig");
    EXPECT_EQ(root.Tag(), "Player");
    EXPECT_EQ(root.Layer(), 3);
    const auto& t = root.GetTransform();
    EXPECT_EQ(t.LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(t.LocalScale(), glm::vec3(2));
    // The angle is stored as a quaternion and turned back into degrees, which costs a little
    // precision.
    EXPECT_NEAR(t.LocalEulerAngles().y, 90.0f, 1e-3f);
    ASSERT_EQ(t.ChildCount(), 3);
    EXPECT_EQ(t.GetChild(0)->Object().Name(), "Arm");
    EXPECT_EQ(t.GetChild(1)->Object().Name(), "Hidden");
    EXPECT_EQ(t.GetChild(2)->Object().Name(), "Off");
    EXPECT_EQ(root.Find("Arm")->GetTransform().LocalPosition(), glm::vec3(0, 1, 0));
    EXPECT_EQ(root.Find("Arm")->Tag(), "Untagged");
    // There are two separate switches: Hidden is an inactive object, while Off is an active object
    // whose probe is disabled.
    EXPECT_FALSE(root.Find("Hidden")->ActiveSelf());
    EXPECT_TRUE(root.Find("Arm/Hand")->ActiveInHierarchy());
    EXPECT_FALSE(root.Find("Off")->GetComponent<TplProbe>()->Enabled());

    // World placement under a moved parent.
    SceneObject& holder = world.CreateObject("Holder");
    holder.GetTransform().SetPosition({10, 0, 0});
    const glm::quat facing = platform::Transform::EulerToQuat({0, 180, 0});
    // The position is meant in world space. With the holder at x = 10, the placed root needs a
    // local x of -10 to stand at 0, so adding the parent's offset by mistake would give 10.
    SceneObject& placed = rig.Instantiate({0, 0, 5}, facing, &holder.GetTransform());
    EXPECT_EQ(placed.GetTransform().Parent(), &holder.GetTransform());
    const glm::vec3 p = placed.GetTransform().Position();
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.z, 5.0f, 1e-4f);
    EXPECT_NEAR(placed.GetTransform().EulerAngles().y, 180.0f, 1e-3f);
}

TEST_F(TemplateTest, ReferencesResolveWithinEachInstance) {
    const Template& rig = Assets::Template("templates/Rig.json");
    // Both instances come from the same ids. If a reference were resolved once for the template
    // and not for each instance, the second tree would point into the first.
    SceneObject& a = rig.Instantiate();
    SceneObject& b = rig.Instantiate();
    ASSERT_NE(a.Find("Arm"), b.Find("Arm"));
    for (SceneObject* root : {&a, &b}) {
        SCOPED_TRACE(root == &a ? "first" : "second");
        auto* armLink = root->Find("Arm")->GetComponent<TplLink>();
        auto* handLink = root->Find("Arm/Hand")->GetComponent<TplLink>();
        EXPECT_EQ(root->GetComponent<TplProbe>()->_link.Get(), handLink);
        EXPECT_EQ(handLink->_next.Get(), armLink);
        EXPECT_EQ(handLink->_anchor.Get(), root->Find("Arm"));
        EXPECT_EQ(armLink->_anchor.Get(), root);
    }
    // References are weak: destroying a target empties them.
    auto* probe = a.GetComponent<TplProbe>();
    // Destroying Arm takes its child Hand along. The probe's link points to the TplLink on Hand,
    // so it empties although Hand itself was not named.
    world.DestroyNow(*a.Find("Arm"));
    EXPECT_FALSE(probe->_link);
}

TEST_F(TemplateTest, WiringIsCompleteBeforeLifecycle) {
    const Template& rig = Assets::Template("templates/Rig.json");
    // Building and bringing to life are called as two steps here, so that the state in between can
    // be checked: the whole tree exists but no component has been told.
    SceneObject& root = rig.Build(world, nullptr, nullptr);
    EXPECT_TRUE(g_events.empty()) << "no lifecycle call before EndBuild";
    world.EndBuild(root);
    // Tree order; the inactive object waits; the disabled component is created, not activated.
    EXPECT_EQ(g_events, (std::vector<std::string>{
                            "create Rig link=Hand link.next=Arm",
                            "activate Rig",
                            "create Arm next=- anchor=Rig",
                            "create Hand next=Arm anchor=Arm",
                            "create Off link=- link.next=-",
                        }));
}

TEST_F(TemplateTest, NestedTemplateInstances) {
    SceneObject& outer = Assets::Template("templates/Outer.json").Instantiate();
    SceneObject* inner = outer.Find("InnerRig");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetTransform().LocalPosition(), glm::vec3(5, 0, 0));  // the entry's override
    EXPECT_EQ(inner->Layer(), 7);
    EXPECT_EQ(inner->Tag(), "Player");  // the nested template's own value
    // Comes from Rig.json: a property that the outer entry does not set keeps the nested
    // template's value.
    EXPECT_EQ(inner->GetTransform().LocalScale(), glm::vec3(2));
    ASSERT_NE(outer.Find("Spawned"), nullptr);

    // References in the outer file can reach the root of the nested instance: _target gets the
    // object and _peer the probe on it.
    auto* probe = outer.GetComponent<TplProbe>();
    EXPECT_EQ(probe->_peer.Get(), inner->GetComponent<TplProbe>());
    EXPECT_EQ(probe->_target.Get(), inner);
    // References that the nested file makes itself still resolve among the objects of this
    // instance.
    EXPECT_EQ(inner->Find("Arm/Hand")->GetComponent<TplLink>()->_next.Get(),
              inner->Find("Arm")->GetComponent<TplLink>());
    // The nested instance is brought to life with its parent, after all of it is wired.
    EXPECT_EQ(g_events.front(), "create Outer link=- link.next=-");
    // Only the presence of the line matters here, not its position. It says InnerRig and not Rig,
    // so the entry's name was in place before OnCreate.
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "create InnerRig link=Hand link.next=Arm"), g_events.end());
}

TEST_F(TemplateTest, NestedInstanceSetsFieldsOfItsRootBeforeItsCreation) {
    // For a nested entry, components do not add anything: they set fields on the component that
    // the template's root already has. A refers to "b", whose entry comes later in the file, so
    // the order of the entries must not matter.
    auto outer = Template::Parse(R"({"name": "Outer", "id": "outer", "children": [
        {"template": "templates/Rig.json", "id": "a", "name": "A",
         "components": [{"type": "TplProbe", "fields": {"_target": {"ref": "outer"}, "_peer": {"ref": "b"}}}]},
        {"template": "templates/Rig.json", "id": "b", "name": "B"}]})",
                                 "case.json");
    // Cleared so that the search at the end finds only what this Instantiate caused.
    g_events.clear();
    SceneObject& root = outer->Instantiate();
    auto* a = root.Find("A")->GetComponent<TplProbe>();
    auto* b = root.Find("B")->GetComponent<TplProbe>();
    EXPECT_EQ(a->_target.Get(), &root);  // references resolve in the file that sets them
    EXPECT_EQ(a->_peer.Get(), b);
    EXPECT_EQ(a->_link.Get(), root.Find("A/Arm/Hand")->GetComponent<TplLink>());  // the template's own value
    EXPECT_EQ(b->_target.Get(), nullptr);  // the other instance keeps the template's
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "create A link=Hand link.next=Arm"), g_events.end());
}

TEST_F(TemplateTest, DataAssetsLoadOnceByNameOrType) {
    const TplResource* sugar = Assets::Get<TplResource>("Sugar");
    ASSERT_NE(sugar, nullptr);
    // The same address again, so the second request did not load a new copy.
    EXPECT_EQ(Assets::Get<TplResource>("Sugar"), sugar);
    EXPECT_EQ(sugar->label, "Sugar");
    EXPECT_EQ(sugar->price, 2);
    // Two assets that point at each other.
    ASSERT_NE(sugar->upgrade, nullptr);
    EXPECT_EQ(sugar->upgrade->label, "Cocoa");
    // Sugar leads to Cocoa and Cocoa back to the very same Sugar. A loader that simply followed
    // each reference and loaded again would never finish with such a pair.
    EXPECT_EQ(sugar->upgrade->upgrade, sugar);
    SceneObject* spawned = sugar->upgrade->spawn.Instantiate();
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->Name(), "Spawned");

    const TplConfig* config = Assets::FindByType<TplConfig>();  // data/nested/Config.json, named by its file
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->gravity, 3.5f);
    EXPECT_EQ(Assets::Get<TplConfig>("Config"), config);

    // Starts after the successful lookups. The three failing ones return null and log their
    // reason; they do not throw.
    CaptureLog log;
    EXPECT_EQ(Assets::Get<TplResource>("Salt"), nullptr);
    EXPECT_EQ(Assets::Get<TplConfig>("Sugar"), nullptr) << "the name belongs to another type";
    EXPECT_EQ(Assets::FindByType<TplUnused>(), nullptr);
    EXPECT_TRUE(log.Contains("no TplResource data asset named \"Salt\"")) << log.Lines().size();
    EXPECT_TRUE(log.Contains("no TplConfig data asset named \"Sugar\""));
    EXPECT_TRUE(log.Contains("no TplUnused data asset in"));
}

TEST_F(TemplateTest, BrokenDataAssetsAreNamed) {
    TempDir dir;
    // Each of the first three files has one fault of its own. The Twin pair shares a name, which a
    // file without "name" takes from its file name, and the two Cfg files share a type of which
    // FindByType wants just one.
    dir.Write("data/Bad.json", R"({"type": "TplResource", "name": "Bad", "fields": {"price": "cheap"}})");
    dir.Write("data/Broken.json", R"({"type": )");
    dir.Write("data/Stray.json", R"({"type": "TplNothing"})");
    dir.Write("data/a/Twin.json", R"({"type": "TplResource"})");
    dir.Write("data/b/Twin.json", R"({"type": "TplResource", "fields": {"price": 1}})");
    dir.Write("data/Cfg1.json", R"({"type": "TplConfig", "fields": {"gravity": 1}})");
    dir.Write("data/Cfg2.json", R"({"type": "TplConfig", "fields": {"gravity": 2}})");
    // The files must be written before the first lookup, because that is when the data folder
    // under the new root is read.
    Assets::SetRoot(dir.Path());

    CaptureLog log;
    // An asset with a bad field is not handed out half filled; the lookup gives null.
    EXPECT_EQ(Assets::Get<TplResource>("Bad"), nullptr);
    const TplResource* twin = Assets::Get<TplResource>("Twin");
    ASSERT_NE(twin, nullptr);
    // a/Twin.json sets no price and keeps 0, while b/Twin.json has 1, so the value tells which
    // file was used.
    EXPECT_EQ(twin->price, 0) << "the first file by path wins";
    // With two candidates the search still gives an asset, the first by path, and logs the choice.
    // Gravity 1 identifies Cfg1.json.
    const TplConfig* config = Assets::FindByType<TplConfig>();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->gravity, 1.0f);

    const std::string data = (dir.Path() / "data").generic_string();
    // Broken and Stray are never asked for and still have to be reported. Each message must appear
    // exactly once, although several lookups were made.
    for (const auto& expected : {
             data + "/Bad.json: fields.price: expected an integer, got string",
             data + "/Broken.json: malformed JSON: ",
             data + "/Stray.json: type: unknown data asset type \"TplNothing\"",
             data + "/b/Twin.json: name: TplResource \"Twin\" is already defined by " + data + "/a/Twin.json",
             "2 TplConfig data assets (" + data + "/Cfg1.json, " + data + "/Cfg2.json); using the first",
         })
        EXPECT_EQ(log.CountContaining(expected), 1) << expected;
}

// One faulty text with the parts its message must contain. The parts are searched for separately,
// so a case can leave out what lies between them, such as a long path.
struct ErrorCase {
    const char* name;
    const char* json;
    std::vector<std::string> expected;  // parts of the message
};

// All these faults must come from Parse itself, before any instance is made: types, ids, nested
// templates and data assets are resolved while the text is compiled. The path in a message leads
// to the faulty value with indices from 0, so children[1].components[0].type is the type of the
// second child's first component.
TEST_F(TemplateTest, ErrorsNameTheFileThePathAndTheFault) {
    const std::string fixtures = fs::path(CANDY_TEST_FIXTURES).lexically_normal().generic_string();
    // Numbers can fail at two stages. 1e999 exceeds the largest double, so the JSON reader refuses
    // it with line and column, while 1e300 is a valid double too large for a float and is refused
    // by the field, with its path. References are checked against the type of the field: for a
    // Ref<TplLink> an object must have such a component, and a component id must name one.
    const std::vector<ErrorCase> cases = {
        {"unknown component type",
         R"({"name": "A", "children": [{"name": "B"}, {"name": "C", "components": [{"type": "TplLnk"}]}]})",
         {"case.json: children[1].components[0].type: unknown component type \"TplLnk\""}},
        {"unknown field",
         R"({"name": "A", "components": [{"type": "TplKinds", "fields": {"_sped": 1}}]})",
         {"case.json: components[0].fields._sped: TplKinds has no field \"_sped\""}},
        {"string for a float",
         R"({"name": "A", "components": [{"type": "TplKinds", "fields": {"_speed": "fast"}}]})",
         {"components[0].fields._speed: expected a number, got string"}},
        {"fraction for an int",
         R"({"name": "A", "components": [{"type": "TplKinds", "fields": {"_count": 1.5}}]})",
         {"fields._count: expected an integer, got number"}},
        {"int out of range",
         R"({"name": "A", "components": [{"type": "TplKinds", "fields": {"_small": 300}}]})",
         {"fields._small: 300 is out of range"}},
        {"short vector",
         R"({"name": "A", "components": [{"type": "TplKinds", "fields": {"_v3": [1, 2]}}]})",
         {"fields._v3: expected an array of 3 numbers, got 2 elements"}},
        {"list element",
         R"({"name": "A", "components": [{"type": "TplKinds", "fields": {"_names": ["a", 3]}}]})",
         {"fields._names[1]: expected a string, got integer"}},
        {"curve key",
         R"({"name": "A", "components": [{"type": "TplKinds", "fields": {"_curve": [[0, 1], [1]]}}]})",
         {"fields._curve[1]: expected a curve key [time, value] or [time, value, inTangent, outTangent]"}},
        {"struct field",
         R"({"name": "A", "components": [{"type": "TplKinds", "fields": {"_stages": [{}, {"secs": 1}]}}]})",
         {"fields._stages[1].secs: TplStage has no field \"secs\""}},
        {"unknown enum name",
         R"({"name": "A", "components": [{"type": "TplKinds", "fields": {"_flavour": "Lemon"}}]})",
         {"fields._flavour: \"Lemon\" is not a Flavour (one of: Plain, Mint, Cherry)"}},
        {"enum without names",
         R"({"name": "A", "components": [{"type": "TplKinds", "fields": {"_size": "Big"}}]})",
         {"fields._size: Size has no names registered"}},
        {"unknown id",
         R"({"name": "A", "components": [{"type": "TplKinds", "fields": {"_target": {"ref": "nobody"}}}]})",
         {"fields._target.ref: no object or component has the id \"nobody\""}},
        {"bare string for a reference",
         R"({"name": "A", "components": [{"type": "TplKinds", "fields": {"_target": "arm"}}]})",
         {"fields._target: expected {\"ref\": ...} or null, got string"}},
        {"object without the component",
         R"({"name": "A", "id": "a", "components": [{"type": "TplKinds", "fields": {"_link": {"ref": "a"}}}]})",
         {"fields._link.ref: object \"A\" has no component TplLink"}},
        {"component of another type",
         R"({"name": "A", "components": [{"type": "TplKinds", "id": "k", "fields": {"_link": {"ref": "k"}}}]})",
         {"fields._link.ref: component TplKinds on \"A\" is not a TplLink"}},
        {"missing data asset",
         R"({"name": "A", "components": [{"type": "TplKinds", "fields": {"_resource": {"asset": "Salt"}}}]})",
         {"fields._resource.asset: no TplResource data asset named \"Salt\" in " + fixtures + "/data"}},
        {"missing nested template",
         R"({"name": "A", "children": [{"name": "B"}, {"template": "templates/Nope.json"}]})",
         {"case.json: children[1].template: " + fixtures + "/templates/Nope.json: no such file"}},
        {"template naming a folder",
         R"({"name": "A", "children": [{"template": "templates"}]})",
         {"case.json: children[0].template: " + fixtures + "/templates: is not a file"}},
        {"nested root without the component",
         R"({"name": "A", "children": [{"template": "templates/Rig.json", "components": [{"type": "TplLink"}]}]})",
         {"children[0].components[0].type: the root of ", "Rig.json has no TplLink component"}},
        {"nested root component set twice",
         R"({"name": "A", "children": [{"template": "templates/Rig.json",
             "components": [{"type": "TplProbe"}, {"type": "TplProbe"}]}]})",
         {"children[0].components[1].type: TplProbe is set twice"}},
        {"nested root field unknown",
         R"({"name": "A", "children": [{"template": "templates/Rig.json",
             "components": [{"type": "TplProbe", "fields": {"_lnk": null}}]}]})",
         {"children[0].components[0].fields._lnk: TplProbe has no field \"_lnk\""}},
        {"template inside itself",
         R"({"name": "A", "children": [{"template": "templates/Loop.json"}]})",
         {"children[0].template: " + fixtures + "/templates/Loop.json: children[0].template: ",
          "Loop.json: the template contains an instance of itself"}},
        {"malformed JSON", "{\"name\": \"A\",\n ]", {"case.json: malformed JSON: ", "line 2"}},
        {"missing name", R"({"components": []})", {"case.json: missing \"name\""}},
        {"misspelt key",
         R"({"name": "A", "children": [{"name": "B", "positon": [0, 0, 0]}]})",
         {"case.json: children[0].positon: unknown key"}},
        {"wrong property type",
         R"({"name": "A", "active": "yes"})",
         {"case.json: active: expected true or false, got string"}},
        {"duplicate id",
         R"({"name": "A", "id": "x", "children": [{"name": "B", "id": "x"}]})",
         {"children[0].id: the id \"x\" is already used at id"}},
        {"fields not an object",
         R"({"name": "A", "components": [{"type": "TplKinds", "fields": [1]}]})",
         {"components[0].fields: expected an object, got array"}},
        {"number too large for a double",
         "{\"name\": \"A\",\n \"position\": [1e999, 0, 0]}",
         {"case.json: malformed JSON: number overflow at line 2, column 15: 1e999 is too large for a double"}},
        {"float overflow",
         R"({"name": "A", "components": [{"type": "TplKinds", "fields": {"_speed": 1e300}}]})",
         {"case.json: components[0].fields._speed: 1e+300 is out of range for float"}},
        {"vector overflow",
         R"({"name": "A", "position": [0, -1e39, 0]})",
         {"case.json: position[1]: -1e+39 is out of range for float"}},
        {"curve key overflow",
         R"({"name": "A", "components": [{"type": "TplKinds", "fields": {"_curve": [[0, 1e39]]}}]})",
         {"fields._curve[0][1]: 1e+39 is out of range for float"}},
        {"enum value naming nothing",
         R"({"name": "A", "components": [{"type": "TplKinds", "fields": {"_flavour": 7}}]})",
         {"fields._flavour: 7 names no Flavour (one of: Plain = 0, Mint = 1, Cherry = 2)"}},
        {"enum value in a list",
         R"({"name": "A", "components": [{"type": "TplKinds", "fields": {"_flavours": [2, -1]}}]})",
         {"fields._flavours[1]: -1 names no Flavour"}},
        {"size of zero",
         R"({"name": "A", "components": [{"type": "TplSized", "fields": {"_size": [2, 0]}}]})",
         {"fields._size[1]: must be greater than 0, got 0"}},
        {"negative scale",
         R"({"name": "A", "components": [{"type": "TplSized", "fields": {"_scale": -0.5}}]})",
         {"fields._scale: must be greater than 0, got -0.5"}},
        {"negative count",
         R"({"name": "A", "components": [{"type": "TplSized", "fields": {"_counts": [0, 3, -1]}}]})",
         {"fields._counts[2]: must be 0 or more, got -1"}},
    };
    for (const ErrorCase& c : cases) {
        // Adds the case's name to a failure, which otherwise would not tell which of the many
        // texts was at fault.
        SCOPED_TRACE(c.name);
        try {
            Template::Parse(c.json, "case.json");
            // Records a failure and goes on, so one text that wrongly parses does not hide the
            // cases after it.
            ADD_FAILURE() << "no error";
        } catch (const AssetError& e) {
            for (const auto& part : c.expected)
                EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
        }
    }
}

TEST_F(TemplateTest, FieldRulesLetThroughWhatTheyAllow) {
    // Values just inside the rules whose refusals are tested above: 0.5 is small but greater than
    // 0, and the 0 in _counts is allowed because that rule refuses only what lies below it.
    auto t = Template::Parse(
        R"({"name": "A", "components": [{"type": "TplSized", "fields": {"_size": [0.5, 3], "_scale": 2, "_counts": [0, 4]}}]})",
        "sized.json");
    auto* sized = t->Instantiate().GetComponent<TplSized>();
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->_size, glm::vec2(0.5f, 3.0f));
    EXPECT_EQ(sized->_scale, 2.0f);
    EXPECT_EQ(sized->_counts, (std::vector<int>{0, 4}));
}

TEST_F(TemplateTest, HugeAndDeepValuesGiveShortErrors) {
    // Returns the error text, or "(parsed)" when there is none, so that whole messages can be
    // compared. The text is copied into a string before the exception that holds it is gone.
    auto errorOf = [](const std::string& text) -> std::string {
        try {
            Template::Parse(text, "case.json");
        } catch (const AssetError& e) {
            return e.what();
        }
        return "(parsed)";
    };
    // Children nested 50,000 deep would be walked recursively: refused at the bracket that goes
    // past 512 levels (the 257th object), before anything is read.
    std::string deep;
    for (int i = 0; i < 50000; ++i) deep += R"({"name":"A","children":[)";
    deep += "{\"name\":\"B\"}";
    for (int i = 0; i < 50000; ++i) deep += "]}";
    // Each round adds 24 characters and two levels, an object and an array. After 256 rounds that
    // makes 512 levels and 6144 characters, so the next bracket stands at column 6145.
    EXPECT_EQ(errorOf(deep),
              "case.json: malformed JSON: nesting too deep at line 1, column 6145: more than 512 levels "
              "of arrays and objects");

    // About a million characters (1 << 20). A message that repeated such a text in full would be
    // useless, so errors may quote only its start.
    const std::string huge(1 << 20, 'q');
    // The first 60 characters and an ellipsis, the form in which long names and values must
    // appear, both in the path and in the message.
    const std::string excerpt = huge.substr(0, 60) + "…";
    struct Case {
        std::string text;
        std::string message;
    };
    // The last text is never closed. It has 22 characters before the long run, so it ends at
    // column 1048598 and the error is placed one past that. The opening quote counts towards the
    // 60 characters of the excerpt, which leaves room for 59 of the run.
    const Case cases[] = {
        {R"({"name": "A", "components": [{"type": ")" + huge + R"("}]})",
         "case.json: components[0].type: unknown component type \"" + excerpt + "\""},
        {R"({"name": "A", ")" + huge + R"(": 1})", "case.json: " + excerpt + ": unknown key"},
        {R"({"name": "A", "components": [{"type": "TplKinds", "fields": {")" + huge + R"(": 1}}]})",
         "case.json: components[0].fields." + excerpt + ": TplKinds has no field \"" + excerpt + "\""},
        {R"({"name": "A", "components": [{"type": "TplKinds", "fields": {"_target": {"ref": ")" + huge + R"("}}}]})",
         "case.json: components[0].fields._target.ref: no object or component has the id \"" + excerpt +
             "\" in this file"},
        {R"({"name": "A", "components": [{"type": "TplKinds", "fields": {"_flavour": ")" + huge + R"("}}]})",
         "case.json: components[0].fields._flavour: \"" + excerpt +
             "\" is not a Flavour (one of: Plain, Mint, Cherry)"},
        {R"({"name": "A", "tag": ")" + huge,
         "case.json: malformed JSON: parse error at line 1, column 1048599: syntax error while parsing value - invalid "
         "string: missing closing quote; last read: '\"" +
             huge.substr(0, 59) + "…'"},
    };
    // Compares the whole message and does not search for a part, since the point is that nothing
    // longer is attached to it.
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.text), c.message);
}

TEST_F(TemplateTest, TemplateReferencesLoadOnUse) {
    const std::string missing =
        fs::path(CANDY_TEST_FIXTURES).lexically_normal().generic_string() + "/templates/Missing.json";
    try {
        // Asking for the template directly throws when the file is missing. A TemplateRef to the
        // same file, further down, returns null and logs the message instead.
        Assets::Template("templates/Missing.json");
        ADD_FAILURE() << "no error";
    } catch (const AssetError& e) {
        EXPECT_EQ(std::string(e.what()), missing + ": no such file");
    }

    // Holds just a path; the file is needed when Instantiate is called.
    TemplateRef spawned("templates/Spawned.json");
    SceneObject& holder = world.CreateObject("Holder");
    // The rotation is the identity, as glm takes w first.
    SceneObject* made = spawned.Instantiate({1, 2, 3}, glm::quat(1, 0, 0, 0), &holder.GetTransform());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name(), "Spawned");
    EXPECT_EQ(made->GetTransform().Parent(), &holder.GetTransform());
    EXPECT_EQ(made->GetTransform().Position(), glm::vec3(1, 2, 3));
    // The whole list is compared, so nothing but this one component may have been created. It has
    // no references set, hence the two dashes.
    EXPECT_EQ(g_events, std::vector<std::string>{"create Spawned next=- anchor=-"});

    CaptureLog log;
    EXPECT_EQ(TemplateRef("templates/Missing.json").Instantiate(), nullptr);
    // A reference without a path is treated as a failed use: null comes back and a message of its
    // own is logged.
    EXPECT_EQ(TemplateRef().Instantiate(), nullptr);
    // Exactly one line for the missing file, so neither the caught exception nor the empty
    // reference may add another.
    EXPECT_EQ(log.Count(missing + ": no such file"), 1);
    EXPECT_TRUE(log.Contains("empty template reference"));
}

}  // namespace template_test
