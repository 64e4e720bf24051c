/*
 * Runs a production cycle driven by heap events and timed routines. An arrival or removal leads to
 * TryEnterResource, whose routine takes the ingredients; each then passes through fly, belt and
 * intake callbacks, and the last one starts the processing wait that ends in ReleaseProduct. The
 * product goes through its own belt and flight into the result heap, whose Added event closes the
 * batch. _resourcesIn ties these steps together: it rises when a batch starts and falls when its
 * product lands or cannot be made, and the starting conditions depend on it.
 */
#include "stations/Machine.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "resources/Heap.h"
#include "resources/Resource.h"
#include "resources/ResourceData.h"
#include "resources/ResourcesPool.h"
#include "stations/Area.h"

#include <utility>

CANDY_COMPONENT(Machine)

void Machine::Describe(platform::TypeBuilder<Machine>& t) {
    using platform::FieldRule;
    t.Inherit<UpgradeableObject>()
        .Field("_inboxHeapData", &Machine::_inboxHeapData)
        .Field("_processDuration", &Machine::_processDuration, FieldRule::NonNegative)
        .Field("_inputInterval", &Machine::_inputInterval, FieldRule::NonNegative)
        .Field("_resourceEnterDuration", &Machine::_resourceEnterDuration, FieldRule::NonNegative)
        .Field("_resourceExitDuration", &Machine::_resourceExitDuration, FieldRule::NonNegative)
        .Field("_resultHeap", &Machine::_resultHeap)
        .Field("_enterStartPos", &Machine::_enterStartPos)
        .Field("_enterEndPos", &Machine::_enterEndPos)
        .Field("_exitStartPos", &Machine::_exitStartPos)
        .Field("_exitEndPos", &Machine::_exitEndPos)
        .Field("_animator", &Machine::_animator);
}

bool Machine::CreateStep() {
    if (!UpgradeableObject::CreateStep()) return false;
    CheckLevelData();
    if (platform::Animator* animator = _animator.Get()) {
        animator->SetFloat(Speed, 0.0f);
        animator->SetFloat(OpenSpeed, 0.0f);
    }
    // Subscribed after the base step has succeeded. Empty entries are passed over here, having
    // been logged by CheckLevelData.
    for (const platform::Ref<Heap>& inbox : _inboxHeapData)
        if (Heap* heap = inbox.Get())
            Listen(heap->Added, [this](Enums::ResourceType type) { ProcessInboxHeapAdded(type); });
    if (Heap* result = _resultHeap.Get()) {
        Listen(result->Added, [this](Enums::ResourceType type) { ProcessResultHeapAdded(type); });
        Listen(result->Removed, [this](Enums::ResourceType type) { ProcessResultHeapRemoved(type); });
    }
    return true;
}

// Only logs: creation goes on, and the routine's own checks keep an incomplete machine idle.
void Machine::CheckLevelData() const {
    if (_inboxHeapData.empty())
        platform::Log::Errorf("Machine '{}': _inboxHeapData is empty; it never converts", GetObject().Path());
    // One empty entry is enough to stop production, because the routine ends at the first input
    // without a heap.
    for (std::size_t i = 0; i < _inboxHeapData.size(); ++i)
        if (!_inboxHeapData[i])
            platform::Log::Errorf("Machine '{}': _inboxHeapData[{}] names no heap", GetObject().Path(), i);
    if (!_resultHeap)
        platform::Log::Errorf("Machine '{}': _resultHeap names no heap; it never converts", GetObject().Path());
    else if (!ResultResource())
        platform::Log::Errorf("Machine '{}': its result heap has no _preferredResource; it never converts",
                              GetObject().Path());
}

const ResourceData* Machine::ResultResource() const {
    const Heap* result = _resultHeap.Get();
    return result ? result->PreferredResource() : nullptr;
}

platform::Transform& Machine::Point(const platform::Ref<platform::SceneObject>& point) const {
    if (platform::SceneObject* object = point.Get()) return object->GetTransform();
    return GetTransform();
}

void Machine::ProcessInboxHeapAdded(Enums::ResourceType /*type*/) {
    const Heap* result = _resultHeap.Get();
    // The count must be 0 here, so several ingredients landing during one batch do not each start
    // another.
    if (_resourcesIn == 0 && result && result->RealCount() < result->MaxCount()) TryEnterResource();
}

void Machine::ProcessResultHeapAdded(Enums::ResourceType /*type*/) {
    // Lowered before the test below, which would otherwise still see this product's batch as under
    // way.
    _resourcesIn -= 1;
    // Ingredients that landed while this product was on its way found a batch under way and
    // started nothing: without this they would wait for the next arrival or removal.
    const Heap* result = _resultHeap.Get();
    if (_resourcesIn == 0 && result && result->RealCount() < result->MaxCount()) TryEnterResource();
}

void Machine::ProcessResultHeapRemoved(Enums::ResourceType /*type*/) {
    // Room is not tested here, since the removal itself has just freed a place.
    if (_resourcesIn == 0) TryEnterResource();
}

void Machine::TryEnterResource() { StartRoutine(TryEnterResourceCor()); }

platform::Routine Machine::TryEnterResourceCor() {
    if (!ResultResource()) co_return;  // nothing to make: the ingredients stay where they are
    // Every input is checked before anything is taken, so a batch does not use up one ingredient
    // while another is missing.
    for (const platform::Ref<Heap>& inbox : _inboxHeapData) {
        const Heap* heap = inbox.Get();
        if (!heap || heap->RealCount() == 0) co_return;  // flights still on their way do not count
    }
    // Counted before the first wait, so heap events arriving during the intervals find a batch
    // under way.
    _resourcesIn += 1;
    // Held by Ref across the waits: something may return it to the pool meanwhile.
    platform::Ref<Resource> held;
    // Each pass launches the resource taken in the pass before, then takes the next and holds it
    // for one interval. With two inputs and 0.5 s, the first is taken at 0 s and launched at 0.5 s
    // as the second is taken; the second is launched after the loop, at 1.0 s, where it can be
    // marked as last.
    for (std::size_t i = 0; i < _inboxHeapData.size(); ++i) {
        if (Resource* resource = held.Get()) DoResourceEnterFly(*resource, false);
        // Reset for each input, so that a heap giving nothing leaves `held` empty instead of
        // launching the previous resource again.
        Resource* taken = nullptr;
        if (Heap* heap = _inboxHeapData[i].Get()) heap->GetResource(taken);
        held = taken;
        co_await platform::WaitForSeconds(_inputInterval);
    }
    if (Resource* resource = held.Get()) DoResourceEnterFly(*resource, true);
}

void Machine::DoResourceEnterFly(Resource& resource, bool last) {
    const platform::Ref<Machine> self = this;
    resource.FlyTo(Point(_enterStartPos).Position(), [self, last](Resource& r) {
        if (Machine* machine = self.Get())
            machine->DoResourceEnterMove(r, last);
        else
            r.Destroy();
    });
}

void Machine::DoResourceEnterMove(Resource& resource, bool last) {
    const platform::Ref<Machine> self = this;
    resource.MoveTo(Point(_enterStartPos), Point(_enterEndPos), _resourceEnterDuration, false,
                    [self, last](Resource& r, bool /*unused*/) {
                        if (Machine* machine = self.Get())
                            machine->ProcessMiddleHeapAdded(r, last);
                        else
                            r.Destroy();
                    });
}

void Machine::ProcessMiddleHeapAdded(Resource& resource, bool last) {
    resource.Destroy();
    // Earlier ingredients just vanish into the machine; the last one alone triggers the work, so a
    // batch yields one product however many inputs it has.
    if (!last) return;
    // A model without an animator converts all the same, unanimated.
    if (platform::Animator* animator = _animator.Get()) {
        animator->SetTrigger(Work);
        // The level sets the animation's pace, 2.0 at level 2, for example. The wait below does
        // not read it, so upgrading does not shorten processing here.
        animator->SetFloat(Speed, static_cast<float>(CurrentLevel()));
    }
    // With the default duration of 2.0 s the product is released after 1.95 s.
    StartRoutine(WaitCor(_processDuration - 0.05f, [this] { ReleaseProduct(); }));
}

void Machine::ReleaseProduct() {
    const ResourceData* product = ResultResource();
    // No product comes out if the kind is unset or the pool gives nothing; both cases take the
    // branch that lowers the count.
    Resource* resource = product ? ResourcesPool::Get(product->Type()) : nullptr;
    if (resource) {
        DoResourceExitMove(*resource);
    } else {
        // Nothing will land for this batch: it no longer counts.
        _resourcesIn -= 1;
    }
    // The product just released already counts in _resourcesIn.
    const Heap* result = _resultHeap.Get();
    // Products on their way need places too, so they are added to those landed. With a maximum of
    // 4, one under way and two landed give 3, and a batch starts; with three landed the sum is 4
    // and none does. That next batch can overlap the product's exit, so _resourcesIn may exceed 1.
    if (result && _resourcesIn + result->RealCount() < result->MaxCount()) TryEnterResource();
}

void Machine::DoResourceExitMove(Resource& resource) {
    const platform::Ref<Machine> self = this;
    resource.MoveTo(Point(_exitStartPos), Point(_exitEndPos), _resourceExitDuration, false,
                    [self](Resource& r, bool unused) {
                        if (Machine* machine = self.Get())
                            machine->DoResourceExitFly(r, unused);
                        else
                            r.Destroy();
                    });
}

void Machine::DoResourceExitFly(Resource& resource, bool /*unused*/) {
    // Landing raises the heap's Added event, and ProcessResultHeapAdded then takes the product off
    // the count.
    if (Heap* result = _resultHeap.Get())
        resource.FlyTo(*result);
    else
        resource.Destroy();
}

// The callback is taken by value so that the coroutine keeps its own copy across the wait; a
// reference to the caller's temporary would dangle by then.
platform::Routine Machine::WaitCor(float duration, Callback callback) {
    co_await platform::WaitForSeconds(duration);
    if (callback) callback();
}

void Machine::Apply() {
    if (Area* area = _buildArea.Get()) area->SetCount(_buildCost);
}
