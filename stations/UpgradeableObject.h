#pragma once
// Every buildable thing of a level (field, machine, tray, cash box): level 0 is not built, 1 is
// built. The model shows only when built, the build site only while not; paying the site full
// builds the object, pops its model in, saves its level under "Object_<ID>" and announces it.

#include "flow/base/DataValueSavable.h"
#include "stations/BaseObject.h"

#include <string>

class Area;

class UpgradeableObject : public BaseObject {
public:
    /// What LoadObjectData and SaveObjectData log for an object whose ID is 0.
    static constexpr const char* kMissingIdMessage = "<color=red>Please check the object ID</color>";
    /// What precedes the ID in the save key.
    static constexpr const char* kSaveKeyPrefix = "Object_";

    int CurrentLevel() const { return _currentLevel; }
    bool IsActive() const { return _currentLevel > 0; }
    int ObjectID() const { return _objectID; }
    void SetObjectID(int id) { _objectID = id; }
    /// "Object_" followed by the ID.
    std::string SaveKey() const;
    Area* BuildArea() const { return _buildArea.Get(); }
    platform::SceneObject* ModelObject() const { return _modelTransform.Get(); }

    /// Reads the saved level (a stored level of 1 or more wins over the level data's; with none
    /// stored, the level data's is stored). False, with an error logged, when the ID is 0.
    bool LoadObjectData();
    /// Stores the level under the object's key; false, with an error logged, when the ID is 0.
    bool SaveObjectData();

    /// Opens the build site once DependentObject has reached DependentLevelToOpen, unless built.
    void ProcessDependentUpdated() override;
    /// Shows the model when built, the build site when not.
    virtual void Activate();
    /// Builds the object: level 1, the model popping in over the build duration (or at once), the
    /// level and the balance saved, the site hidden. OnUpgrade follows the pop-in.
    virtual void Build(bool immediate = false);

    static void Describe(platform::TypeBuilder<UpgradeableObject>& t);

protected:
    /// The creation step; a subclass extends it and runs this one first. False when it stopped
    /// early (ID 0), in which case the subclass's extension does not run either.
    virtual bool CreateStep();
    void OnCreate() final { CreateStep(); }

    int _objectID = 0;
    int _currentLevel = 0;
    platform::Ref<platform::SceneObject> _modelTransform;
    platform::Ref<Area> _buildArea;
};
