/*
 * Plays one shopper through a visit: it draws up a shopping list, fills its stack at trays, queues
 * at a cash box, pays and walks out. LogicCor runs these phases one after another, while trigger
 * callbacks feed two side routines: StayHeapCor moves goods from the touched heap to the buyer's
 * stack, and TargetContactCor settles once per physics step whether the buyer stands at its
 * target. The phases and side routines meet only through shared fields such as _currentObject,
 * _currentTarget, _requirement and _aiState. A visit ends in EndVisit, which either destroys the
 * buyer or resets it for its spawner; a reset buyer starts its next visit from OnUpdate.
 */
#include "characters/Buyer.h"

#include "characters/CharacterSpawner.h"
#include "flow/base/WowTools.h"
#include "platform/canvas/RectTransform.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "resources/Bubble.h"
#include "resources/BubbleElement.h"
#include "resources/Heap.h"
#include "resources/Resource.h"
#include "resources/ResourceData.h"
#include "stations/BaseObject.h"
#include "stations/CashBox.h"
#include "stations/FactoryProvider.h"
#include "stations/LiveQueue.h"
#include "stations/ResourceTray.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

CANDY_COMPONENT(Buyer)

platform::Event<Buyer*> Buyer::OnSelfDestroy;

// The registry's queries hand out fresh lists, and a waiting buyer asks every frame: the same
// answers, the same random draws, from lists kept across calls. The registry's stations are read
// once per registry: those on active objects below it, in hierarchy order, as it gathers them.
namespace StationQueries {
namespace {
// The references in trays and boxes last as long as the registry does; the raw pointers in the
// other lists are refilled by each query, so a result must not be held past the next one.
struct Cache {
    platform::Ref<FactoryProvider> provider;
    std::vector<platform::Ref<ResourceTray>> trays;
    std::vector<platform::Ref<CashBox>> boxes;
    std::vector<ResourceTray*> pickedTrays;
    std::vector<CashBox*> pickedBoxes;
    std::vector<const ResourceData*> kinds;
};

// Walks depth first, parent before children. An inactive object ends the walk there, so its whole
// subtree is left out. The scratch list is cleared at each object and holds just that object's
// components, which is why the recursion can share it.
template <class T>
void Gather(const platform::SceneObject& object, std::vector<platform::Ref<T>>& out, std::vector<T*>& scratch) {
    if (!object.ActiveSelf()) return;
    scratch.clear();
    object.GetComponents<T>(scratch);
    for (T* c : scratch) out.emplace_back(c);
    for (platform::Transform* child : object.GetTransform().Children()) Gather(child->Object(), out, scratch);
}

Cache& Current() {
    static Cache cache;
    FactoryProvider* provider = FactoryProvider::Instance();
    // Once the registry is gone, the cached reference and the instance are both null and compare
    // equal; the second test is what still drops the old trays then.
    if (cache.provider.Get() != provider || (!provider && !cache.trays.empty())) {
        cache.provider = provider;
        cache.trays.clear();
        cache.boxes.clear();
        if (provider) {
            Gather(provider->GetObject(), cache.trays, cache.pickedTrays);
            Gather(provider->GetObject(), cache.boxes, cache.pickedBoxes);
        }
        // Room for every answer: picking never grows a list.
        cache.pickedTrays.reserve(cache.trays.size());
        cache.pickedBoxes.reserve(cache.boxes.size());
        // A tray adds at most one kind, so the tray count is enough room.
        cache.kinds.reserve(cache.trays.size());
    }
    return cache;
}
}  // namespace

// Built trays of `type`, stocked ones only with `notEmpty`; one picked as GetRandomElement does.
ResourceTray* RandomTray(bool notEmpty, Enums::ResourceType type) {
    // Level 0 means not built, and such trays are passed over. The picked list can end up empty,
    // so FindTray tests the result for null.
    Cache& c = Current();
    c.pickedTrays.clear();
    for (const auto& ref : c.trays) {
        ResourceTray* tray = ref.Get();
        if (!tray || tray->CurrentLevel() <= 0 || (notEmpty && tray->ResourceCount() <= 0)) continue;
        const ResourceData* data = tray->TrayResource();
        if (data && data->Type() == type) c.pickedTrays.push_back(tray);
    }
    return WowTools::GetRandomElement(c.pickedTrays);
}

// Filters by level at each call, since the cached boxes include ones not built yet.
CashBox* RandomCashBox() {
    Cache& c = Current();
    c.pickedBoxes.clear();
    for (const auto& ref : c.boxes)
        if (CashBox* box = ref.Get(); box && box->CurrentLevel() > 0) c.pickedBoxes.push_back(box);
    return WowTools::GetRandomElement(c.pickedBoxes);
}

// Lists each kind on sale once, in the order its first built tray appears in the hierarchy: trays
// of A, B, A give A, B. The returned list is the cache's own and is refilled by the next call.
const std::vector<const ResourceData*>& DataList() {
    Cache& c = Current();
    c.kinds.clear();
    for (const auto& ref : c.trays) {
        const ResourceTray* tray = ref.Get();
        if (!tray || tray->CurrentLevel() <= 0) continue;
        if (const ResourceData* kind = tray->TrayResource();
            kind && std::find(c.kinds.begin(), c.kinds.end(), kind) == c.kinds.end())
            c.kinds.push_back(kind);
    }
    return c.kinds;
}
}  // namespace StationQueries

namespace {
constexpr float kCarryFade = 0.25f;
// Zero in the line, so that a buyer walks right up to its spot behind the one ahead; at the
// counter the larger distance below lets it stop short.
constexpr float kQueueStoppingDistance = 0.0f;
constexpr float kCounterStoppingDistance = 1.0f;
// How near its spot a queuing buyer must be before it starts turning to the one ahead.
constexpr float kQueueArrived = 0.1f;
constexpr float kTurnRate = 2.0f;  // fraction of the remaining angle closed per second
// Also the number of list lines made in OnCreate.
constexpr int kMaxListKinds = 3;
constexpr int kMaxItemCount = 4;
}  // namespace

// _animationMoveSpeed must be positive because OnUpdate divides by it.
void Buyer::Describe(platform::TypeBuilder<Buyer>& t) {
    t.Inherit<Character>()
        .Field("_animationMoveSpeed", &Buyer::_animationMoveSpeed, platform::FieldRule::Positive)
        .Field("_agent", &Buyer::_agent)
        .Field("_moveSpeed", &Buyer::_moveSpeed)
        .Field("_waitTime", &Buyer::_waitTime);
}

platform::Transform* Buyer::EnterPos() const {
    platform::SceneObject* point = _enterPos.Get();
    return point ? &point->GetTransform() : nullptr;
}

// Holds the scene object by reference rather than the transform's address, so that Exit can notice
// when the point is gone.
void Buyer::SetEnterPos(platform::Transform* enterPos) { _enterPos = enterPos ? &enterPos->Object() : nullptr; }

void Buyer::SetOwner(CharacterSpawner* owner) { _owner = owner; }

// Notes the values a visit changes (stopping distance, speed, stack capacity, rotation), so that
// Recycle can put them back.
void Buyer::OnCreate() {
    Character::OnCreate();
    if (const platform::NavMeshAgent* agent = _agent.Get()) {
        _templateStoppingDistance = agent->StoppingDistance();
        _templateSpeed = agent->Speed();
    }
    if (const Heap* heap = _myHeap.Get()) _templateMaxCount = heap->MaxCount();
    _templateRotation = GetTransform().LocalRotation();
    // The longest list's lines, made once: later visits refill them.
    _requirement.ItemsList()->reserve(kMaxListKinds);
    _lines.reserve(kMaxListKinds);
    // ShowList recognises a bubble element by the address of its line, so these line objects are
    // refilled on later visits and not replaced.
    while (_lines.size() < static_cast<std::size_t>(kMaxListKinds))
        _lines.push_back(std::make_shared<Requirement::RequirementItem>(nullptr, 0));
}

// The visit code uses the agent and the stack without testing them, so a buyer lacking either must
// never begin a visit.
void Buyer::OnStart() {
    if (!_agent || !_myHeap) {
        platform::Log::Errorf("{}: Buyer has no {}; it stays where it is", GetObject().Path(),
                              _agent ? "_myHeap" : "_agent");
        return;
    }
    Listen(ResourceTray::UpdateResourceCount, [this](Enums::ResourceType type) { UpdateTrayResourceCount(type); });
    BeginVisit();
}

// Runs at the first start and again for each reuse. Both routines have to be started anew, as
// switching the object off in Recycle ended them.
void Buyer::BeginVisit() {
    platform::NavMeshAgent* agent = _agent.Get();
    agent->SetAngularSpeed(_rotateSpeed);
    agent->SetAvoidancePriority(platform::Random::Range(0, 100));
    _inVisit = true;
    StartRoutine(TargetContactCor());
    _logicCor = StartRoutine(LogicCor());
}

void Buyer::OnUpdate() {
    if (_visitPending) {
        _visitPending = false;
        // Goods that were still flying to the stack when the last visit ended have landed since.
        if (_myHeap->RealCount() > 0) _myHeap->Clear();
        BeginVisit();
    }
    // The walk animation follows real movement: at a velocity of 1.5 with _animationMoveSpeed 3
    // the speed passed on is 0.5, and a buyer held up in a crowd drops towards 0.
    if (const platform::NavMeshAgent* agent = _agent.Get())
        SetSpeed(glm::length(agent->Velocity()) / _animationMoveSpeed);
}

void Buyer::OnDestroy() {
    Character::OnDestroy();
    // A buyer that goes before it paid (its level unloading) must not stay in line as a dangling
    // pointer for the ones behind it.
    LeaveQueue();
    // One waiting in the pool has reported the end of its visit already.
    if (_inVisit || _visitPending) OnSelfDestroy.Raise(this);
    _inVisit = false;
}

// Without a spawner the buyer destroys its own object; with one it goes back for another visit.
// The event is raised in both cases, before the buyer is destroyed or reset, so handlers still see
// it as the visit left it.
void Buyer::EndVisit() {
    _myHeap->Clear();
    _inVisit = false;
    CharacterSpawner* owner = _owner.Get();
    if (!owner) {
        OnSelfDestroy.Raise(this);
        platform::World::Current().Destroy(GetObject());
        return;
    }
    OnSelfDestroy.Raise(this);
    // A handler may have destroyed the spawner or this buyer.
    owner = _owner.Get();
    // Reset first, then handed back: the spawner receives a buyer that is already inactive and
    // ready for its next visit.
    if (owner && !GetObject().IsDestroyed()) {
        Recycle();
        owner->TakeBack(*this);
    }
}

void Buyer::Recycle() {
    // Routines, trigger contacts and the agent's crowd place end with the object switched off.
    GetObject().SetActive(false);
    // A buyer switched off while in line would otherwise keep its place and hold up those behind
    // it.
    LeaveQueue();
    _stayHeapCor = {};
    _logicCor = {};
    _stayHeap.Reset();
    _inVisit = false;
    // Makes the next OnUpdate begin a visit, once the object is active again.
    _visitPending = true;
    _aiState = Enums::AIState::GetResource;
    _currentType = Enums::ResourceType::Money;
    _currentTarget.Reset();
    _currentObject.Reset();
    _onTargetTrigger = false;
    _staySeen = false;
    _stayOnTarget = false;
    targetPosition = glm::vec3(0.0f);
    _elementCount = 0;
    if (Heap* heap = _myHeap.Get()) {
        if (heap->RealCount() > 0) heap->Clear();
        // The last shopping list set its own capacity; the next visit starts from the template's.
        heap->SetMax(_templateMaxCount);
    }
    if (platform::NavMeshAgent* agent = _agent.Get()) {
        agent->SetStoppingDistance(_templateStoppingDistance);
        agent->SetSpeed(_templateSpeed);
    }
    // LookRotate turned the buyer during the visit.
    GetTransform().SetLocalRotation(_templateRotation);
    SetSpeed(0.0f);
    SetDefaultAnimation(0.0f);
}

// ---- The shopping list and the trays

void Buyer::GenerateRequirement() {
    // Draws how many kinds to buy, then a count for each. Range leaves out its upper bound: with
    // two kinds on sale the draw is Range(1, 3), so 1 or 2 lines, each asking for 1 to 4 items.
    // Lines take the kinds from the front of the list, so with A, B, C on sale a two-line list is
    // always A and B.
    const std::vector<const ResourceData*>& list = StationQueries::DataList();
    // One list object for the buyer's life, refilled each visit from lines kept across visits.
    Requirement::ItemList& items = *_requirement.ItemsList();
    items.clear();
    _elementCount = 0;
    // With an empty list GetResources finds nothing missing and ends on its first pass, so the
    // buyer goes on to the cash box with nothing to buy.
    if (list.empty()) {
        // Nothing on sale: the stack keeps the template's capacity and shows no list.
        if (const Bubble* bubble = _myHeap->GetBubble(); bubble && !bubble->Elements().empty()) {
            _myHeap->SetData(_requirement);
            _myHeap->SetMax(_templateMaxCount);
        }
        return;
    }
    const int kinds = static_cast<int>(list.size());
    const int most = std::min(kMaxListKinds, kinds);
    _elementCount = platform::Random::Range(1, most + 1);
    for (int i = 0; i < _elementCount; ++i) {
        const auto line = static_cast<std::size_t>(i);
        if (_lines.size() <= line) _lines.push_back(std::make_shared<Requirement::RequirementItem>(nullptr, 0));
        _lines[line]->Data = list[line];
        _lines[line]->Count = platform::Random::Range(1, kMaxItemCount + 1);
        items.push_back(_lines[line]);
    }
    ShowList(list, most);
}

// Reuses the bubble's elements from visit to visit: they are built once for the longest list, and
// afterwards only switched on or off, given new counts and centred again.
void Buyer::ShowList(const std::vector<const ResourceData*>& list, int most) {
    Bubble* bubble = _myHeap->GetBubble();
    if (!bubble) {
        _myHeap->SetData(_requirement);
        return;
    }
    const auto shown = static_cast<std::size_t>(_elementCount);
    // True when the first `shown` elements already stand for this buyer's own lines, compared by
    // pointer and not by content.
    const auto fits = [&] {
        const auto& elements = bubble->Elements();
        if (elements.size() < shown) return false;
        for (std::size_t i = 0; i < shown; ++i)
            if (!elements[i] || elements[i]->Data() != _lines[i]) return false;
        return true;
    };
    if (!fits()) {
        // Elements for the longest list this level offers, made once; shorter lists hide the rest.
        for (std::size_t i = shown; i < static_cast<std::size_t>(most); ++i) {
            // Lines beyond this visit's list still need a kind and a count of at least 1 to have
            // an element built; they start with no kind and a count of 0. They stay out of
            // _requirement, so the buyer does not collect them.
            _lines[i]->Data = list[i];
            _lines[i]->Count = std::max(_lines[i]->Count, 1);
        }
        // Copies the pointers, not the lines, so the elements keep pointing at the lines that
        // later visits refill.
        auto all = std::make_shared<Requirement::ItemList>(_lines.begin(), _lines.begin() + most);
        bubble->SetData(Requirement(std::move(all)));
        const auto& elements = bubble->Elements();
        // Measured from where the bubble placed its first two elements. With a single element it
        // stays 0, which does no harm as that element's offset is 0 too.
        _bubbleSpacing = 0.0f;
        if (elements.size() >= 2 && elements[0] && elements[1])
            if (const auto* a = elements[0]->GetComponent<platform::RectTransform>())
                if (const auto* b = elements[1]->GetComponent<platform::RectTransform>())
                    _bubbleSpacing = b->AnchoredPosition().x - a->AnchoredPosition().x;
        // The bubble did not take the lines as expected, so the list is set the plain way, without
        // reuse.
        if (!fits()) {
            _myHeap->SetData(_requirement);
            return;
        }
    }
    const auto& elements = bubble->Elements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        BubbleElement* element = elements[i].Get();
        if (!element) continue;
        element->GetObject().SetActive(i < shown);
        if (i >= shown) continue;
        element->SetMax(_lines[i]->Count);
        element->SetCurrent(0);
        if (auto* rect = element->GetComponent<platform::RectTransform>()) {
            // Centres the visible elements around 0: three get offsets -1, 0, 1; two get -0.5,
            // 0.5; one gets 0. Each is then multiplied by the spacing.
            const float offset = static_cast<float>(i) - static_cast<float>(shown - 1) / 2.0f;
            rect->SetAnchoredPosition({offset * _bubbleSpacing, rect->AnchoredPosition().y});
        }
    }
    _myHeap->SetMax(_requirement.SumMax());
}

// Drawn once for collecting and again for paying; the walk out keeps the speed of the payment
// phase.
void Buyer::SetRandomSpeed() {
    _agent->SetSpeed(platform::Random::Range(static_cast<float>(_moveSpeed.min), static_cast<float>(_moveSpeed.max)));
}

// Clears the contact flag, so that standing at the previous target does not count as having
// arrived at the new one. Steps within the queue go to the agent directly and leave the flag
// alone.
void Buyer::SetDestination(const platform::Transform& target) {
    _onTargetTrigger = false;
    _agent->SetDestination(target.Position());
}

// Prefers a stocked tray. Failing that, it walks to an empty one of the kind and waits there, and
// UpdateTrayResourceCount calls again when stock of the kind changes. With no such tray built it
// stops walking and leaves _currentObject empty, which makes GetResources try again on a later
// frame.
void Buyer::FindTray(Enums::ResourceType type) {
    ResourceTray* tray = StationQueries::RandomTray(true, type);
    if (tray) {
        _aiState = Enums::AIState::GetResource;
    } else {
        _aiState = Enums::AIState::Waiting;
        tray = StationQueries::RandomTray(false, type);
        if (!tray) {
            _currentObject.Reset();
            _agent->ResetPath();
            return;
        }
    }
    _currentObject = tray;
    _currentTarget = &tray->GetObject();
    _currentType = type;
    SetDestination(tray->NavigationTarget());
}

// Acts only for a waiting buyer, so one already on its way to a stocked tray is not redirected.
void Buyer::UpdateTrayResourceCount(Enums::ResourceType type) {
    if (type == _currentType && _aiState == Enums::AIState::Waiting) FindTray(type);
}

// With no built box _currentObject stays empty, and Payment asks again the next frame.
void Buyer::FindCashBox() {
    CashBox* box = StationQueries::RandomCashBox();
    _currentObject = box;
    if (!box) return;
    _currentTarget = &box->GetObject();
    SetDestination(box->NavigationTarget());
}

// Called on paying, on recycling and on destruction; the reference is reset, so a repeated call
// does nothing.
void Buyer::LeaveQueue() {
    if (CashBox* box = _queueBox.Get()) box->Queue().Leave(this);
    _queueBox.Reset();
}

// ---- Turning

void Buyer::LookRotate(glm::vec3 position) {
    platform::Transform& self = GetTransform();
    glm::vec3 direction = position - self.Position();
    // A zero vector cannot be normalized, and at the very spot there is no direction to face.
    if (glm::length(direction) < 1e-6f) return;
    direction = glm::normalize(direction);
    direction.y = 0.0f;
    if (glm::length(direction) < 1e-6f) return;  // straight above or below: no facing to take
    // Yaw turns +z toward +x.
    const float yaw = glm::degrees(std::atan2(direction.x, direction.z));
    const glm::quat look = platform::Transform::EulerToQuat(glm::vec3(0.0f, yaw, 0.0f));
    // A frame of 0.02 s closes 2 * 0.02 = 0.04 of the remaining angle. The clamp keeps frames
    // longer than half a second from turning past the goal.
    const float t = std::clamp(kTurnRate * platform::Time::DeltaTime(), 0.0f, 1.0f);
    self.SetRotation(glm::slerp(self.Rotation(), look, t));
}

// ---- Trigger contact

bool Buyer::IsOnTarget(const platform::Collider& other) const {
    // Checks the collider's object, its parent and its grandparent, so a station's trigger may sit
    // up to two levels below the station itself.
    const platform::SceneObject* target = _currentTarget.Get();
    if (!target) return false;
    const platform::Transform* t = &other.GetObject().GetTransform();
    for (int depth = 0; depth < 3 && t; ++depth, t = t->Parent())
        if (t == &target->GetTransform()) return true;
    return false;
}

// The heap touched last wins: the routine for the earlier one is stopped, so goods come from one
// heap at a time.
void Buyer::OnTriggerEnter(platform::Collider& other) {
    Heap* heap = other.GetObject().GetComponent<Heap>();
    if (!heap) return;
    StopRoutine(_stayHeapCor);
    _stayHeap = heap;
    _stayHeapCor = StartRoutine(StayHeapCor(heap));
}

void Buyer::OnTriggerExit(platform::Collider& other) {
    Heap* heap = other.GetObject().GetComponent<Heap>();
    if (!heap) return;
    // Only leaving the heap being taken from ends the taking: passing another heap's trigger on
    // the way must not leave the buyer idle at its tray.
    if (_stayHeap && _stayHeap.Get() != heap) return;
    StopRoutine(_stayHeapCor);
    _stayHeap.Reset();
}

void Buyer::OnTriggerStay(platform::Collider& other) {
    // Any stay of the step on the target counts, whatever else the buyer touches.
    _staySeen = true;
    _stayOnTarget = _stayOnTarget || IsOnTarget(other);
}

// Turns the stays gathered since the last physics step into one answer and clears them for the
// next. A step without any stay keeps the previous answer instead of setting it to false.
platform::Routine Buyer::TargetContactCor() {
    while (true) {
        co_await platform::WaitForFixedUpdate{};
        if (_staySeen) _onTargetTrigger = _stayOnTarget;
        _staySeen = false;
        _stayOnTarget = false;
    }
}

// Takes one item at a time for as long as the buyer stays in the heap's trigger. It does not end
// when the need is met but keeps checking each frame, until OnTriggerExit or another heap stops it
// or the heap is gone. The source must exist at the start, as its delay is read at once.
platform::Routine Buyer::StayHeapCor(platform::Ref<Heap> source) {
    co_await platform::WaitForSeconds(source->ActionDelay());
    while (true) {
        // Read again on every round, since the heap may have been destroyed during a wait.
        Heap* heap = source.Get();
        if (!heap) co_return;
        Heap* mine = _myHeap.Get();
        const ResourceData* preferred = heap->PreferredResource();
        // Takes no more of a kind than the list asks for: with 3 wanted and 3 on the stack, 3 >= 3
        // holds and the tray's goods are left alone.
        if (!preferred || !mine || mine->IsRealFull() ||
            mine->GetCount(preferred->Type()) >= _requirement.GetCount(preferred->Type())) {
            co_await platform::NextFrame{};
            continue;
        }
        if (heap->IsRealEmpty()) {
            // The tray it came to take from has run out: the collect phase picks another. One it
            // waits at was empty when chosen and is kept.
            auto* tray = dynamic_cast<ResourceTray*>(_currentObject.Get());
            if (tray && tray->TrayHeap() == heap && _aiState != Enums::AIState::Waiting) {
                _currentObject.Reset();
                _currentTarget.Reset();
            }
            co_await platform::NextFrame{};
            continue;
        }
        Resource* item = nullptr;
        if (!heap->GetResource(item)) {
            co_await platform::NextFrame{};
            continue;
        }
        item->FlyTo(*mine);
        // Starts the carrying pose with the first item only; later ones find it running.
        if (mine->GoalCount() == 1) SetCarryAnimation(kCarryFade);
        co_await platform::WaitForSeconds(_actionInterval);
    }
}

// ---- The phases

platform::Routine Buyer::LogicCor() {
    GenerateRequirement();
    _aiState = Enums::AIState::GetResource;
    co_await GetResources();
    // Also ends a Waiting state left over from the trays, which would let a stock change send the
    // buyer back to a tray while it is paying.
    _aiState = Enums::AIState::Payment;
    co_await Payment();
    _aiState = Enums::AIState::Exit;
    co_await Exit();
}

platform::Routine Buyer::GetResources() {
    SetRandomSpeed();
    co_await platform::WaitForSeconds(static_cast<float>(platform::Random::Range(_waitTime.min, _waitTime.max)));
    _currentObject.Reset();
    while (true) {
        // Stays true only if a whole pass finds every line satisfied. Each unmet line costs a
        // frame, so the loop cannot spin without giving way.
        bool full = true;
        const Requirement::ItemList& items = _requirement.Items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Requirement::RequirementItem& entry = *items[i];
            if (!entry.Data) continue;
            const Enums::ResourceType type = entry.Data->Type();
            if (_myHeap->GetCount(type) >= entry.Count) continue;
            full = false;
            // A buyer stays with its tray until the tray's kind is satisfied.
            const auto* tray = dynamic_cast<const ResourceTray*>(_currentObject.Get());
            // No tray is set at the start, when none was found, or after StayHeapCor saw the
            // chosen one run out.
            if (!tray || !tray->TrayResource()) {
                FindTray(type);
            } else {
                const Enums::ResourceType trayType = tray->TrayResource()->Type();
                // For a list of 2 A and 1 B: at A's tray with one A on the stack, the turn of line
                // B changes nothing; with two, line A is skipped and line B sends the buyer to a
                // tray of B.
                if (_myHeap->GetCount(trayType) >= _requirement.GetCount(trayType)) FindTray(type);
            }
            co_await platform::NextFrame{};
        }
        if (full) break;
    }
    _currentObject.Reset();
    _currentTarget.Reset();
}

platform::Routine Buyer::Payment() {
    SetRandomSpeed();
    co_await platform::WaitForSeconds(static_cast<float>(platform::Random::Range(_waitTime.min, _waitTime.max)));
    // A cash box destroyed while the buyer is in its line takes the line with it: start over.
    while (true) {
        _currentObject.Reset();
        while (!_currentObject) {
            FindCashBox();
            co_await platform::NextFrame{};
        }
        platform::Ref<CashBox> box = dynamic_cast<CashBox*>(_currentObject.Get());
        if (!box) continue;
        // The line belongs to the cash box, so after every wait `box` is tested before `queue` is
        // touched.
        LiveQueue& queue = box->Queue();
        // Must be read before Add, or the buyer would find itself last and follow its own back. It
        // is null when the line was empty.
        platform::Ref<Character> last = queue.GetLast();
        // Room for every buyer the spawner brings: the line never grows in play.
        if (const CharacterSpawner* owner = _owner.Get()) queue.Reserve(owner->MaxBuyerCount());
        queue.Add(this);
        _queueBox = box;
        targetPosition = glm::vec3(0.0f);

        // Each round takes two frames: one to send the agent to its spot, one to look at the
        // distance left. The spot is worked out afresh from the buyer ahead, so the line moves up
        // as that one does.
        while (box && !queue.IsEmpty() && queue.GetFirst() != this) {
            _agent->SetStoppingDistance(kQueueStoppingDistance);
            // The one followed may be gone (its level going): keep the last spot taken behind it.
            if (const Character* ahead = last.Get()) {
                const platform::Transform& t = ahead->GetTransform();
                // One spacing behind the buyer ahead, along the way it faces; this is why those in
                // line are turned to face forward.
                targetPosition = t.Position() - kQueueSpacing * t.Forward();
            }
            // A new destination while a path is still being worked out could keep restarting that
            // work.
            if (!_agent->PathPending()) _agent->SetDestination(targetPosition);
            co_await platform::NextFrame{};
            if (!box) break;
            if (_agent->RemainingDistance() < kQueueArrived)
                if (const Character* ahead = last.Get()) LookRotate(ahead->GetTransform().Position());
            co_await platform::NextFrame{};
        }
        if (!box) continue;
        if (!queue.IsEmpty()) {
            _agent->SetStoppingDistance(kCounterStoppingDistance);
            SetDestination(box->NavigationTarget());
        }
        targetPosition = glm::vec3(0.0f);
        // SetDestination has just cleared the contact flag; from here the buyer waits until its
        // trigger contact is with this box, and then until the box has finished any sale under
        // way.
        co_await platform::NextFrame{};
        while (box && !_onTargetTrigger) co_await platform::NextFrame{};
        if (!box) continue;
        while (box && box->IsWaiting()) co_await platform::NextFrame{};
        if (!box) continue;
        box->NeedToBuy(_requirement);
        // The test comes after the first frame, so the box is asked only once the purchase has
        // been handed over and a frame has passed.
        do {
            LookRotate(box->NavigationTarget().Position());
            co_await platform::NextFrame{};
        } while (box && box->IsWaiting());
        if (!box) continue;
        // Kept until the sale is over: leaving is what makes the next buyer first and lets it walk
        // up to the counter.
        LeaveQueue();
        _currentObject.Reset();
        _currentTarget.Reset();
        co_return;
    }
}

platform::Routine Buyer::Exit() {
    // Arrival is judged by distance, not by trigger contact. The point is looked up again every
    // frame; if it vanishes on the way, the loop ends and the visit finishes where the buyer
    // stands.
    platform::SceneObject* enter = _enterPos.Get();
    if (enter) {
        _currentTarget = enter;
        SetDestination(enter->GetTransform());
        co_await platform::NextFrame{};
        while (const platform::SceneObject* point = _enterPos.Get()) {
            if (glm::distance(GetTransform().Position(), point->GetTransform().Position()) <= kExitDistance) break;
            co_await platform::NextFrame{};
        }
    } else {
        platform::Log::Warningf("{}: Buyer has no EnterPos to leave through; it leaves where it is",
                                GetObject().Path());
    }
    // Must stay the last step: it switches off or destroys the object this routine runs on.
    EndVisit();
}
