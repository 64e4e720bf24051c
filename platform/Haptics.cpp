/*
 * Routes haptics through one replaceable global instance with a NoHaptics fallback, and looks up
 * recorded presets by frame.
 */
#include "platform/Haptics.h"

#include "platform/Time.h"

namespace platform {

namespace {
Haptics* g_current = nullptr;
}  // namespace

Haptics& Haptics::Current() {
    if (g_current) return *g_current;
    static NoHaptics none;
    return none;
}

// Keeps the bare pointer: the object must outlive its use here, and null restores the fallback.
void Haptics::SetCurrent(Haptics* haptics) { g_current = haptics; }

void RecordingHaptics::Play(HapticPreset preset) { _played.push_back({Time::FrameCount(), preset}); }

std::vector<HapticPreset> RecordingHaptics::InFrame(std::int64_t frame) const {
    std::vector<HapticPreset> out;
    for (const Played& p : _played)
        if (p.frame == frame) out.push_back(p.preset);
    return out;
}

}  // namespace platform
