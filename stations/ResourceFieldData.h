#pragma once
// What one kind of field looks like and yields: a data asset per kind, read-only at run time.
//
//   {"type": "ResourceFieldData", "name": "SugarcaneField", "fields": {"_type": "Sugarcane",
//    "_youngModel": {"mesh": "SugarcaneYoung"}, "_oldModel": {"mesh": "SugarcaneRipe"},
//    "_icon": "field_sugarcane", "_outputResource": {"asset": "Sugar"}}}

#include "flow/base/Enums.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/render/Mesh.h"
#include "resources/ResourceData.h"

#include <string>
#include <utility>

class ResourceFieldData {
public:
    ResourceFieldData() = default;
    /// For code that makes kinds of its own (tests, tools); the game reads them from files.
    ResourceFieldData(Enums::ResourceFieldType type, const ResourceData* outputResource,
                      const platform::Mesh* youngModel = nullptr, const platform::Mesh* oldModel = nullptr,
                      std::string icon = {})
        : _youngModel(youngModel),
          _oldModel(oldModel),
          _type(type),
          _icon(std::move(icon)),
          _outputResource(outputResource) {}

    /// Shown while the field grows or is being harvested; nullptr for none.
    const platform::Mesh* YoungModel() const { return _youngModel; }
    /// Shown when the field is ripe; nullptr for none.
    const platform::Mesh* OldModel() const { return _oldModel; }
    /// Descriptive only: nothing behaves differently by kind.
    Enums::ResourceFieldType Type() const { return _type; }
    /// Sprite name of the picture on the field's build site.
    const std::string& Icon() const { return _icon; }
    /// The kind of good a harvest yields; nullptr for none.
    const ResourceData* OutputResource() const { return _outputResource; }

    static void Describe(platform::TypeBuilder<ResourceFieldData>& t) {
        t.Field("_youngModel", &ResourceFieldData::_youngModel)
            .Field("_oldModel", &ResourceFieldData::_oldModel)
            .Field("_type", &ResourceFieldData::_type)
            .Field("_icon", &ResourceFieldData::_icon)
            .Field("_outputResource", &ResourceFieldData::_outputResource);
    }

private:
    const platform::Mesh* _youngModel = nullptr;
    const platform::Mesh* _oldModel = nullptr;
    Enums::ResourceFieldType _type = Enums::ResourceFieldType::Sugarcane;
    std::string _icon;
    const ResourceData* _outputResource = nullptr;
};
