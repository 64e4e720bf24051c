/*
 * Spawns crates from a template on a timer and animates each until it removes itself. The
 * spawner's routine waits, makes a crate, numbers it and starts its tweens; the crate opens its
 * lid, turns every frame and waits out its lifetime in a routine of its own.
 */
#include "app/DemoComponents.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"

using namespace platform;

void DemoSpawner::Describe(TypeBuilder<DemoSpawner>& t) {
    t.Field("_template", &DemoSpawner::_template)
        .Field("_interval", &DemoSpawner::_interval)
        .Field("_count", &DemoSpawner::_count)
        .Field("_radius", &DemoSpawner::_radius);
}
CANDY_COMPONENT(DemoSpawner)

void DemoSpawner::OnStart() { StartRoutine(SpawnLoop(this)); }

Routine DemoSpawner::SpawnLoop(DemoSpawner* self) {
    while (self->_spawned < self->_count) {
        // The wait comes first: with a count of 3, crates appear after one, two and three
        // intervals.
        co_await WaitForSeconds(self->_interval);
        glm::vec3 at(Random::Range(-self->_radius, self->_radius), 0.0f, Random::Range(-self->_radius, self->_radius));
        SceneObject* crate = self->_template.Instantiate(&self->GetTransform());
        // Without an instance the loop ends for good, and the closing log line is not written.
        if (!crate) co_return;
        // Starts at zero size so that the scale tween below grows it from nothing.
        crate->GetTransform().SetLocalScale(glm::vec3(0.0f));
        int number = ++self->_spawned;
        if (auto* c = crate->GetComponent<DemoCrate>()) c->_number = number;
        Log::Infof("spawned {} #{} at ({:.2f}, {:.2f})", crate->Name(), number, at.x, at.z);
        DoScale(crate->GetTransform(), 1.0f, 0.3f).SetEase(Ease::OutBack);
        // Captures the number and not the crate, so the callback does not touch an object that may
        // be gone.
        DoMove(crate->GetTransform(), at, 0.6f).OnComplete([number] { Log::Infof("crate #{} arrived", number); });
    }
    Log::Infof("spawner done after {} crates", self->_spawned);
}

void DemoCrate::Describe(TypeBuilder<DemoCrate>& t) {
    t.Field("_spinSpeed", &DemoCrate::_spinSpeed)
        .Field("_lifetime", &DemoCrate::_lifetime)
        .Field("_lid", &DemoCrate::_lid);
}
CANDY_COMPONENT(DemoCrate)

void DemoCrate::OnCreate() {
    // References inside the template are already wired when the creation step runs.
    if (!_lid) Log::Error("DemoCrate has no lid");
}

void DemoCrate::OnStart() {
    // A crate without a lid skips the opening but still expires.
    if (auto* lid = _lid.Get()) {
        Tweens::Sequence()
            .Append(DoLocalMove(lid->GetTransform(), glm::vec3(0, 0.8f, 0), 0.25f))
            .AppendInterval(0.1f)
            .Append(DoLocalMove(lid->GetTransform(), glm::vec3(0, 0.5f, 0), 0.25f))
            .AppendCallback([n = _number] { Log::Infof("crate #{} opened", n); })
            .SetTarget(GetObject());
    }
    StartRoutine(Expire(this));
}

void DemoCrate::OnUpdate() {
    auto& t = GetTransform();
    glm::vec3 e = t.LocalEulerAngles();
    // Scaled by the frame's time, so the turning speed does not depend on the frame rate.
    e.y += _spinSpeed * Time::DeltaTime();
    t.SetLocalEulerAngles(e);
}

Routine DemoCrate::Expire(DemoCrate* self) {
    co_await WaitForSeconds(self->_lifetime);
    self->GetObject().GetWorld().Destroy(self->GetObject());
}

void DemoCrate::OnDestroy() {
    // The lid sequence has this object as its target, so it is stopped here before it can move a
    // destroyed lid.
    Tweens::Kill(GetObject());
    Log::Infof("crate #{} gone at frame {}", _number, Time::FrameCount());
}
