#pragma once
// A small shop for the character tests, built from the shipped station templates: a 30 x 30
// walkable floor with its navigation surface and baker, the registry, trays and cash boxes where
// a test puts them, an entry point, the shipped pool, and buyers from the shipped buyer template.

#include "characters/Buyer.h"
#include "platform/content/Assets.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "resources/Heap.h"
#include "resources/Resource.h"
#include "resources/ResourcesPool.h"
#include "stations/CashBox.h"
#include "stations/ResourceTray.h"
#include "tests/resources/ResourcesFixture.h"

#include <fmt/format.h>

#include <functional>
#include <string>
#include <vector>

namespace shop_level {

using Kind = Enums::ResourceType;

// Frames of 1/64 s add up exactly.
constexpr float kDt = 1.0f / 64;

struct Tray {
    std::string name;
    std::string kind;
    glm::vec3 position;
    int level = 1;
};

struct Box {
    std::string name;
    glm::vec3 position;
};

struct ShopTest : resources_fixture::ResourcesTest {
    platform::SceneObject* level = nullptr;
    platform::SceneObject* entry = nullptr;

    ShopTest() { MakePool(); }

    /// The shop with `trays` and `boxes`, its entry point at `entryAt`; `extra` JSON entries are
    /// added under the level root.
    platform::SceneObject& MakeLevel(const std::vector<Tray>& trays, const std::vector<Box>& boxes,
                                     glm::vec3 entryAt = {0, 0, 12}, const std::string& extra = "") {
        std::string children =
            R"({"name": "Floor", "components": [{"type": "NavMeshWalkable", "fields": {"_size": [30, 30]}}]})";
        int id = 1;
        for (const Tray& t : trays)
            children += fmt::format(R"(, {{"template": "templates/stations/ResourceTray.json", "name": "{}",
                "position": [{}, {}, {}], "components": [{{"type": "ResourceTray", "fields": {{
                "_trayResource": {{"asset": "{}"}}, "_currentLevel": {}, "_objectID": {}}}}}]}})",
                                    t.name, t.position.x, t.position.y, t.position.z, t.kind, t.level, id++);
        for (const Box& b : boxes)
            children += fmt::format(R"(, {{"template": "templates/stations/CashBox.json", "name": "{}",
                "position": [{}, {}, {}], "components": [{{"type": "CashBox", "fields": {{
                "_currentLevel": 1, "_objectID": {}}}}}]}})",
                                    b.name, b.position.x, b.position.y, b.position.z, id++);
        children += fmt::format(R"(, {{"name": "Entry", "id": "entry", "position": [{}, {}, {}]}})", entryAt.x,
                                entryAt.y, entryAt.z);
        if (!extra.empty()) children += ", " + extra;
        level = &Spawn(fmt::format(R"({{"name": "Level",
            "components": [{{"type": "NavMeshSurface", "id": "surface", "fields": {{"_agentRadius": 0.4}}}},
                           {{"type": "NavigationBaker", "fields": {{"_surfaces": [{{"ref": "surface"}}]}}}},
                           {{"type": "FactoryProvider"}}],
            "children": [{}]}})",
                                   children));
        entry = level->Find("Entry");
        return *level;
    }

    template <class T = ResourceTray>
    T& Station(const std::string& name) const {
        return *level->Find(name)->GetComponent<T>();
    }

    /// A buyer from the shipped template at `at`, leaving through the entry point.
    Buyer& AddBuyer(glm::vec3 at) {
        platform::SceneObject& object =
            platform::Assets::Template("templates/characters/Buyer.json").Instantiate(&level->GetTransform());
        auto* buyer = object.GetComponent<Buyer>();
        buyer->SetEnterPos(entry ? &entry->GetTransform() : nullptr);
        object.GetTransform().SetPosition(at);
        return *buyer;
    }

    /// Lands `count` pool resources of the tray's kind on it.
    static void Stock(ResourceTray& tray, int count) {
        for (int i = 0; i < count; ++i) ResourcesPool::Get(tray.TrayResource()->Type())->GoTo(*tray.TrayHeap());
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kDt);
    }
    /// Ticks until `done` holds after a frame, at most `seconds`; whether it came to hold.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
            world.Tick(kDt);
            if (done()) return true;
        }
        return false;
    }
};

inline float FlatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace shop_level
