#pragma once
// Builds resources, heaps and pools for the resources tests: kinds made in code, resources whose
// model is a unit cube scaled to a given height, heaps from a few lines of JSON, a helper that
// runs code inside a frame, and the shipped pool template.

#include "platform/content/Assets.h"
#include "platform/content/Template.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Mesh.h"
#include "resources/Heap.h"
#include "resources/Resource.h"
#include "resources/ResourceData.h"
#include "resources/ResourcesPool.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace resources_fixture {

using Kind = Enums::ResourceType;

/// Runs `action` in the update phase of the next frame, once.
class InFrame : public platform::Component {
public:
    std::function<void()> action;

protected:
    void OnUpdate() override {
        if (auto a = std::exchange(action, nullptr)) a();
    }
};

/// A world on the shipped assets, with kinds made in code (one Cube mesh each, costs given).
struct ResourcesTest : ::testing::Test {
    platform::World world;
    std::filesystem::path previousRoot = platform::Assets::Root();
    std::vector<std::unique_ptr<platform::Template>> templates;
    ResourceData sugar{Kind::Sugar, 2, platform::Mesh::Find("Cube"), "icon_sugar"};
    ResourceData honey{Kind::Honey, 4, platform::Mesh::Find("Cube"), "icon_honey"};
    ResourceData caramel{Kind::Caramel, 5, platform::Mesh::Find("Cube"), "icon_caramel"};

    ResourcesTest() { platform::Assets::SetRoot(CANDY_DEFAULT_ASSETS_DIR); }
    ~ResourcesTest() override { platform::Assets::SetRoot(previousRoot); }

    platform::SceneObject& Spawn(const std::string& json, platform::Transform* parent = nullptr) {
        templates.push_back(platform::Template::Parse(json, "test.json"));
        return templates.back()->Instantiate(parent);
    }

    /// A resource of `data` whose model is a cube `height` tall (standing on the origin).
    Resource& MakeResource(const ResourceData& data, float height = 1.0f, float flySpeed = 1.0f) {
        auto& object = Spawn(fmt::format(R"({{"name": "Item", "components": [{{"type": "Resource", "fields": {{
            "_renderer": {{"ref": "r"}}, "_meshFilter": {{"ref": "f"}}, "_modelTransform": {{"ref": "m"}},
            "_flySpeed": {}}}}}],
          "children": [{{"name": "Model", "id": "m", "scale": [1, {}, 1],
            "components": [{{"type": "MeshFilter", "id": "f"}}, {{"type": "MeshRenderer", "id": "r"}}]}}]}})",
                                         flySpeed, height));
        auto* resource = object.GetComponent<Resource>();
        resource->Init(data);
        return *resource;
    }

    /// A heap component of `type` with the JSON `fields`, at `position`.
    template <class H = Heap>
    H& MakeHeap(const std::string& fields = "{}", glm::vec3 position = glm::vec3(0.0f),
                const std::string& type = "Heap") {
        auto& object = Spawn(fmt::format(R"({{"name": "Heap", "position": [{}, {}, {}],
            "components": [{{"type": "{}", "fields": {}}}]}})",
                                         position.x, position.y, position.z, type, fields));
        return *object.GetComponent<H>();
    }

    /// Lands `resource` in `heap` at once (GoTo).
    void Land(Resource& resource, Heap& heap) { resource.GoTo(heap); }

    /// Runs `action` inside the next frame (ticked with `dt`), as gameplay code would.
    void TickWith(float dt, std::function<void()> action) {
        auto* runner = world.CreateObject("InFrame").AddComponent<InFrame>();
        runner->action = std::move(action);
        world.Tick(dt);
        world.DestroyNow(runner->GetObject());
    }

    /// The shipped pool (prefab templates/resources/Resource.json, every kind's data asset).
    ResourcesPool& MakePool() {
        return *platform::Assets::Template("templates/resources/ResourcesPool.json")
                    .Instantiate()
                    .GetComponent<ResourcesPool>();
    }
};

}  // namespace resources_fixture
