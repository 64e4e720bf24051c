#pragma once
// Collects the haptic requests of a frame and, after every OnAfterUpdate of that frame, plays
// one pattern: the most important kind requested. A burst of requests never stacks vibrations.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/device/Haptics.h"
#include "services/haptics/MyHapticTypes.h"

#include <array>
#include <unordered_map>
#include <vector>

namespace Quillmoor::Scripts {

class VibrationHandler : public platform::Component {
public:
    VibrationHandler();

    /// The handler in use: the one already taken, else the first active one in the loaded
    /// scenes, else a new one on an object "[Vibration Handler]" that survives scene loads.
    /// Needs a running world.
    static VibrationHandler& Instance();

    /// Queues a request for this frame. A request made after this frame's play (end-of-frame
    /// routines, or between frames) plays with the next frame's.
    void AddVibration(MyHapticTypes hapticTypes);

protected:
    void OnCreate() override;

private:
    void TryPlayVibration();
    MyHapticTypes CalculateVibrationTypeByOrder() const;
    void PlayVibration(MyHapticTypes hapticType);

    static inline platform::Ref<VibrationHandler> _instance;

    std::vector<MyHapticTypes> _addedVibrationPerFrame;
    bool _isCanPlayVibro = false;
    std::unordered_map<int, platform::HapticPreset> _overrideHapticsType;
    /// Priority: a later position wins.
    std::array<MyHapticTypes, 3> _orderHaptic{MyHapticTypes::LightImpact, MyHapticTypes::Selection,
                                              MyHapticTypes::Failure};
};

}  // namespace Quillmoor::Scripts
