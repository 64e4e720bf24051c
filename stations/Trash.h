#pragma once
// A bin the hero throws goods into: whatever lands in its heap is taken out again at once and
// returned to the pool, so the heap is empty after every arrival.

#include "flow/base/Enums.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Heap;
class Resource;

class Trash : public platform::Component {
public:
    /// The bin's heap, where the hero sends what it throws away; nullptr when it has none.
    ::Heap* Heap() const { return _heap.Get(); }
    /// Seconds the hero stands at the bin before throwing starts.
    float ActionDelay() const { return _actionDelay; }

    static void Describe(platform::TypeBuilder<Trash>& t);

protected:
    /// Follows the heap's arrivals.
    void OnStart() override;

private:
    /// Takes the top resource (the one just landed) out of the heap and back to the pool.
    void ProcessHeapUpdated(Enums::ResourceType type);

    platform::Ref<::Heap> _heap;
    float _actionDelay = 2.0f;
    platform::Ref<Resource> _lastResource;
};
