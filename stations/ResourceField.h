#pragma once
// A buildable plot where raw goods grow: sugarcane, a strawberry bush, an apiary. Built, it grows
// for _growthTime showing its young model, then shows its ripe one. Harvesting a ripe field turns it
// young at once and releases _resourceCount goods, one each _spawnInterval, flying from the field
// into its output heap; after the last pause it grows again. The colliders on the field's own
// object (its trigger volume among them) are on only while it is built.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineHandle.h"
#include "stations/ResourceFieldData.h"
#include "stations/UpgradeableObject.h"

#include <vector>

class Heap;
class ResourceData;

namespace platform {
class Collider;
class MeshFilter;
}  // namespace platform

class ResourceField : public UpgradeableObject {
public:
    /// Growing or being harvested: not ready to harvest.
    bool IsYoung() const { return _isYoung; }
    /// How often a hero standing in the field checks it again, in seconds.
    float ActionDelay() const { return _actionDelay; }
    float GrowthTime() const { return _growthTime; }
    int ResourceCount() const { return _resourceCount; }
    float SpawnInterval() const { return _spawnInterval; }
    /// A growth is under way (not the harvest before it).
    bool IsGrowing() const { return _growingCor.IsRunning(); }
    const ResourceFieldData* FieldResource() const { return _fieldResource; }
    /// The kind a harvest yields; nullptr without field data.
    const ResourceData* OutputResource() const { return _fieldResource ? _fieldResource->OutputResource() : nullptr; }
    Heap* OutputHeap() const { return _outputHeap.Get(); }
    platform::MeshFilter* GetMeshFilter() const { return _meshFilter.Get(); }
    /// The colliders gathered from the field's object at creation.
    const std::vector<platform::Ref<platform::Collider>>& Colliders() const { return _colliders; }

    /// The base build, then the colliders on and growth started.
    void Build(bool immediate = false) override;
    /// Harvests a ripe field; a young or unbuilt one is left alone.
    void TrySpawnResources();
    /// (Re)starts growth from zero: young now, ripe after _growthTime.
    void StartGrowing();
    /// Young, and no growth under way.
    void StopGrowing();
    /// Sets the flag and shows the young model (true) or the ripe one (false).
    void SetYoung(bool isYoung);
    void EnableColliders(bool enable);
    /// Sets the kind of field, nothing else (level-editing tools).
    void Init(const ResourceFieldData& data) { _fieldResource = &data; }
    /// Authoring refresh: the output bubble shows the yield against _resourceCount, the site's label
    /// the field's icon and cost, the model the ripe mesh.
    void Apply();

    static void Describe(platform::TypeBuilder<ResourceField>& t);

protected:
    /// Gathers the colliders, runs the base step, then (unless it stopped early) sets up the output
    /// heap for the yield, switches the colliders to match the level and, when built, starts growth.
    /// A field without field data, output kind or output heap is reported (it still builds and grows).
    bool CreateStep() override;
    void OnActivate() override;

private:
    platform::Routine Growing();
    platform::Routine Harvesting();
    /// One good from the pool, at the field, flying into the output heap.
    void Release();

    platform::Ref<platform::MeshFilter> _meshFilter;
    platform::Ref<Heap> _outputHeap;
    float _growthTime = 10.0f;
    int _resourceCount = 4;
    float _spawnInterval = 0.5f;
    float _actionDelay = 0.5f;
    const ResourceFieldData* _fieldResource = nullptr;
    platform::RoutineHandle _growingCor;
    platform::RoutineHandle _harvestCor;
    bool _isYoung = false;
    std::vector<platform::Ref<platform::Collider>> _colliders;
};
