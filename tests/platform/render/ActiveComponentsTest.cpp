// The lists of active cameras, mesh renderers and canvases the renderer walks instead of the
// scenes: after every kind of change they hold what a search of the loaded scenes finds.

#include "platform/canvas/Canvas.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/ActiveComponents.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace ActiveComponents_test {

using namespace platform;

// Sorting by address takes the list's own order out of the comparison. Duplicates stay in, so a
// component listed twice would make the result differ from the search.
template <class T>
std::vector<T*> Listed(const World& world) {
    std::vector<T*> out;
    for (T* c : ActiveComponents<T>::Of(world))
        if (ActiveComponents<T>::Shown(*c)) out.push_back(c);
    std::sort(out.begin(), out.end());
    return out;
}

// The reference answer: a fresh search of the world, filtered by the component's own state and
// sorted the same way, so that the two vectors can be compared element by element.
template <class T>
std::vector<T*> Searched(const World& world) {
    std::vector<T*> out;
    for (T* c : world.FindObjectsOfType<T>())
        if (c->IsActiveAndEnabled()) out.push_back(c);
    std::sort(out.begin(), out.end());
    return out;
}

// Members are initialised in the order they are declared, and the initialisers rely on it: world
// must come before everything created in it, parent before A, which hangs under it, and other
// before C, which is placed in it.
struct Scenery {
    World world;
    Scene& other = world.CreateScene("Other");
    SceneObject& parent = world.CreateObject("Parent");
    SceneObject& a = Drawn("A", &parent.GetTransform());
    SceneObject& b = Drawn("B");
    SceneObject& c = Drawn("C", nullptr, &other);

    // Gives the object one component of each listed type, so a step that hides or destroys the
    // whole object has to show up in all three lists.
    SceneObject& Drawn(const char* name, Transform* under = nullptr, Scene* scene = nullptr) {
        SceneObject& o = world.CreateObject(name, under, scene);
        o.AddComponent<MeshFilter>()->SetMesh(Mesh::Find("Cube"));
        o.AddComponent<MeshRenderer>();
        o.AddComponent<Canvas>()->SetRenderMode(CanvasRenderMode::WorldSpace);
        o.AddComponent<Camera>();
        return o;
    }
};

TEST(ActiveComponents, TheListsHoldWhatASearchOfTheLoadedScenesFinds) {
    struct Step {
        std::string what;
        std::function<void(Scenery&)> act;
        // A fixed count beside the comparison: without it, a list and a search that were both
        // wrongly empty would still agree.
        int drawn;  // mesh renderers left
    };
    // The steps build on each other, so moving one changes the counts after it. A, B and C make 3;
    // the inactive parent hides only A, leaving 2; D brings 4. A goes when the frame ends (3), B
    // loses its renderer (2), and C goes with its scene, leaving D alone (1).
    const Step steps[] = {
        {"as made", [](Scenery&) {}, 3},
        {"a renderer switched off", [](Scenery& s) { s.b.GetComponent<MeshRenderer>()->SetEnabled(false); }, 2},
        {"and on again", [](Scenery& s) { s.b.GetComponent<MeshRenderer>()->SetEnabled(true); }, 3},
        {"a parent made inactive", [](Scenery& s) { s.parent.SetActive(false); }, 2},
        {"and active again", [](Scenery& s) { s.parent.SetActive(true); }, 3},
        {"a new object", [](Scenery& s) { s.Drawn("D"); }, 4},
        {"destroyed at the end of the frame: still there", [](Scenery& s) { s.world.Destroy(s.a); }, 4},
        {"the frame ends", [](Scenery& s) { s.world.Tick(1.0f / 60.0f); }, 3},
        {"destroyed at once", [](Scenery& s) { s.world.DestroyNow(*s.b.GetComponent<MeshRenderer>()); }, 2},
        {"a scene unloading is hidden at once", [](Scenery& s) { s.world.UnloadScene(s.other); }, 1},
        {"and gone after the frame", [](Scenery& s) { s.world.Tick(1.0f / 60.0f); }, 1},
    };
    Scenery s;
    for (const Step& step : steps) {
        // Nothing ticks between a step and its checks unless the step does so itself, so the lists
        // have to be right straight after the change.
        step.act(s);
        SCOPED_TRACE(step.what);
        EXPECT_EQ(Listed<MeshRenderer>(s.world), Searched<MeshRenderer>(s.world));
        EXPECT_EQ(Listed<Canvas>(s.world), Searched<Canvas>(s.world));
        EXPECT_EQ(Listed<Camera>(s.world), Searched<Camera>(s.world));
        EXPECT_EQ(static_cast<int>(Listed<MeshRenderer>(s.world).size()), step.drawn);
    }
}

TEST(ActiveComponents, TheMainCameraFollowsTheOnlyCameraAndItsScene) {
    World world;
    Scene& level = world.CreateScene("Level");
    SceneObject& only = world.CreateObject("Camera", nullptr, &level);
    only.SetTag("MainCamera");
    Camera* camera = only.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), camera);
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    camera->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), camera);

    // This camera carries no tag. It loses to the tagged one while both are shown, yet is returned
    // once it is the only one left.
    Camera* kept = world.CreateObject("Kept").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), camera) << "two cameras: the tagged one";
    world.UnloadScene(level);
    EXPECT_EQ(Camera::Main(), kept) << "the unloading scene's camera is out of sight at once";
    // The answer must stay the same when the frame ends after the unload.
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(Camera::Main(), kept);
    // Destroys the whole object with no tick after it, so the lookup must stop returning the
    // camera within the same frame.
    world.DestroyNow(kept->GetObject());
    EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace ActiveComponents_test
