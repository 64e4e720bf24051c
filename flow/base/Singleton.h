#pragma once
// Base of the scene services that other objects reach from anywhere:
//
//   class FactoryProvider : public Singleton<FactoryProvider> { ... };
//   FactoryProvider* provider = FactoryProvider::Instance();
//
// The first instance created registers itself; a later one logs a warning and stays in its scene
// unregistered. A subclass that overrides OnCreate or OnDestroy calls the base version first.

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

template <class T>
class Singleton : public platform::Component {
public:
    /// The registered instance. With none registered (or the registered one destroyed), the
    /// first active T among the loaded scenes of the current world is registered and returned;
    /// nullptr when there is none.
    static T* Instance() {
        if (T* registered = _instance.Get()) return registered;
        if (!platform::World::HasCurrent()) return nullptr;
        T* found = platform::World::Current().template FindObjectOfType<T>();
        _instance = found;
        return found;
    }

    /// An instance is registered and still alive.
    static bool IsInitialized() { return static_cast<bool>(_instance); }

protected:
    void OnCreate() override {
        T* self = static_cast<T*>(this);
        if (_instance && _instance.Get() != self) {
            platform::Log::Warning("[Singleton] Trying to instantiate a second instance of a singleton class.");
            return;
        }
        _instance = self;
    }

    void OnDestroy() override {
        if (_instance.Get() == static_cast<T*>(this)) _instance.Reset();
    }

private:
    // A weak reference, so a destroyed instance reads as none instead of dangling.
    static inline platform::Ref<T> _instance;
};
