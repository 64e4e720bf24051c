#pragma once
// What buildable objects and their build sites share: the cost, the pop-in length, the point
// characters walk to, the upgrade event, and the wait for another object's level.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

#include <vector>

class UpgradeableObject;

class BaseObject : public platform::Component {
public:
    /// Raised when the object has finished building (after its pop-in).
    platform::Event<> OnUpgrade;

    /// The level DependentObject must reach before this one's build site opens.
    int DependentLevelToOpen = 2;
    /// The object whose level this one waits for.
    platform::Ref<UpgradeableObject> DependentObject;

    /// Waits for `dependentObject` to reach `levelToOpen` (checked at each of its upgrades). Called
    /// again, it waits for the new object as well: every object named so far is listened to, and
    /// each of their upgrades checks the last one named.
    void SetDependentObject(int levelToOpen, UpgradeableObject& dependentObject);
    /// Raises OnUpgrade, then rebuilds the navigation surfaces.
    void InvokeUpgradedEvent();

    /// Where characters go when they visit this object (this object itself when level data names
    /// no point).
    platform::Transform& NavigationTarget() const;
    float BuildDuration() const { return _buildDuration; }
    int BuildCost() const { return _buildCost; }

    virtual void ProcessDependentUpdated() = 0;

    static void Describe(platform::TypeBuilder<BaseObject>& t);

protected:
    platform::Ref<platform::SceneObject> _navigationTarget;
    float _buildDuration = 0.5f;
    int _buildCost = 10;

private:
    std::vector<platform::ScopedConnection> _dependencies;

protected:
    /// Stops listening to every object named by SetDependentObject: a site opens at most once.
    void StopWaitingForDependency() { _dependencies.clear(); }
};
