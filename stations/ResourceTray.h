#pragma once
// A buildable shelf of one kind of product. The hero stocks its heap, buyers take from it; every
// landing and every removal on any tray is announced on UpdateResourceCount, so waiting buyers
// look again.

#include "flow/base/Enums.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "stations/UpgradeableObject.h"

class Heap;
class ResourceData;

namespace platform {
class MeshFilter;
}

class ResourceTray : public UpgradeableObject {
public:
    /// Raised with the kind of every resource that lands on or is taken from any tray's heap.
    static platform::Event<Enums::ResourceType> UpdateResourceCount;

    /// The product kind on this shelf; nullptr when level data gives none.
    const ResourceData* TrayResource() const { return _trayResource; }
    Heap* TrayHeap() const { return _trayHeap.Get(); }
    int MaxResourceCount() const { return _maxResourceCount; }
    /// Resources lying on the shelf (those still flying in are not counted); 0 without a heap.
    int ResourceCount() const;

    /// Authoring refresh: the heap's bubble shows the kind and the capacity, the build site the
    /// cost and the kind's tray icon, the model the kind's tray mesh.
    void Apply();

    static void Describe(platform::TypeBuilder<ResourceTray>& t);

protected:
    /// The base step, then the heap takes the kind and the capacity and starts announcing; the
    /// model and the site's icon show the kind.
    bool CreateStep() override;

private:
    /// The kind's tray mesh on the model and its tray icon on the site's label.
    void ShowKind();

    platform::Ref<platform::MeshFilter> _meshFilter;
    platform::Ref<Heap> _trayHeap;
    int _maxResourceCount = 4;
    const ResourceData* _trayResource = nullptr;
};
