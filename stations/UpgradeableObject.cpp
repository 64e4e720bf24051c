/*
 * Carries a buildable object from its saved level to its built state. Creation loads the level,
 * subscribes to the build area's OnCleared, sets the area's count to the cost and then shows
 * either the model or the site. Clearing the area while the level is below 1 calls Build, which
 * raises the level, shows the model and saves.
 */
#include "stations/UpgradeableObject.h"

#include "economy/MoneyHandler.h"
#include "platform/core/Log.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "stations/Area.h"

CANDY_COMPONENT(UpgradeableObject)

void UpgradeableObject::Describe(platform::TypeBuilder<UpgradeableObject>& t) {
    t.Inherit<BaseObject>()
        .Field("_objectID", &UpgradeableObject::_objectID)
        .Field("_currentLevel", &UpgradeableObject::_currentLevel)
        .Field("_modelTransform", &UpgradeableObject::_modelTransform)
        .Field("_buildArea", &UpgradeableObject::_buildArea);
}

std::string UpgradeableObject::SaveKey() const { return kSaveKeyPrefix + std::to_string(_objectID); }

bool UpgradeableObject::LoadObjectData() {
    if (_objectID == 0) {
        platform::Log::Error(kMissingIdMessage);
        return false;
    }
    IntDataValueSavable saved(SaveKey());
    const int stored = saved.Value();
    // A stored 0 counts as none: with 0 stored and a level of 1 in the level data, the object
    // comes up built and 1 is stored.
    if (stored < 1) {
        saved.SetValue(_currentLevel);
        saved.Save();
    } else {
        _currentLevel = stored;
    }
    return true;
}

bool UpgradeableObject::SaveObjectData() {
    if (_objectID == 0) {
        platform::Log::Error(kMissingIdMessage);
        return false;
    }
    IntDataValueSavable saved(SaveKey());
    saved.SetValue(_currentLevel);
    saved.Save();
    return true;
}

bool UpgradeableObject::CreateStep() {
    if (!LoadObjectData()) return false;
    if (Area* area = _buildArea.Get()) {
        // Coins still flying when the site fills land after the build: they build nothing more.
        Listen(area->OnCleared, [this] {
            if (_currentLevel < 1) Build(false);
        });
        area->SetCount(_buildCost);
    }
    Activate();
    return true;
}

void UpgradeableObject::Activate() {
    if (platform::SceneObject* model = _modelTransform.Get()) model->SetActive(_currentLevel > 0);
    if (Area* area = _buildArea.Get()) area->GetObject().SetActive(_currentLevel <= 0);
}

void UpgradeableObject::Build(bool immediate) {
    // Raised first, so another OnCleared during the pop-in fails the handler's check and does not
    // build twice.
    _currentLevel = 1;
    if (platform::SceneObject* model = _modelTransform.Get()) {
        model->SetActive(true);
        platform::Transform& t = model->GetTransform();
        if (immediate) {
            t.SetLocalScale(glm::vec3(1.0f));
            InvokeUpgradedEvent();
        } else {
            t.SetLocalScale(glm::vec3(0.0f));
            // The callback runs after this call has returned, so it goes through a Ref and raises
            // the event only if that still yields the object.
            platform::Ref<UpgradeableObject> self = this;
            platform::DoScale(t, glm::vec3(1.0f), _buildDuration)
                .SetEase(platform::Ease::OutBack)
                .SetTarget(*model)
                .OnComplete([self] {
                    if (UpgradeableObject* o = self.Get()) o->InvokeUpgradedEvent();
                });
        }
    } else {
        InvokeUpgradedEvent();  // nothing to pop in
    }
    SaveObjectData();
    if (Area* area = _buildArea.Get()) area->GetObject().SetActive(false);
    MoneyHandler::SaveMoneyData();
}

void UpgradeableObject::ProcessDependentUpdated() {
    UpgradeableObject* main = DependentObject.Get();
    // Only the exact level counts; at any other the object keeps waiting.
    if (!main || main->CurrentLevel() != DependentLevelToOpen) return;
    StopWaitingForDependency();
    // Built already (an earlier run, or an ID shared with a built object): its site stays shut, or
    // paying it would buy nothing.
    if (IsActive()) return;
    if (Area* area = _buildArea.Get()) area->Activate();
}
