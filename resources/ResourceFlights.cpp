#include "resources/ResourceFlights.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "resources/Resource.h"

#include <algorithm>

namespace {

// Hermite smoothing of u clamped to [0, 1].
float Smooth(float a, float b, float u) {
    const float v = std::clamp(u, 0.0f, 1.0f);
    return a + (b - a) * (3.0f * v * v - 2.0f * v * v * v);
}

// Both ends of a transform: it may straddle two cache lines.
void Prefetch(const platform::Transform* t) {
    const char* p = reinterpret_cast<const char*>(t);
    __builtin_prefetch(p, 1);
    __builtin_prefetch(p + sizeof(platform::Transform) - 1, 1);
}

// A resource in flight hangs from no parent, so its world position is its local one.
void Place(platform::Transform& t, glm::vec3 world) {
    if (!t.Parent())
        t.SetLocalPosition(world);
    else
        t.SetPosition(world);
}

}  // namespace

ResourceFlights::ResourceFlights(platform::World& world)
    : _world(&world), _hook(world.AddPhaseHook(platform::Phase::Tweens, [this] { StepAll(); })) {}

ResourceFlights::~ResourceFlights() { _world->RemovePhaseHook(_hook); }

inline void ResourceFlights::Step(Flight& f, float dt) {
    f.t = std::min(1.0f, std::max(0.0f, f.t + dt * f.speed));
    const float t = f.t;
    if (f.shape == Shape::Straight) {
        if (f.model && platform::ObjectTable::IsAlive(f.modelHandle))
            f.model->SetLocalScale(f.startSize + (f.goalSize - f.startSize) * t);
        Place(*f.self, f.start + (f.goal - f.start) * t);
        return;
    }
    const glm::vec3 s = f.start, g = f.goal;
    const float y = t < 0.5f ? Smooth(s.y, f.peak, 2.0f * t) : Smooth(f.peak, g.y, 2.0f * t - 1.0f);
    Place(*f.self, {Smooth(s.x, g.x, t), y, Smooth(s.z, g.z, t)});
}

int ResourceFlights::Start(const Flight& flight) {
    _flights.push_back(flight);
    Flight& f = _flights.back();
    Step(f, platform::Time::DeltaTime());
    f.stepped = _world->FramesBegun();
    return static_cast<int>(_flights.size() - 1);
}

void ResourceFlights::Stop(int slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= _flights.size()) return;
    const auto at = static_cast<std::size_t>(slot);
    if (!_flights[at].resource) return;
    if (_stepping) {
        _flights[at].resource = nullptr;
        _ended.push_back(at);
    } else {
        Remove(at);
    }
}

void ResourceFlights::Remove(std::size_t slot) {
    if (slot + 1 != _flights.size()) {
        _flights[slot] = _flights.back();
        if (Resource* moved = _flights[slot].resource) moved->_flightSlot = static_cast<int>(slot);
    }
    _flights.pop_back();
}

void ResourceFlights::StepAll() {
    const std::int64_t now = _world->FramesBegun();
    const float dt = platform::Time::DeltaTime();
    _stepping = true;
    // By index: an ending flight's handlers may start flights (appended, stepped already) or stop
    // others (marked, removed afterwards).
    constexpr std::size_t kAhead = 16;  // the transforms are scattered: fetch them a few flights early
    for (std::size_t i = 0; i < _flights.size(); ++i) {
        if (i + kAhead < _flights.size()) {
            const Flight& ahead = _flights[i + kAhead];
            Prefetch(ahead.self);
            if (ahead.model) Prefetch(ahead.model);
        }
        Flight& f = _flights[i];
        if (!f.resource || f.stepped >= now) continue;
        if (f.t < 1.0f) {
            Step(f, dt);
            f.stepped = now;
            continue;
        }
        Resource* done = f.resource;
        f.resource = nullptr;
        _ended.push_back(i);
        done->FlightEnded();
    }
    _stepping = false;
    // Highest slot first, so the last flight moved into a gap is never one that ended.
    std::sort(_ended.begin(), _ended.end(), std::greater<>());
    for (const std::size_t slot : _ended) Remove(slot);
    _ended.clear();
}
