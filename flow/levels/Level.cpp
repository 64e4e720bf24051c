#include "flow/levels/Level.h"

CANDY_COMPONENT(Level)

void Level::OnStart() { OnLevelLoaded.Raise(); }

void Level::StartGameProcess() {
    _levelStarted = true;
    // Activating the start objects, wiring the dependencies and following the machines' builds
    // need the buildable objects, which levels do not hold yet; their plans stay empty until then.
}
