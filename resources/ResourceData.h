#pragma once
// What one kind of good looks like and is worth: a data asset per kind, read-only at run time.
//
//   {"type": "ResourceData", "name": "Sugar", "fields": {"_type": "Sugar", "_cost": 2,
//    "_resourceMesh": {"mesh": "SugarSack"}, "_resourceIcon": "icon_sugar", ...}}

#include "flow/base/Enums.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/render/Mesh.h"

#include <string>
#include <utility>

class ResourceData {
public:
    ResourceData() = default;
    /// For code that makes kinds of its own (tests, tools); the game reads them from files.
    ResourceData(Enums::ResourceType type, int cost, const platform::Mesh* resourceMesh = nullptr,
                 std::string resourceIcon = {})
        : _type(type), _resourceMesh(resourceMesh), _resourceIcon(std::move(resourceIcon)), _cost(cost) {}

    Enums::ResourceType Type() const { return _type; }
    /// Shape of the resource object of this kind; nullptr for none.
    const platform::Mesh* ResourceMesh() const { return _resourceMesh; }
    /// Sprite name of the icon in requirement bubbles.
    const std::string& ResourceIcon() const { return _resourceIcon; }
    /// Shape of a tray that shows this kind.
    const platform::Mesh* TrayMesh() const { return _trayMesh; }
    /// Sprite name of the icon on that tray's build site.
    const std::string& TrayIcon() const { return _trayIcon; }
    /// Price of one unit when a buyer pays.
    int Cost() const { return _cost; }

    static void Describe(platform::TypeBuilder<ResourceData>& t) {
        t.Field("_type", &ResourceData::_type)
            .Field("_resourceMesh", &ResourceData::_resourceMesh)
            .Field("_resourceIcon", &ResourceData::_resourceIcon)
            .Field("_trayMesh", &ResourceData::_trayMesh)
            .Field("_trayIcon", &ResourceData::_trayIcon)
            .Field("_cost", &ResourceData::_cost);
    }

private:
    Enums::ResourceType _type = Enums::ResourceType::Money;
    const platform::Mesh* _resourceMesh = nullptr;
    std::string _resourceIcon;
    const platform::Mesh* _trayMesh = nullptr;
    std::string _trayIcon;
    int _cost = 0;
};
