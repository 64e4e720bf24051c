/*
 * Keeps the process-wide pointer to the haptics in use, with a do-nothing object standing in while
 * it is null, and stamps recorded presets with the frame count so they can be looked up by frame.
 */
#include "platform/device/Haptics.h"

#include "platform/core/Time.h"

namespace platform {

namespace {
Haptics* g_currentHaptics = nullptr;
}  // namespace

Haptics& Haptics::Current() {
    if (g_currentHaptics) return *g_currentHaptics;
    static NoHaptics none;
    return none;
}

void Haptics::SetCurrent(Haptics* haptics) { g_currentHaptics = haptics; }

void RecordingHaptics::Play(HapticPreset preset) { _played.push_back({Time::FrameCount(), preset}); }

std::vector<HapticPreset> RecordingHaptics::InFrame(std::int64_t frame) const {
    std::vector<HapticPreset> out;
    for (const Played& p : _played)
        if (p.frame == frame) out.push_back(p.preset);
    return out;
}

}  // namespace platform
