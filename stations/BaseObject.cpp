/*
 * Connects an object to the upgrades of those it waits for and announces its own, leaving the
 * response to each upgrade to the derived class's ProcessDependentUpdated.
 */
#include "stations/BaseObject.h"

#include "stations/NavigationBaker.h"
#include "stations/UpgradeableObject.h"

void BaseObject::Describe(platform::TypeBuilder<BaseObject>& t) {
    t.Field("_navigationTarget", &BaseObject::_navigationTarget)
        .Field("_buildDuration", &BaseObject::_buildDuration, platform::FieldRule::NonNegative)
        .Field("_buildCost", &BaseObject::_buildCost, platform::FieldRule::NonNegative)
        .Field("DependentLevelToOpen", &BaseObject::DependentLevelToOpen)
        .Field("DependentObject", &BaseObject::DependentObject);
}

void BaseObject::SetDependentObject(int levelToOpen, UpgradeableObject& dependentObject) {
    DependentLevelToOpen = levelToOpen;
    DependentObject = &dependentObject;
    // The handler captures `this`, so the connection is kept in a member and ends with this
    // object.
    _dependencies.emplace_back(dependentObject.OnUpgrade.Subscribe([this] { ProcessDependentUpdated(); }));
}

void BaseObject::InvokeUpgradedEvent() {
    OnUpgrade.Raise();
    // Runs after OnUpgrade so that the rebuild sees what the listeners changed.
    NavigationBaker::BuildNavMesh();
}

platform::Transform& BaseObject::NavigationTarget() const {
    if (platform::SceneObject* target = _navigationTarget.Get()) return target->GetTransform();
    return GetObject().GetTransform();
}
