/*
 * Keeps the list of channels that have had a subscriber, so that all of them can be emptied in one
 * call. The list does not own the channels.
 */
#include "flow/base/GlobalEvents.h"

#include <algorithm>

std::vector<GlobalEvents<>*> GlobalEventsMaitenance::globalEvents;

// A channel that lost its last subscriber comes here again with the next one; the search keeps it
// from being listed twice.
void GlobalEventsMaitenance::RegisterNewEventSystem(GlobalEvents<>& eventSystem) {
    if (std::find(globalEvents.begin(), globalEvents.end(), &eventSystem) == globalEvents.end())
        globalEvents.push_back(&eventSystem);
}

const std::vector<GlobalEvents<>*>& GlobalEventsMaitenance::RegisteredEventSystems() { return globalEvents; }

// The channels are emptied before the list is, since the list is what leads to them.
void GlobalEventsMaitenance::ResetState() {
    for (GlobalEvents<>* eventSystem : globalEvents) eventSystem->RemoveAllSubscribers();
    globalEvents.clear();
}
