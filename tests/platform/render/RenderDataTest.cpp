/*
 * Checks the data side of rendering without drawing anything: generated and combined meshes, the
 * mesh registry, renderer bounds, materials shared by name, the errors for bad names in templates,
 * and the camera's mapping between world and screen. Expected values are worked out by hand from
 * the shapes, angles and screen sizes in the tests. The fixtures own a World in which objects,
 * cameras and template instances are created. The screen size and the asset root are process-wide
 * state, so the tests that change them put the former value back afterwards.
 */
#include "platform/content/Assets.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include "tests/support/TempDir.h"

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace render_data_test {

namespace fs = std::filesystem;
using namespace platform;

// Compares axis by axis with a non-fatal check, so one call can report up to three wrong axes and
// the test goes on. The text in what is the only hint to which of many calls failed, so callers
// should make it distinct.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, const std::string& what, float tolerance = 1e-4f) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " axis " << i;
}

// Meshes -----------------------------------------------------------------------------------------

struct MeshCase {
    std::string name;
    const Mesh* mesh;
    Bounds expected;
    // False for the flat Plane: its vertices lie in the same plane as its centre, so the dot
    // product of normal and offset would be 0 and count as bad.
    bool convex;  // every normal points away from the centre
};

TEST(RenderMesh, GeneratedMeshesAreWellFormedAndTightlyBounded) {
    // The case table stores pointers to these three meshes, so they have to stay alive as long as
    // it is used.
    static const Mesh prism = Mesh::Cylinder("test prism", 2.0f, 1.0f, 3);
    static const Mesh crude = Mesh::Sphere("test crude sphere", 1.0f, 3, 2);
    static const Mesh board = Mesh::Box("test board", {4.0f, 0.2f, 1.0f});
    // Three sides put corners at 0, 120 and 240 degrees. With radius 2, x is 2, -1 and -1, and z
    // is 0 and plus or minus 2 * 0.866 = 1.732, which gives the prism's box. The crude sphere has
    // the same outline with radius 1 around its equator.
    const float s120 = std::sin(glm::radians(120.0f));
    const MeshCase cases[] = {
        {"Cube", Mesh::Find("Cube"), {glm::vec3(-0.5f), glm::vec3(0.5f)}, true},
        {"Sphere", Mesh::Find("Sphere"), {glm::vec3(-0.5f), glm::vec3(0.5f)}, true},
        {"Cylinder", Mesh::Find("Cylinder"), {{-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}}, true},
        {"Capsule", Mesh::Find("Capsule"), {{-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}}, true},
        {"Plane", Mesh::Find("Plane"), {{-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}}, false},
        // Three sides: the box is lopsided in x and z.
        {"prism", &prism, {{-1.0f, -0.5f, -2.0f * s120}, {2.0f, 0.5f, 2.0f * s120}}, true},
        {"crude sphere", &crude, {{-0.5f, -1.0f, -s120}, {1.0f, 1.0f, s120}}, true},
        {"board", &board, {{-2.0f, -0.1f, -0.5f}, {2.0f, 0.1f, 0.5f}}, true},
    };
    for (const auto& c : cases) {
        // A fatal check, because the pointer is dereferenced right after it and a name missing
        // from the registry yields null.
        ASSERT_NE(c.mesh, nullptr) << c.name;
        const auto& v = c.mesh->Vertices();
        const auto& idx = c.mesh->Indices();
        ASSERT_FALSE(idx.empty()) << c.name;
        ASSERT_EQ(idx.size() % 3, 0u) << c.name;
        ExpectNear(c.mesh->Bounds().min, c.expected.min, c.name + " min");
        ExpectNear(c.mesh->Bounds().max, c.expected.max, c.name + " max");
        // Faults are added up and checked once per mesh, so a badly built mesh gives one failure
        // with a count instead of one for each vertex and triangle.
        int bad = 0;
        for (const auto& vertex : v) {
            bad += std::abs(glm::length(vertex.normal) - 1.0f) > 1e-4f;
            // Box corners lie exactly on the bounds, so this also relies on Contains counting the
            // boundary as inside.
            bad += !c.mesh->Bounds().Contains(vertex.position);
            // The centre is that of the expected box, which for the prism is (0.5, 0, 0) and not
            // its axis. Any interior point of a convex shape would do, since outward normals point
            // away from it.
            if (c.convex) bad += glm::dot(vertex.normal, vertex.position - c.expected.Center()) <= 0.0f;
        }
        for (std::size_t t = 0; t < idx.size(); t += 3) {
            // Has to come before the three look-ups below, which index the vertex array unchecked.
            // It is fatal for the same reason.
            ASSERT_LT(std::max({idx[t], idx[t + 1], idx[t + 2]}), v.size()) << c.name;
            const auto &a = v[idx[t]], &b = v[idx[t + 1]], &d = v[idx[t + 2]];
            // The cross product's length is twice the triangle's area, and its direction follows
            // the winding a, b, d. Swapping two indices would flip it, which the dot product with
            // the summed normals then catches.
            const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
            // Not degenerate, and wound so that the face turns the way its normals point.
            bad += glm::length(face) < 1e-7f;
            bad += glm::dot(face, a.normal + b.normal + d.normal) <= 0.0f;
        }
        EXPECT_EQ(bad, 0) << c.name;
    }
}

// Combine bakes each part's matrix and colour into one vertex list. The part with a null mesh adds
// nothing, so the totals are twice one cube and not three times.
TEST(RenderMesh, CombinePlacesTintsAndSkipsParts) {
    const Mesh* cube = Mesh::Find("Cube");
    const glm::vec4 red(1, 0, 0, 1);
    // The scale acts first, making the cube 1 x 2 x 1, and the yaw of 45 degrees then puts its
    // vertical edges at sqrt(0.5) = 0.707 from the axis. The other cube spans 1.5 to 2.5 in x, so
    // the joint box runs from -0.707 to 2.5.
    const glm::mat4 turned = glm::rotate(glm::mat4(1.0f), glm::radians(45.0f), glm::vec3(0, 1, 0)) *
                             glm::scale(glm::mat4(1.0f), {1.0f, 2.0f, 1.0f});
    const Mesh pair = Mesh::Combine("test pair", {{cube, glm::translate(glm::mat4(1.0f), {2, 0, 0}), red},
                                                  {nullptr, glm::mat4(1.0f), red},
                                                  {cube, turned, glm::vec4(1.0f)}});
    ASSERT_EQ(pair.Vertices().size(), 2 * cube->Vertices().size());
    ASSERT_EQ(pair.Indices().size(), 2 * cube->Indices().size());
    const float half = std::sqrt(0.5f);
    ExpectNear(pair.Bounds().min, {-half, -1.0f, -half}, "min");
    ExpectNear(pair.Bounds().max, {2.5f, 1.0f, half}, "max");
    const std::size_t n = cube->Vertices().size();
    EXPECT_EQ(pair.Vertices()[0].color, red);
    EXPECT_EQ(pair.Vertices()[n].color, glm::vec4(1.0f));
    // Parts share one vertex array, so the second part's indices must be raised by the first
    // part's vertex count n. Without the offset its triangles would use the first cube's vertices.
    EXPECT_EQ(pair.Indices()[cube->Indices().size()], cube->Indices()[0] + n)
        << "second part's indices follow the first's";
    // The second part is scaled unevenly, so its normals have to be unit length again after the
    // transform.
    for (const auto& v : pair.Vertices()) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
}

// Find returns the address of the very mesh that Register returned, so callers may compare meshes
// by pointer. A name already taken throws and leaves the earlier mesh in place.
TEST(RenderMesh, RegistryAndBadMeshes) {
    const Mesh& made = Mesh::Register(Mesh::Box("test registered crate", glm::vec3(2.0f)));
    EXPECT_EQ(Mesh::Find("test registered crate"), &made);
    EXPECT_EQ(Mesh::Find("test unknown"), nullptr);
    EXPECT_THROW(Mesh::Register(Mesh::Box("Cube", glm::vec3(3.0f))), std::invalid_argument);
    EXPECT_EQ(Mesh::Find("Cube")->Bounds().max, glm::vec3(0.5f)) << "the first Cube stays";
    // Two vertices allow the indices 0 and 1, so index 2 is out of range. The next mesh has enough
    // vertices but two indices, which is not a whole triangle, and a cylinder needs at least three
    // sides.
    EXPECT_THROW(Mesh("broken", {{}, {}}, {0, 1, 2}), std::invalid_argument);
    EXPECT_THROW(Mesh("ragged", {{}, {}, {}}, {0, 1}), std::invalid_argument);
    EXPECT_THROW(Mesh::Cylinder("flat", 1.0f, 1.0f, 2), std::invalid_argument);
}

// Renderers --------------------------------------------------------------------------------------

class RenderData : public ::testing::Test {
protected:
    World world;
};

// Gives the reference answer for a renderer's world box: the axis-aligned box around the eight
// transformed corners of the mesh box. For a turned mesh this can be larger than a box around its
// vertices.
Bounds CornersBox(const Mesh& mesh, const glm::mat4& m) {
    const Bounds& b = mesh.Bounds();
    // Starts inside out, so the first corner replaces both limits. It holds as long as coordinates
    // stay within plus or minus 1e9.
    Bounds out{glm::vec3(1e9f), glm::vec3(-1e9f)};
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose min or max for each axis: i = 5 is binary 101 and takes max x, min
        // y and max z.
        const glm::vec3 corner(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z);
        out.Encapsulate(glm::vec3(m * glm::vec4(corner, 1.0f)));
    }
    return out;
}

TEST_F(RenderData, WorldBoundsFollowTheHierarchyAndTheMesh) {
    SceneObject& parent = world.CreateObject("Shelf");
    // The item's local (1, 0, 0) is doubled by the parent's scale and turned to -z, then moved by
    // 10 in x, which puts it at (10, 0, -2).
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
    parent.GetTransform().SetLocalScale(glm::vec3(2.0f));
    SceneObject& item = world.CreateObject("Jar", &parent.GetTransform());
    item.GetTransform().SetLocalPosition({1, 0, 0});
    auto* filter = item.AddComponent<MeshFilter>();
    auto* renderer = item.AddComponent<MeshRenderer>();

    glm::vec3 min, max;
    // Without a mesh the call returns false yet still writes both outputs, as a box of no size at
    // the object's position. Callers that ignore the result get a point and not stale values.
    EXPECT_FALSE(renderer->WorldBounds(min, max)) << "no mesh yet";
    ExpectNear(min, {10, 0, -2}, "empty min");
    ExpectNear(max, {10, 0, -2}, "empty max");

    // Yaw 90 turns local +x to world -z; the scale doubles the 1 x 2 x 1 cylinder.
    filter->SetMesh(Mesh::Find("Cylinder"));
    ASSERT_TRUE(renderer->WorldBounds(min, max));
    ExpectNear(min, {9, -2, -3}, "cylinder min");
    ExpectNear(max, {11, 2, -1}, "cylinder max");

    // An oblique turn: the box around the mesh box's eight corners.
    item.GetTransform().SetLocalEulerAngles({30, 20, 10});
    filter->SetMesh(Mesh::Find("Capsule"));
    const Bounds expected = CornersBox(*Mesh::Find("Capsule"), item.GetTransform().LocalToWorld());
    const Bounds box = renderer->Bounds();
    ExpectNear(box.min, expected.min, "oblique min");
    ExpectNear(box.max, expected.max, "oblique max");

    item.SetActive(false);
    EXPECT_TRUE(renderer->WorldBounds(min, max)) << "bounds do not depend on activity";
    item.SetActive(true);
    world.DestroyNow(*filter);
    // The renderer takes its mesh from the MeshFilter on the same object, so once that component
    // is destroyed it has no mesh and no bounds, although the renderer itself lives on.
    EXPECT_FALSE(renderer->WorldBounds(min, max)) << "the filter is gone";
    EXPECT_EQ(renderer->Mesh(), nullptr);
}

class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("candy-render") {}
};

TEST_F(RenderData, MaterialsAreSharedByReferenceFromCodeAndFromAssets) {
    TempDir dir;
    dir.Write("data/materials/Belt.json", R"({"type": "Material", "name": "RenderTestBelt", "fields":
        {"_color": [0.5, 0.25, 1, 1], "_mainTexture": "belt", "_mainTextureOffset": [0.25, 0]}})");
    // The initializer reads the current root, so the guard must be constructed before SetRoot is
    // called. Its destructor also runs when an ASSERT leaves the test early, and since it is
    // declared after dir, the root is restored before the directory object goes.
    struct RootGuard {
        fs::path previous = Assets::Root();
        ~RootGuard() { Assets::SetRoot(previous); }
    } guard;
    Assets::SetRoot(dir.Path());

    auto belt = Material::Find("RenderTestBelt");
    ASSERT_NE(belt, nullptr);
    EXPECT_EQ(belt->Name(), "RenderTestBelt");
    EXPECT_EQ(belt->Color(), glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(belt->MainTexture(), "belt");
    EXPECT_EQ(belt->MainTextureScale(), glm::vec2(1.0f)) << "left out: the default";
    // A material made in code enters the same name table as one loaded from a file, so the
    // template below can refer to both in the same way.
    auto coded = Material::Create("RenderTestCoded");

    // Names in the fields are resolved to the shared objects themselves, so both instances end up
    // holding the same material and not copies. A null mesh is accepted and leaves the filter
    // empty.
    const auto tpl = Template::Parse(R"({"name": "Conveyor", "components": [
        {"type": "MeshFilter", "fields": {"_mesh": {"mesh": "Cube"}}},
        {"type": "MeshRenderer", "fields": {"_material": {"material": "RenderTestBelt"}}}],
      "children": [{"name": "Label", "components": [
        {"type": "MeshFilter", "fields": {"_mesh": null}},
        {"type": "MeshRenderer", "fields": {"_material": {"material": "RenderTestCoded"}}}]}]})",
                                     "conveyor.json");
    SceneObject& a = tpl->Instantiate();
    SceneObject& b = tpl->Instantiate();
    auto* ra = a.GetComponent<MeshRenderer>();
    auto* rb = b.GetComponent<MeshRenderer>();
    EXPECT_EQ(ra->Mesh(), Mesh::Find("Cube"));
    EXPECT_EQ(ra->SharedMaterial(), belt);
    EXPECT_EQ(rb->SharedMaterial(), belt);
    EXPECT_EQ(a.Find("Label")->GetComponent<MeshRenderer>()->SharedMaterial(), coded);
    EXPECT_EQ(a.Find("Label")->GetComponent<MeshFilter>()->Mesh(), nullptr);

    // A change through one holder is seen by every holder and by the next look-up.
    ra->SharedMaterial()->SetMainTextureOffset({3.5f, -1.0f});
    EXPECT_EQ(rb->SharedMaterial()->MainTextureOffset(), glm::vec2(3.5f, -1.0f));
    EXPECT_EQ(Material::Find("RenderTestBelt")->MainTextureOffset(), glm::vec2(3.5f, -1.0f));

    // A later Create takes the name over; holders of the old one keep theirs.
    auto replacement = Material::Create("RenderTestCoded");
    EXPECT_EQ(Material::Find("RenderTestCoded"), replacement);
    EXPECT_EQ(a.Find("Label")->GetComponent<MeshRenderer>()->SharedMaterial(), coded);

    // Must exist before the look-up that follows, or the message would not be captured. A plain
    // look-up of an unknown material logs and returns null, whereas a template that names one
    // throws AssetError.
    CaptureLog log;
    EXPECT_EQ(Material::Find("RenderTestNothing"), nullptr);
    EXPECT_TRUE(log.Contains("no Material data asset named \"RenderTestNothing\"")) << "an error names it";
}

TEST(RenderFields, BadMeshAndMaterialNamesAreNamedWithTheirPath) {
    struct Case {
        const char* fields;
        // Pieces that must all occur in the message. The first case splits its text so that it
        // does not depend on the full list of registered meshes, and "Cubo" cannot satisfy the
        // search for "Cube".
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {R"({"type": "MeshFilter", "fields": {"_mesh": {"mesh": "Cubo"}}})",
         {"bad.json: components[0].fields._mesh.mesh: no mesh named \"Cubo\" (registered: ", "Cube"}},
        {R"({"type": "MeshFilter", "fields": {"_mesh": "Cube"}})",
         {"bad.json: components[0].fields._mesh: expected {\"mesh\": ...} or null, got string"}},
        {R"({"type": "MeshRenderer", "fields": {"_material": {"material": "RenderTestMissing"}}})",
         {"bad.json: components[0].fields._material.material: no Material data asset named \"RenderTestMissing\""}},
    };
    for (const auto& c : cases) {
        try {
            // Doubled braces are literal braces for fmt, and the single pair in the middle
            // receives the component's JSON. The second argument is the file name expected at the
            // front of each message.
            Template::Parse(fmt::format(R"({{"name": "Bad", "components": [{}]}})", c.fields), "bad.json");
            ADD_FAILURE() << "accepted: " << c.fields;
        } catch (const AssetError& e) {
            for (const auto& part : c.expected)
                EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
        }
    }
}

// Camera -----------------------------------------------------------------------------------------

class RenderCamera : public ::testing::Test {
protected:
    // The fixed portrait size is what the expected pixels rest on: the centre is (540, 960) and
    // the top edge is y = 1920.
    void SetUp() override { Screen::SetSize(1080, 1920); }
    void TearDown() override { Screen::SetSize(_width, _height); }

    Camera& MakeCamera(const char* name, glm::vec3 position, glm::vec3 euler, const char* tag = "Untagged") {
        SceneObject& o = world.CreateObject(name);
        o.SetTag(tag);
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetEulerAngles(euler);
        return *o.AddComponent<Camera>();
    }

    // Read while the fixture is constructed, which GoogleTest does before SetUp, so these hold the
    // size from before the test and TearDown can restore it.
    int _width = Screen::Width(), _height = Screen::Height();
    World world;
};

// An enabled camera on an active object that carries the MainCamera tag wins. Otherwise the first
// usable one in creation order is taken, so switching off the tagged camera and then A leaves B.
TEST_F(RenderCamera, MainPrefersTheTaggedActiveCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& a = MakeCamera("A", {}, {});
    Camera& b = MakeCamera("B", {}, {});
    EXPECT_EQ(Camera::Main(), &a) << "no tag: the first";
    Camera& tagged = MakeCamera("C", {}, {}, "MainCamera");
    EXPECT_EQ(Camera::Main(), &tagged);
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &a);
    tagged.SetEnabled(true);
    tagged.GetObject().SetActive(false);
    a.GetObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), &b);
}

TEST_F(RenderCamera, PerspectiveProjectionPlacesPointsOnScreen) {
    Camera& cam = MakeCamera("Eye", {}, {});
    // Half the view height at distance 10 for the default vertical field of view of 60 degrees,
    // about 5.77. The half width is that times the aspect of 0.5625, so a point halfway to the
    // right edge lands at 540 + 270 = 810.
    const float up = 10.0f * std::tan(glm::radians(30.0f));
    const float aspect = 1080.0f / 1920.0f;
    struct Case {
        glm::vec3 world, screen;
    };
    const Case cases[] = {
        {{0, 0, 10}, {540, 960, 10}},          {{0, up, 10}, {540, 1920, 10}},
        {{-up * aspect, -up, 10}, {0, 0, 10}}, {{up * aspect * 0.5f, 0, 10}, {810, 960, 10}},
        {{0, 0, -4}, {540, 960, -4}},  // behind: negative depth
    };
    for (const auto& c : cases) ExpectNear(cam.WorldToScreenPoint(c.world), c.screen, "identity camera", 1e-2f);

    // Raised and pitched down 45 degrees toward the origin, like the game's view.
    cam.GetTransform().SetPosition({0, 10, -10});
    cam.GetTransform().SetEulerAngles({45, 0, 0});
    // The third value is depth along the view axis. The origin lies exactly on that axis, so here
    // it equals the distance sqrt(10² + 10²) = 14.14.
    ExpectNear(cam.WorldToScreenPoint({0, 0, 0}), {540, 960, std::sqrt(200.0f)}, "pitched camera", 1e-2f);
    EXPECT_GT(cam.WorldToScreenPoint({0, 0, 5}).y, 960.0f) << "farther ahead shows higher";
    EXPECT_GT(cam.WorldToScreenPoint({3, 0, 0}).x, 540.0f) << "+x shows to the right";
}

TEST_F(RenderCamera, ScreenAndWorldConvertBothWaysAndMatchTheMatrices) {
    Camera& cam = MakeCamera("Eye", {2, 8, -6}, {50, -20, 5});
    const glm::vec3 points[] = {{0, 0, 0}, {3, 1, 4}, {-5, 0, 9}, {2, 7.5f, -5}};
    for (bool ortho : {false, true}) {
        cam.SetOrthographic(ortho);
        cam.SetOrthographicSize(7.0f);
        const std::string mode = ortho ? "orthographic" : "perspective";
        for (const glm::vec3& p : points) {
            const glm::vec3 s = cam.WorldToScreenPoint(p);
            ExpectNear(cam.ScreenToWorldPoint(s), p, mode + " round trip", 1e-3f);

            const Ray ray = cam.ScreenPointToRay(glm::vec2(s));
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
            const glm::vec3 forward = cam.GetTransform().Forward();
            // Measured along the forward axis, since a slanted ray's origin is farther from the
            // camera than the near distance while still lying on the near plane.
            EXPECT_NEAR(glm::dot(ray.origin - cam.GetTransform().Position(), forward), cam.NearClipPlane(), 1e-4f)
                << mode << ": starts on the near plane";
            const glm::vec3 toPoint = p - ray.origin;
            // The dot product gives the point on the ray closest to p. It equals p only if the ray
            // really passes through it.
            ExpectNear(ray.GetPoint(glm::dot(toPoint, ray.direction)), p, mode + " ray passes through", 1e-3f);

            const glm::vec4 clip = cam.ProjectionMatrix() * cam.WorldToCameraMatrix() * glm::vec4(p, 1.0f);
            const glm::vec2 ndc = glm::vec2(clip) / clip.w;
            // Maps -1..1 to pixels by adding 1 and multiplying by half the screen size, 1080 / 2
            // and 1920 / 2. This ties the matrices to WorldToScreenPoint, so a change to one alone
            // fails here.
            EXPECT_NEAR((ndc.x + 1) * 540.0f, s.x, 1e-2f) << mode;
            EXPECT_NEAR((ndc.y + 1) * 960.0f, s.y, 1e-2f) << mode;
        }
        // Depth runs from -1 at the near plane to 1 at the far plane.
        for (auto [distance, depth] : {std::pair{cam.NearClipPlane(), -1.0f}, std::pair{cam.FarClipPlane(), 1.0f}}) {
            const glm::vec3 p = cam.GetTransform().Position() + cam.GetTransform().Forward() * distance;
            const glm::vec4 clip = cam.ProjectionMatrix() * cam.WorldToCameraMatrix() * glm::vec4(p, 1.0f);
            EXPECT_NEAR(clip.z / clip.w, depth, 1e-3f) << mode;
        }
    }
}

TEST_F(RenderCamera, OrthographicSizeIsHalfTheViewHeightAndTheScreenSetsTheAspect) {
    Camera& cam = MakeCamera("Eye", {}, {});
    cam.SetOrthographic(true);
    // The default orthographic size is 5 units from the centre to the top edge, and depth has no
    // effect on x or y.
    ExpectNear(cam.WorldToScreenPoint({0, 5, 30}), {540, 1920, 30}, "top edge at any depth", 1e-2f);
    // The camera exists already and must pick up the new size by itself. With aspect 2 the half
    // width is 5 * 2 = 10, so (10, -5) is the lower right corner, pixel (2000, 0).
    Screen::SetSize(2000, 1000);
    EXPECT_FLOAT_EQ(cam.Aspect(), 2.0f);
    ExpectNear(cam.WorldToScreenPoint({10, -5, 1}), {2000, 0, 1}, "wide screen corner", 1e-2f);
    const Ray ray = cam.ScreenPointToRay({1000, 500});
    ExpectNear(ray.direction, {0, 0, 1}, "orthographic rays run along the view");
}

}  // namespace render_data_test
