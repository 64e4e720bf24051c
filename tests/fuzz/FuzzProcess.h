#pragma once
// What every fuzz target starts each input with: the process as a fresh run of the game has it,
// so one input cannot change what the next one does.

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/device/Prefs.h"

#include <filesystem>
#include <string_view>

namespace candyfuzz {

/// For one input: no template or data asset loaded, the shipped assets as both asset roots,
/// random numbers seeded with 0, no input held, the default screen, the default launch options
/// and the game services' static state cleared; an in-memory store, a recording device (nothing
/// is opened), and the log kept here instead of on standard error. The same again when it ends.
class FreshProcess {
public:
    FreshProcess();
    ~FreshProcess();
    FreshProcess(const FreshProcess&) = delete;
    FreshProcess& operator=(const FreshProcess&) = delete;

    platform::CaptureLog log;
    platform::Prefs prefs;
    platform::RecordingDevice device;
};

/// A folder of this process for the files targets write, removed when the process ends.
const std::filesystem::path& ScratchDir();
/// Writes `text` to `relative` below ScratchDir() (folders made as needed); returns the path.
std::filesystem::path WriteScratchFile(const std::filesystem::path& relative, std::string_view text);

}  // namespace candyfuzz
