/*
 * Holds the developer switches in process-wide variables. Both start off, and nothing here writes
 * them to storage.
 */
#include "flow/base/LaunchOptions.h"

namespace {
bool g_devPanel = false;
bool g_sceneLevels = false;
}  // namespace

bool LaunchOptions::DevPanel() { return g_devPanel; }
void LaunchOptions::SetDevPanel(bool value) { g_devPanel = value; }
bool LaunchOptions::SceneLevels() { return g_sceneLevels; }
void LaunchOptions::SetSceneLevels(bool value) { g_sceneLevels = value; }
