#pragma once

namespace Quillmoor::Scripts {

/// A boolean as the publishing layer's log lines write it.
inline const char* TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace Quillmoor::Scripts
