#pragma once
// How a surface is drawn: a colour and a main texture with its offset and scale. Materials are
// shared by reference: every renderer holding one sees a change made through any holder (a
// scrolling offset moves every belt drawn with it).
//
// A material is either made in code (Material::Create) or authored as a data asset:
//   {"type": "Material", "name": "Belt", "fields": {"_mainTexture": "belt", "_color": [1, 1, 1, 1]}}
// Files name either kind as {"material": "Belt"}; a name made in code wins over a data asset's.

#include "platform/content/ComponentRegistry.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Material {
public:
    Material() = default;
    explicit Material(std::string name) : _name(std::move(name)) {}

    const std::string& Name() const { return _name; }
    /// RGBA in [0, 1]; white by default.
    glm::vec4 Color() const { return _color; }
    void SetColor(glm::vec4 color) { _color = color; }
    /// Name of the main texture; empty for none (the colour alone).
    const std::string& MainTexture() const { return _mainTexture; }
    void SetMainTexture(std::string texture) { _mainTexture = std::move(texture); }
    /// Added to the texture coordinates, in texture-space units (1 = the texture's width);
    /// never wrapped, so values grow past 1 as a texture scrolls.
    glm::vec2 MainTextureOffset() const { return _mainTextureOffset; }
    void SetMainTextureOffset(glm::vec2 offset) { _mainTextureOffset = offset; }
    /// Texture repetitions across the surface; (1, 1) by default.
    glm::vec2 MainTextureScale() const { return _mainTextureScale; }
    void SetMainTextureScale(glm::vec2 scale) { _mainTextureScale = scale; }

    /// A new material with the defaults. Files can name it from now on; a later Create with the
    /// same name takes the name over, and holders of this one keep it.
    static std::shared_ptr<Material> Create(std::string name);
    /// The shared material of that name: made in code, else the data asset (one instance per asset
    /// file for the process, starting from the file's values). nullptr with an error logged when
    /// there is none.
    static std::shared_ptr<Material> Find(std::string_view name);
    /// As Find, throwing AssetError naming what is missing.
    static std::shared_ptr<Material> Load(std::string_view name);

    static void Describe(TypeBuilder<Material>& t) {
        t.Field("_color", &Material::_color)
            .Field("_mainTexture", &Material::_mainTexture)
            .Field("_mainTextureOffset", &Material::_mainTextureOffset)
            .Field("_mainTextureScale", &Material::_mainTextureScale);
    }

private:
    std::string _name;
    glm::vec4 _color{1.0f};
    std::string _mainTexture;
    glm::vec2 _mainTextureOffset{0.0f};
    glm::vec2 _mainTextureScale{1.0f};
};

/// A material field: {"material": "Name"} names a shared material, null none.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static std::shared_ptr<Material> Read(const nlohmann::json& j, const ReadContext& c, const std::string& p);
};

}  // namespace platform
