/*
 * Stores the rate-us flag and the win counter as ints in platform::Prefs, asking the store again
 * on each call. A flag value other than 1, such as 2, reads as false.
 */
#include "services/rateus/RateUsHandler.h"

#include "platform/device/Prefs.h"

#include <string_view>

namespace Quillmoor::Scripts::RateUsPopUp {

namespace {
// These names are the storage keys, so renaming one loses sight of values already saved.
constexpr std::string_view kNeverShowPopup = "NeverShowPopup";
constexpr std::string_view kNumberOfSessions = "NumberOfSessions";
}  // namespace

bool RateUsHandler::NeverShowPopup() { return platform::Prefs::Current().GetInt(kNeverShowPopup, 0) == 1; }

void RateUsHandler::SetNeverShowPopup(bool value) { platform::Prefs::Current().SetInt(kNeverShowPopup, value ? 1 : 0); }

int RateUsHandler::NumberOfSessions() { return platform::Prefs::Current().GetInt(kNumberOfSessions, 0); }

void RateUsHandler::SetNumberOfSessions(int value) { platform::Prefs::Current().SetInt(kNumberOfSessions, value); }

}  // namespace Quillmoor::Scripts::RateUsPopUp
