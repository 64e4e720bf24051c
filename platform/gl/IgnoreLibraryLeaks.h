#pragma once
// What the display and GL libraries allocate is theirs to free; Mesa's drivers keep some of it
// until the process ends, from code unloaded by then, which leak checks would report as ours.
// While one of these lives, the calling thread's allocations are not leak-checked: it wraps
// calls into those libraries only.

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {

struct IgnoreLibraryLeaks {
#if defined(__SANITIZE_ADDRESS__)
    IgnoreLibraryLeaks() { __lsan_disable(); }
    ~IgnoreLibraryLeaks() { __lsan_enable(); }
    IgnoreLibraryLeaks(const IgnoreLibraryLeaks&) = delete;
    IgnoreLibraryLeaks& operator=(const IgnoreLibraryLeaks&) = delete;
#else
    IgnoreLibraryLeaks() {}  // user-provided, so a guard in use is not an unused variable
    ~IgnoreLibraryLeaks() {}
#endif
};

}  // namespace platform
