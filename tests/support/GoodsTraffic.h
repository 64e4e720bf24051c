#pragma once
// A steady stream of goods for benchmarks and the allocation test: the shipped pool, `heaps` heaps
// on a circle, and `resources` resources flying between them. Each heap sends what lands in it on
// to the heap seven places further round at once, so after the warm-up every resource is always
// flying and as many land and take off each frame as a flight has frames to spare.

#include "platform/content/Assets.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "resources/Heap.h"
#include "resources/Resource.h"
#include "resources/ResourcesPool.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace testsupport {

class GoodsTraffic {
public:
    static constexpr float kDt = 1.0f / 60.0f;

    GoodsTraffic(int heaps, int resources) {
        platform::Assets::Template("templates/resources/ResourcesPool.json").Instantiate();
        for (int i = 0; i < heaps; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(heaps);
            auto& object = world.CreateObject("Heap");
            object.GetTransform().SetPosition({20.0f * std::cos(angle), 0.0f, 20.0f * std::sin(angle)});
            _heaps.push_back(object.AddComponent<Heap>());
        }
        for (int i = 0; i < heaps; ++i) {
            Heap* heap = _heaps[static_cast<std::size_t>(i)];
            Heap* next = _heaps[static_cast<std::size_t>((i + 7) % heaps)];
            heap->Added.Subscribe([this, heap, next](Enums::ResourceType) {
                Resource* landed = nullptr;
                if (heap->GetResource(landed)) {
                    landed->FlyTo(*next);
                    ++landings;
                }
            });
        }
        // Take-offs spread over the frames of one flight, so landings are even from frame to frame.
        Resource* probe = ResourcesPool::Get(Enums::ResourceType::Sugar);
        const int framesPerFlight = static_cast<int>(std::ceil(1.0f / (probe->FlySpeed() * kDt)));
        probe->Destroy();
        int started = 0;
        for (int frame = 0; started < resources; ++frame) {
            const int due = resources * (frame + 1) / framesPerFlight;
            for (; started < due && started < resources; ++started) {
                Resource* r = ResourcesPool::Get(static_cast<Enums::ResourceType>(1 + started % 6));
                r->FlyTo(*_heaps[static_cast<std::size_t>(started % heaps)]);
            }
            world.Tick(kDt);
        }
        for (int frame = 0; frame < 3 * framesPerFlight; ++frame) world.Tick(kDt);
    }

    void Frame() { world.Tick(kDt); }

    /// Resources whose flight is under way now.
    int InFlight() const {
        int n = 0;
        for (const auto& ref : ResourcesPool::AllResources())
            if (const Resource* r = ref.Get(); r && r->IsMoving()) ++n;
        return n;
    }

    platform::World world;
    long landings = 0;

private:
    std::vector<Heap*> _heaps;
};

}  // namespace testsupport
