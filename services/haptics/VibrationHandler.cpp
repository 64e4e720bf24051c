#include "services/haptics/VibrationHandler.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace Quillmoor::Scripts {

VibrationHandler::VibrationHandler()
    : _overrideHapticsType{{static_cast<int>(MyHapticTypes::LightImpact), platform::HapticPreset::LightImpact},
                           {static_cast<int>(MyHapticTypes::Selection), platform::HapticPreset::Selection},
                           {static_cast<int>(MyHapticTypes::Failure), platform::HapticPreset::Failure}} {
    // Room for a burst of requests, so a busy frame does not grow the list.
    _addedVibrationPerFrame.reserve(16);
}

VibrationHandler& VibrationHandler::Instance() {
    if (VibrationHandler* handler = _instance.Get()) return *handler;
    platform::World& world = platform::World::Current();
    VibrationHandler* handler = world.FindObjectOfType<VibrationHandler>();
    if (!handler) {
        platform::SceneObject& object = world.CreateObject("[Vibration Handler]");
        world.DontDestroyOnLoad(object);
        handler = object.AddComponent<VibrationHandler>();
    }
    _instance = handler;
    return *handler;
}

void VibrationHandler::AddVibration(MyHapticTypes hapticTypes) {
    _addedVibrationPerFrame.push_back(hapticTypes);
    _isCanPlayVibro = true;
}

void VibrationHandler::OnCreate() {
    // The render phase follows every OnAfterUpdate of the frame. The hook outlives this handler,
    // so it holds a weak reference; an inactive handler keeps its queue until it is active again.
    GetObject().GetWorld().AddPhaseHook(platform::Phase::Render, [self = platform::Ref<VibrationHandler>(this)] {
        if (VibrationHandler* handler = self.Get(); handler && handler->IsActiveAndEnabled())
            handler->TryPlayVibration();
    });
}

void VibrationHandler::TryPlayVibration() {
    if (!_isCanPlayVibro) return;
    _isCanPlayVibro = false;
    PlayVibration(CalculateVibrationTypeByOrder());
    _addedVibrationPerFrame.clear();
}

MyHapticTypes VibrationHandler::CalculateVibrationTypeByOrder() const {
    int best = -1;
    for (MyHapticTypes requested : _addedVibrationPerFrame)
        for (int i = 0; i < static_cast<int>(_orderHaptic.size()); ++i)
            if (_orderHaptic[i] == requested && i > best) best = i;
    // A value outside the order (only a cast could make one) stands for itself.
    return best >= 0 ? _orderHaptic[best] : _addedVibrationPerFrame.front();
}

void VibrationHandler::PlayVibration(MyHapticTypes hapticType) {
    platform::Haptics& haptics = platform::Haptics::Current();
    if (hapticType == MyHapticTypes::Selection) {
        haptics.Play(platform::HapticPreset::Selection);
        return;
    }
    auto it = _overrideHapticsType.find(static_cast<int>(hapticType));
    if (it != _overrideHapticsType.end()) haptics.Play(it->second);
}

}  // namespace Quillmoor::Scripts

CANDY_COMPONENT(Quillmoor::Scripts::VibrationHandler)
