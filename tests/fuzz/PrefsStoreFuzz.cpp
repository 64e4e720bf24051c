// The preference store opened on arbitrary bytes: whatever the file holds, the game starts with a
// store that takes, saves and reads back its values.

#include "platform/device/PrefsFromBytes.h"
#include "tests/fuzz/FuzzProcess.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cstdint>
#include <span>

CANDY_FUZZ_TARGET(PrefsStore) {
    candyfuzz::FreshProcess process;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    const platform::PrefsFromBytes opened = platform::OpenPrefsFromBytes(bytes);
    candyfuzz::Expect(opened.usable, opened.error.empty() ? "the store was not usable" : opened.error);
}
