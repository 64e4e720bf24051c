/*
 * Empties the bin's heap one resource per arrival: the subscription made at start hands each
 * arrival to a handler that takes one resource out and destroys it.
 */
#include "stations/Trash.h"

#include "resources/Heap.h"
#include "resources/Resource.h"

CANDY_COMPONENT(Trash)

void Trash::Describe(platform::TypeBuilder<Trash>& t) {
    t.Field("_heap", &Trash::_heap).Field("_actionDelay", &Trash::_actionDelay, platform::FieldRule::NonNegative);
}

void Trash::OnStart() {
    if (::Heap* heap = _heap.Get()) Listen(heap->Added, [this](Enums::ResourceType type) { ProcessHeapUpdated(type); });
}

void Trash::ProcessHeapUpdated(Enums::ResourceType /*type*/) {
    ::Heap* heap = _heap.Get();
    Resource* taken = nullptr;
    const bool took = heap && heap->GetResource(taken);
    // With no heap this stores null, since taken starts out so.
    _lastResource = taken;
    if (took) taken->Destroy();
}
