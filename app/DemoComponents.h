#pragma once
// A small showcase of the engine that the build list runs until the game's own scenes exist,
// and that stays runnable with --scene: a spawner that builds templates from a routine and
// tweens them, and a crate that spins, bobs in a sequence and reports its arrival.

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Template.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

class DemoSpawner : public platform::Component {
public:
    platform::TemplateRef _template;
    float _interval = 0.5f;
    int _count = 5;
    float _radius = 4.0f;

    static void Describe(platform::TypeBuilder<DemoSpawner>& t);

protected:
    void OnStart() override;

private:
    static platform::Routine SpawnLoop(DemoSpawner* self);
    int _spawned = 0;
};

class DemoCrate : public platform::Component {
public:
    float _spinSpeed = 90.0f;
    float _lifetime = 2.0f;
    platform::Ref<platform::SceneObject> _lid;
    int _number = 0;

    static void Describe(platform::TypeBuilder<DemoCrate>& t);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    static platform::Routine Expire(DemoCrate* self);
};
