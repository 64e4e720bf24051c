#pragma once
// A buildable station that turns one resource from each input heap into one product. When every
// input heap holds a landed resource and the result heap has room, a batch takes one from each
// input in turn (one interval apart), flies each to the intake belt and rides it into the machine.
// Once the last is in, the model plays its work animation and, a processing time later, the product
// rides out along the exit belt and flies into the result heap. The next batch may start as soon
// as the product is released.
//
// Resources belong to the pool and outlive the machine: every completion a resource calls back on
// holds the machine by Ref, and a resource whose machine is gone goes back to the pool.

#include "flow/base/Enums.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/SmallFunction.h"
#include "platform/render/Animator.h"
#include "stations/UpgradeableObject.h"

#include <vector>

class Heap;
class Resource;
class ResourceData;

namespace platform {
class Transform;
}

class Machine : public UpgradeableObject {
public:
    using Callback = platform::SmallFunction<void()>;

    /// Animation parameters (and two state names) every machine's controller shares.
    static constexpr int Speed = platform::Animator::StringToHash("Speed");
    static constexpr int OpenSpeed = platform::Animator::StringToHash("OpenSpeed");
    static constexpr int Work = platform::Animator::StringToHash("Work");
    static constexpr int Idle = platform::Animator::StringToHash("idle");
    static constexpr int Open = platform::Animator::StringToHash("open");

    /// An ingredient landed: starts a batch when none is under way and the result heap has room.
    void ProcessInboxHeapAdded(Enums::ResourceType type);
    /// A product landed: it no longer counts as under way; with no batch left under way and room
    /// left, a batch starts (for ingredients that landed meanwhile).
    void ProcessResultHeapAdded(Enums::ResourceType type);
    /// A product was taken out: starts a batch when none is under way.
    void ProcessResultHeapRemoved(Enums::ResourceType type);
    /// Starts a batch routine whatever runs already (the routine's own check still applies).
    void TryEnterResource();
    /// The batch: ends at once if an input heap has nothing landed; else counts the batch and
    /// takes one resource from each input heap in list order, launching each an interval after it
    /// was taken, the one from the last heap as the batch's last.
    platform::Routine TryEnterResourceCor();
    /// The ingredient flies to the intake belt's start, then rides it.
    void DoResourceEnterFly(Resource& resource, bool last = false);
    /// The ingredient rides the intake belt from its start to its end.
    void DoResourceEnterMove(Resource& resource, bool last);
    /// The ingredient is inside: back to the pool; after the last one the machine works, and
    /// releases the product `_processDuration` - 0.05 s later.
    void ProcessMiddleHeapAdded(Resource& resource, bool last);
    /// The product rides the exit belt.
    void DoResourceExitMove(Resource& resource);
    /// The product flies into the result heap.
    void DoResourceExitFly(Resource& resource, bool /*unused*/);
    /// Waits `duration` seconds, then calls `callback` when one is given.
    platform::Routine WaitCor(float duration, Callback callback);

    /// Editing-time refresh: the build site's cost is the machine's.
    void Apply();

    /// The product kind: the result heap's preferred resource (nullptr without one).
    const ResourceData* ResultResource() const;
    Heap* ResultHeap() const { return _resultHeap.Get(); }
    const std::vector<platform::Ref<Heap>>& InboxHeapData() const { return _inboxHeapData; }
    platform::SceneObject* ExitStartPos() const { return _exitStartPos.Get(); }
    platform::SceneObject* ExitEndPos() const { return _exitEndPos.Get(); }
    void SetExitEndPos(platform::SceneObject* point) { _exitEndPos = point; }
    platform::Animator* GetAnimator() const { return _animator.Get(); }
    /// Batches started whose product has not landed yet.
    int ResourcesIn() const { return _resourcesIn; }
    float ProcessDuration() const { return _processDuration; }
    float InputInterval() const { return _inputInterval; }
    float ResourceEnterDuration() const { return _resourceEnterDuration; }
    float ResourceExitDuration() const { return _resourceExitDuration; }

    static void Describe(platform::TypeBuilder<Machine>& t);

protected:
    /// The base step, then: Speed and OpenSpeed at 0, the input and result heaps listened to
    /// (built or not).
    bool CreateStep() override;

private:
    /// The product leaves: one from the pool onto the exit belt; a new batch starts when the
    /// products under way and those landed leave room.
    void ReleaseProduct();
    /// Logs what level data left out that the machine cannot work without.
    void CheckLevelData() const;
    /// The point's transform; the machine's own when level data gives none.
    platform::Transform& Point(const platform::Ref<platform::SceneObject>& point) const;

    std::vector<platform::Ref<Heap>> _inboxHeapData;
    float _processDuration = 2.0f;
    float _inputInterval = 0.5f;
    float _resourceEnterDuration = 1.0f;
    float _resourceExitDuration = 1.0f;
    platform::Ref<Heap> _resultHeap;
    platform::Ref<platform::SceneObject> _enterStartPos;
    platform::Ref<platform::SceneObject> _enterEndPos;
    platform::Ref<platform::SceneObject> _exitStartPos;
    platform::Ref<platform::SceneObject> _exitEndPos;
    platform::Ref<platform::Animator> _animator;
    int _resourcesIn = 0;
};
