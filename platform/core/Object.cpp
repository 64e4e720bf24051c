/*
 * Hands out table slots and takes them back, raising a slot's generation on release so that
 * handles from its former owner stop matching. The slot freed last is reused first, and the table
 * grows only when none is free.
 */
#include "platform/core/Object.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
std::vector<std::uint32_t>& FreeSlots() {
    static std::vector<std::uint32_t> free;
    return free;
}
std::size_t& Live() {
    static std::size_t live = 0;
    return live;
}
}  // namespace

ObjectHandle ObjectTable::Acquire() {
    auto& g = Generations();
    auto& free = FreeSlots();
    ++Live();
    if (!free.empty()) {
        auto slot = free.back();
        free.pop_back();
        return {slot, g[slot]};
    }
    // The table starts with one entry for slot 0, so the first object gets slot 1.
    g.push_back(1);
    return {static_cast<std::uint32_t>(g.size() - 1), 1};
}

void ObjectTable::Release(ObjectHandle handle) {
    auto& g = Generations();
    // Makes a second release harmless, as when ReleaseHandle ran before the destructor.
    if (!IsAlive(handle)) return;
    // Generation 0 is never handed out, so skip it on wrap-around.
    if (++g[handle.slot] == 0) g[handle.slot] = 1;
    FreeSlots().push_back(handle.slot);
    --Live();
}

std::size_t ObjectTable::LiveCount() { return Live(); }

void detail::DereferencedDeadRef(ObjectHandle handle) {
    if (handle.slot == 0)
        std::fprintf(stderr, "error: empty Ref dereferenced\n");
    else
        std::fprintf(stderr, "error: Ref dereferenced after its target was destroyed (slot %u, generation %u)\n",
                     handle.slot, handle.generation);
    std::fflush(stderr);
    std::abort();
}

}  // namespace platform
