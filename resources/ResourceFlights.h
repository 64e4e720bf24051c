#pragma once
// The flights of one world's resources, stepped together: a system of the world (made with its
// first flight) that keeps every flight under way in one dense array and advances them in the
// tweens phase, right after the routines.
//
// A flight takes its first step when it starts, then one step in each later frame, exactly as a
// routine waiting for the next frame would: one started during frame N (before or after this
// system's hook) takes its second step in frame N + 1, one started between frames in the next
// frame. A step: t = clamp(t + frame time x speed, 0, 1), then the position (and, for a straight
// flight, the model's scale) for t. The first step that finds t at 1 ends the flight instead,
// so the end comes one frame after the frame t reached 1.

#include "platform/core/Object.h"
#include "platform/core/World.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

class Resource;

namespace platform {
class Transform;
}

class ResourceFlights {
public:
    enum class Shape : std::uint8_t { Straight, Arched };

    struct Flight {
        // Read by every step: the first cache line.
        Resource* resource = nullptr;  // nullptr: stopped, left out of the steps
        platform::Transform* self = nullptr;
        platform::Transform* model = nullptr;  // straight: the model flights scale, while it lives
        std::int64_t stepped = 0;              // World::FramesBegun() at the last step
        float t = 0.0f;
        float speed = 1.0f;
        glm::vec3 start{0.0f};
        glm::vec3 goal{0.0f};
        // Read by flights that scale or arch.
        platform::ObjectHandle modelHandle;
        glm::vec3 startSize{1.0f};  // straight: the model's scale from start to goal
        glm::vec3 goalSize{1.0f};
        float peak = 0.0f;  // arched: height of the middle point
        Shape shape = Shape::Straight;
    };

    explicit ResourceFlights(platform::World& world);
    ~ResourceFlights();
    ResourceFlights(const ResourceFlights&) = delete;
    ResourceFlights& operator=(const ResourceFlights&) = delete;

    /// Starts `flight` and takes its first step now; returns its slot.
    int Start(const Flight& flight);
    /// Stops the flight in `slot`: no more steps, no end.
    void Stop(int slot);
    /// Flights under way.
    int Count() const { return static_cast<int>(_flights.size() - _ended.size()); }

private:
    void StepAll();
    static void Step(Flight& flight, float dt);
    /// Takes the flight in `slot` out, moving the last one into its place.
    void Remove(std::size_t slot);

    platform::World* _world;
    platform::HookToken _hook;
    std::vector<Flight> _flights;
    std::vector<std::size_t> _ended;  // slots stopped or ended while stepping, removed after
    bool _stepping = false;
};
