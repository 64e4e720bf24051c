#include "platform/core/Component.h"

#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <algorithm>

namespace platform {

Component::~Component() = default;

Transform& Component::GetTransform() const { return _object->GetTransform(); }
const std::string& Component::Name() const { return _object->Name(); }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (_object && !_destroyed) _object->RefreshComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!_active) {
        Log::Warningf("Routine couldn't be started because {} is not active", _object ? _object->Name() : "");
        return {};
    }
    auto& scheduler = _object->GetWorld().Routines();
    RoutineHandle h = scheduler.Prepare(std::move(routine));
    // Forget routines that have ended when the list is full, so it stays about as long as what runs.
    if (_routines.size() == _routines.capacity())
        std::erase_if(_routines, [](const RoutineHandle& r) { return !r.IsRunning(); });
    _routines.push_back(h);  // recorded first: the routine may stop its owner's routines at once
    scheduler.Run(h);
    return h;
}

void Component::StopRoutine(RoutineHandle& routine) {
    if (routine.IsRunning()) _object->GetWorld().Routines().Stop(routine);
    routine = {};
}

void Component::StopRoutines() {
    auto& scheduler = _object->GetWorld().Routines();
    // Stopping a routine can run code that starts another one on this component.
    while (!_routines.empty()) {
        RoutineHandle h = _routines.back();
        _routines.pop_back();
        if (h.IsRunning()) scheduler.Stop(h);
    }
}

}  // namespace platform
