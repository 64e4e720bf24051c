/*
 * Keeps one process-wide count of set-up calls in a plain int, without any locking.
 */
#include "platform/device/PublisherSdk.h"

namespace platform {

namespace {
int g_initializeCalls = 0;
}

void PublisherSdk::Initialize() { ++g_initializeCalls; }
int PublisherSdk::InitializeCalls() { return g_initializeCalls; }
void PublisherSdk::ResetState() { g_initializeCalls = 0; }

}  // namespace platform
