#pragma once
// The publisher's ads, analytics and consent SDK. No SDK is linked into this build: the set-up
// entry point is a stand-in that counts its calls, so tests can see that the boot scene made it.

namespace platform {

class PublisherSdk {
public:
    PublisherSdk() = delete;

    /// The SDK's one set-up entry point.
    static void Initialize();
    /// Calls of Initialize() since the process started (or since ResetState()).
    static int InitializeCalls();
    /// Back to no calls, for tests.
    static void ResetState();
};

}  // namespace platform
