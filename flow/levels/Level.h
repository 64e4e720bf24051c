#pragma once
// The root of every level (template or scene): announces that the level exists, holds its unlock
// plan, and puts the plan into effect when the main controller starts the level.

#include "flow/levels/Upgrade.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "stations/CommonTrigger.h"

#include <vector>

class Machine;
class ResourceData;

class Level : public platform::Component {
public:
    /// Raised once, before the level's first frame.
    platform::Event<> OnLevelLoaded;
    /// The level has been won. Nothing in the game raises it yet; the managers forward it.
    platform::Event<> OnLevelCompleted;
    /// The level has been lost.
    platform::Event<> OnLevelLosing;

    CommonTrigger* ClientCollider() const { return _clientCollider.Get(); }
    /// False until StartGameProcess().
    bool LevelStarted() const { return _levelStarted; }
    const std::vector<const ResourceData*>& AllResourceDatas() const { return _allResourceDatas; }

    /// Called once by the main controller when the level has loaded.
    void StartGameProcess();

    static void Describe(platform::TypeBuilder<Level>& t);

    platform::Ref<CommonTrigger> _clientCollider;
    Upgrade _upgrade;
    std::vector<platform::Ref<Machine>> _allMachines;
    /// Products of the machines built so far, each once, in order of first build.
    std::vector<const ResourceData*> _allResourceDatas;

protected:
    void OnStart() override;

private:
    bool _levelStarted = false;
};
