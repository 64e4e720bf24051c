/*
 * Runs a field's cycle with two routines. Growing waits out the growth time and clears _isYoung;
 * TrySpawnResources can then start Harvesting, which sets the flag again, releases the goods and
 * calls StartGrowing. _isYoung is the state they share: it gates harvesting and picks the mesh.
 * CreateStep starts the cycle for a field that is already built, Build for one just built, and
 * OnActivate after an interruption.
 */
#include "stations/ResourceField.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshFilter.h"
#include "resources/Heap.h"
#include "resources/Resource.h"
#include "resources/ResourceData.h"
#include "resources/ResourcesPool.h"
#include "stations/Area.h"

#include <string>

CANDY_COMPONENT(ResourceField)

void ResourceField::Describe(platform::TypeBuilder<ResourceField>& t) {
    using platform::FieldRule;
    t.Inherit<UpgradeableObject>()
        .Field("_meshFilter", &ResourceField::_meshFilter)
        .Field("_outputHeap", &ResourceField::_outputHeap)
        .Field("_growthTime", &ResourceField::_growthTime, FieldRule::NonNegative)
        .Field("_resourceCount", &ResourceField::_resourceCount, FieldRule::NonNegative)
        .Field("_spawnInterval", &ResourceField::_spawnInterval, FieldRule::NonNegative)
        .Field("_actionDelay", &ResourceField::_actionDelay, FieldRule::NonNegative)
        .Field("_fieldResource", &ResourceField::_fieldResource);
}

bool ResourceField::CreateStep() {
    if (!OutputResource() || !_outputHeap)
        platform::Log::Errorf("ResourceField {}: {}; its harvests yield nothing", GetObject().Path(),
                              !_fieldResource     ? "no _fieldResource"
                              : !OutputResource() ? "its _fieldResource has no _outputResource"
                                                  : "no _outputHeap");
    // Cleared first so a repeated call can't list a collider twice, and filled before the base
    // step so the list is complete even when that step returns false.
    _colliders.clear();
    for (platform::Collider* collider : GetObject().GetComponents<platform::Collider>())
        _colliders.emplace_back(collider);
    if (!UpgradeableObject::CreateStep()) return false;
    // A nested template cannot have had Apply run on it: its site's label shows the field's kind.
    if (Area* area = BuildArea(); area && _fieldResource && !_fieldResource->Icon().empty())
        area->SetData(_fieldResource->Icon(), {}, {}, std::to_string(area->Residual()));
    if (Heap* heap = _outputHeap.Get()) heap->SetResource(OutputResource(), _resourceCount);
    EnableColliders(IsActive());
    if (IsActive()) StartGrowing();
    return true;
}

// A harvest cut short by deactivation is not resumed: if two of four goods were out, the other two
// are dropped and growth starts from zero.
void ResourceField::OnActivate() {
    // Routines end while the object is inactive (and none runs before the first activation, right
    // after creation): a built field that was left young takes up growing again.
    if (IsActive() && _isYoung && !_growingCor.IsRunning() && !_harvestCor.IsRunning()) StartGrowing();
}

void ResourceField::Build(bool immediate) {
    UpgradeableObject::Build(immediate);
    EnableColliders(true);
    StartGrowing();
}

// Harvesting marks the field young first, so a repeated call during the harvest or the regrowth
// stops at the first test and releases no second batch.
void ResourceField::TrySpawnResources() {
    if (_isYoung || !IsActive()) return;  // an unbuilt field has nothing to give
    StopRoutine(_harvestCor);
    _harvestCor = StartRoutine(Harvesting());
}

void ResourceField::StartGrowing() {
    // Without this an older countdown would keep running and ripen the field too early.
    StopRoutine(_growingCor);
    if (!IsActiveAndEnabled()) {
        SetYoung(true);  // OnActivate starts the growth
        return;
    }
    _growingCor = StartRoutine(Growing());
}

void ResourceField::StopGrowing() {
    SetYoung(true);
    StopRoutine(_growingCor);
}

// The flag changes before the filter is checked, so a field with no model or no data still ripens
// and can be harvested.
void ResourceField::SetYoung(bool isYoung) {
    _isYoung = isYoung;
    platform::MeshFilter* filter = _meshFilter.Get();
    if (filter && _fieldResource) filter->SetMesh(isYoung ? _fieldResource->YoungModel() : _fieldResource->OldModel());
}

void ResourceField::EnableColliders(bool enable) {
    for (const auto& ref : _colliders)
        if (platform::Collider* collider = ref.Get()) collider->SetEnabled(enable);
}

void ResourceField::Apply() {
    if (Heap* heap = _outputHeap.Get()) heap->ApplyToAll(OutputResource(), _resourceCount);
    if (Area* area = _buildArea.Get())
        area->SetData(_fieldResource ? _fieldResource->Icon() : std::string(), {}, {}, std::to_string(_buildCost));
    platform::MeshFilter* filter = _meshFilter.Get();
    if (filter && _fieldResource) filter->SetMesh(_fieldResource->OldModel());
}

platform::Routine ResourceField::Growing() {
    SetYoung(true);
    co_await platform::WaitForSeconds(_growthTime);
    SetYoung(false);
    _growingCor = {};
}

// With the defaults, goods leave at 0, 0.5, 1.0 and 1.5 s, growth starts at 2 s and the field is
// ripe at 12 s.
platform::Routine ResourceField::Harvesting() {
    StopGrowing();
    for (int i = 0; i < _resourceCount; ++i) {
        Release();
        co_await platform::WaitForSeconds(_spawnInterval);  // after the last one too
    }
    StartGrowing();
}

void ResourceField::Release() {
    const ResourceData* data = OutputResource();
    Heap* heap = _outputHeap.Get();
    // A good that can't be made is skipped, but the harvest keeps its pace, as the caller waits
    // either way.
    if (!data || !heap) return;
    Resource* resource = ResourcesPool::Get(data->Type());
    if (!resource) return;
    resource->GetTransform().SetPosition(GetTransform().Position());
    resource->FlyTo(*heap);
}
