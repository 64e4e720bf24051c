/*
 * Keeps the process-wide set of shared materials and finds them by name for code and for authored
 * files. Create fills one map by name; Load looks there first, then falls back on data assets,
 * copying each into a second map on first use. Find and the field reader both go through Load and
 * differ only in how they report a missing name.
 */
#include "platform/render/Material.h"

#include "platform/content/Assets.h"
#include "platform/core/Log.h"

#include <map>

namespace platform {

CANDY_DATA_ASSET(Material)

namespace {

struct MaterialRegistry {
    std::map<std::string, std::shared_ptr<Material>, std::less<>> made;  // by name
    // One shared instance per loaded asset: the asset keeps the authored values.
    std::map<const void*, std::shared_ptr<Material>> loaded;
};

MaterialRegistry& Materials() {
    static MaterialRegistry registry;
    return registry;
}

}  // namespace

std::shared_ptr<Material> Material::Create(std::string name) {
    auto material = std::make_shared<Material>(name);
    Materials().made[std::move(name)] = material;
    return material;
}

std::shared_ptr<Material> Material::Load(std::string_view name) {
    auto& registry = Materials();
    if (auto it = registry.made.find(name); it != registry.made.end()) return it->second;
    // This comes before the map access, so a load that throws adds no entry.
    const void* asset = Assets::LoadData(*DataAssetTypes::TypeOf<Material>(), name);
    // Keyed by the asset's address, so names that lead to the same asset share one material, which
    // keeps the name it was first loaded by.
    auto& shared = registry.loaded[asset];
    if (!shared) {
        shared = std::make_shared<Material>(*static_cast<const Material*>(asset));
        shared->_name = std::string(name);
    }
    return shared;
}

std::shared_ptr<Material> Material::Find(std::string_view name) {
    try {
        return Load(name);
    } catch (const AssetError& e) {
        Log::Error(e.what());
        return nullptr;
    }
}

std::shared_ptr<Material> FieldCodec<std::shared_ptr<Material>>::Read(const nlohmann::json& j, const ReadContext& c,
                                                                      const std::string& p) {
    const std::string name = ReadTagged(j, "material", c, p);
    if (name.empty()) return nullptr;
    try {
        // Load is used instead of Find so that the failure is reported at this field's path.
        return Material::Load(name);
    } catch (const AssetError& e) {
        c.Fail(PathKey(p, "material"), e.what());
    }
}

}  // namespace platform
