/*
 * Ties a tray's heap, model and site label to one product kind and turns heap changes into a
 * static event shared by all trays. CreateStep shows the kind before it sets up the heap and
 * subscribes to it; a missing kind or heap is logged and does not fail the step. The stock is not
 * stored here: ResourceCount asks the heap each time.
 */
#include "stations/ResourceTray.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshFilter.h"
#include "resources/Heap.h"
#include "resources/ResourceData.h"
#include "stations/Area.h"

CANDY_COMPONENT(ResourceTray)

platform::Event<Enums::ResourceType> ResourceTray::UpdateResourceCount;

void ResourceTray::Describe(platform::TypeBuilder<ResourceTray>& t) {
    t.Inherit<UpgradeableObject>()
        .Field("_meshFilter", &ResourceTray::_meshFilter)
        .Field("_trayHeap", &ResourceTray::_trayHeap)
        .Field("_maxResourceCount", &ResourceTray::_maxResourceCount, platform::FieldRule::NonNegative)
        .Field("_trayResource", &ResourceTray::_trayResource);
}

int ResourceTray::ResourceCount() const {
    const Heap* heap = _trayHeap.Get();
    return heap ? heap->RealCount() : 0;
}

bool ResourceTray::CreateStep() {
    if (!UpgradeableObject::CreateStep()) return false;
    ShowKind();
    if (!_trayResource)
        platform::Log::Errorf("{}: ResourceTray has no _trayResource; it offers nothing", GetObject().Path());
    Heap* heap = _trayHeap.Get();
    if (!heap) {
        platform::Log::Errorf("{}: ResourceTray has no _trayHeap; nothing can be put on it", GetObject().Path());
        return true;
    }
    // Set before the listeners are attached, so this setup itself announces nothing.
    heap->SetResource(_trayResource, _maxResourceCount);
    // Captures nothing: listeners learn the kind but not which tray changed.
    auto announce = [](Enums::ResourceType type) { UpdateResourceCount.Raise(type); };
    Listen(heap->Added, announce);
    Listen(heap->Removed, announce);
    return true;
}

// A kind without a mesh or an icon leaves the template's own in place, whereas Apply passes the
// empty value on.
void ResourceTray::ShowKind() {
    if (!_trayResource) return;
    // A template serves every kind: its model and its site's icon follow the kind it is given.
    if (platform::MeshFilter* filter = _meshFilter.Get(); filter && _trayResource->TrayMesh())
        filter->SetMesh(_trayResource->TrayMesh());
    if (Area* area = BuildArea(); area && !_trayResource->TrayIcon().empty())
        area->SetData(_trayResource->TrayIcon(), {}, {}, std::to_string(area->Residual()));
}

void ResourceTray::Apply() {
    if (Heap* heap = _trayHeap.Get()) heap->ApplyToAll(_trayResource, _maxResourceCount);
    if (Area* area = BuildArea()) {
        area->SetCount(_buildCost);
        area->SetData(_trayResource ? _trayResource->TrayIcon() : std::string());
    }
    if (platform::MeshFilter* filter = _meshFilter.Get())
        filter->SetMesh(_trayResource ? _trayResource->TrayMesh() : nullptr);
}
