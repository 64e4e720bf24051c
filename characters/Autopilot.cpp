/*
 * Plays a level without a player: it picks one job at a time for the hero, walks it there and logs
 * money, minutes and idle stations. Each frame OnUpdate finds the hero if need be, updates the
 * statistics, replaces a job that is done and steers. Choosing and walking meet in _task: SetTask
 * stores the point to stand on, Steer walks there and records the arrival, and TaskDone reads that
 * arrival back. What to do is judged from the stations' heaps, counting goods still in flight.
 * Once the end has been written, _finished stops the updates.
 */
#include "characters/Autopilot.h"

#include "characters/Hero.h"
#include "characters/TouchInput.h"
#include "economy/MoneyHandler.h"
#include "flow/base/Statistics.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/Collider.h"
#include "resources/Heap.h"
#include "resources/Resource.h"
#include "resources/ResourceData.h"
#include "stations/Area.h"
#include "stations/CashBox.h"
#include "stations/FactoryProvider.h"
#include "stations/Machine.h"
#include "stations/ResourceField.h"
#include "stations/ResourceTray.h"
#include "stations/Trash.h"
#include "stations/UpgradeableObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

CANDY_COMPONENT(Autopilot)

namespace {
// Close enough to the stand point to count as there, and how far the hero may drift from it
// before it walks back.
constexpr float kArrive = 0.25f;
constexpr float kDrift = 0.6f;
// Corners of the path count as passed this close.
constexpr float kCornerReach = 0.3f;
// The last stretch slows down over this distance, never below the lowest push.
constexpr float kSlowDown = 0.8f;
constexpr float kLowestPush = 0.3f;
// Seconds after which a path is planned again even if nothing seems wrong, so a mesh that changed
// under way is noticed.
constexpr double kReplanEvery = 1.0;
// Less headway than this in that long counts as held up; a sidestep lasts this long.
constexpr float kHeadway = 0.3f;
constexpr double kHeldUp = 1.0;
constexpr double kDodgeTime = 0.6;
// A job that takes longer than this is given up and chosen again.
constexpr double kJobTimeout = 45.0;
// Seconds of waiting before all the choices are weighed again.
constexpr double kWaitTime = 0.5;
constexpr double kMinute = 60.0;

// Height is left out, since the hero, the stations and the mesh need not share one.
float FlatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// The kind is the resource type as a number, with -1 for a heap that prefers none.
int KindOf(const Heap& heap) {
    const ResourceData* data = heap.PreferredResource();
    return data ? static_cast<int>(data->Type()) : -1;
}

int KindOf(const ResourceData* data) { return data ? static_cast<int>(data->Type()) : -1; }

// GoalCount includes goods still flying in, so room they will take counts as taken. A missing heap
// has no room.
bool HasRoom(const Heap* heap) { return heap && heap->GoalCount() < heap->MaxCount(); }

/// Coins flying to the site are paid already.
int LeftToPay(const Area& area) {
    // With 50 still owed and a heap whose goal is 12 but which really holds 8, four coins are in
    // flight and 46 are left to pay. A site without a heap gives 0, which the callers read as
    // nothing to pay.
    const Heap* heap = area.Heap();
    return heap ? area.Residual() - (heap->GoalCount() - heap->RealCount()) : 0;
}

int Balance() { return MoneyHandler::MoneyData().Value(); }
}  // namespace

// Returns the first trigger that is enabled and active, or nullptr, in which case SetTask falls
// back on the target's own position. The list is a member reused between calls, so each call
// overwrites the one before.
const platform::Collider* Autopilot::TriggerOn(const platform::SceneObject& object) const {
    _colliders.clear();
    object.GetComponents(_colliders);
    for (platform::Collider* c : _colliders)
        if (c->IsTrigger() && c->IsActiveAndEnabled()) return c;
    return nullptr;
}

// Listening starts before a hero is found, so income earned until then is counted too. The frame
// noted with each income is what makes OnUpdate hold the hero still during a payout.
void Autopilot::OnCreate() {
    Listen(MoneyHandler::OnValueAdded, [this](int amount) {
        _income += amount;
        _lastIncomeFrame = platform::Time::FrameCount();
    });
    // Every change, so that a run's balance is known at any moment (a killed run's last one).
    Listen(MoneyHandler::OnValueChanged, [this](int balance) {
        if (_finished) return;
        platform::Log::Infof("Autopilot: money t={:.2f} balance={} income={}", platform::Time::GameTime(), balance,
                             _income);
    });
}

int Autopilot::BuiltCount() const {
    return static_cast<int>(
        std::count_if(_objects.begin(), _objects.end(), [](const auto& o) { return o && o->IsActive(); }));
}

// Tried every frame until a hero turns up; finding one starts the level. While that hero lives the
// call returns at once, so StartLevel runs once for each hero found.
bool Autopilot::FindHero() {
    if (_hero) return true;
    Hero* hero = platform::World::Current().FindObjectOfType<Hero>();
    if (!hero) return false;
    _hero = hero;
    // The hero listens to nobody else while the autopilot steers it.
    TouchInput::SetTarget(nullptr);
    StartLevel();
    return true;
}

// Gathers the stations under one root: the factory provider's object or, without a provider, the
// topmost ancestor of the hero. Every list is emptied first, so nothing of an earlier level stays
// in it.
void Autopilot::StartLevel() {
    const platform::SceneObject* root = nullptr;
    if (const FactoryProvider* provider = FactoryProvider::Instance()) root = &provider->GetObject();
    if (!root) {
        const platform::Transform* top = &_hero->GetTransform();
        while (top->Parent()) top = top->Parent();
        root = &top->Object();
    }
    _objects.clear();
    _fields.clear();
    _machines.clear();
    _trays.clear();
    _cashBoxes.clear();
    _watched.clear();
    _task = {};
    // Sorts each object into lists by its actual type. Machines and trays are also watched for
    // idleness, and the flag stored with them tells Track which type to cast back to, so it must
    // match the object.
    for (UpgradeableObject* object : FactoryProvider::ObjectsUnder(*root)) {
        _objects.emplace_back(object);
        if (auto* field = dynamic_cast<ResourceField*>(object)) _fields.emplace_back(field);
        if (auto* machine = dynamic_cast<Machine*>(object)) {
            _machines.emplace_back(machine);
            _watched.push_back({object, true, 0.0});
        }
        if (auto* tray = dynamic_cast<ResourceTray*>(object)) {
            _trays.emplace_back(tray);
            _watched.push_back({object, false, 0.0});
        }
        if (auto* box = dynamic_cast<CashBox*>(object)) _cashBoxes.emplace_back(box);
        if (!object->IsActive()) {
            // The callback captures a reference that can be tested, not the bare pointer, and does
            // nothing once the object is gone or the run has ended.
            platform::Ref<UpgradeableObject> ref(object);
            Listen(object->OnUpgrade, [this, ref] {
                if (!ref || _finished) return;
                platform::Log::Infof("Autopilot: built {} id={} t={:.1f}", ref->GetObject().Path(), ref->ObjectID(),
                                     platform::Time::GameTime());
                if (BuiltCount() == ObjectCount()) Complete();
            });
        }
    }
    _upgradeSites.clear();
    for (UpgradeArea* site : root->GetComponentsInChildren<UpgradeArea>(true)) _upgradeSites.emplace_back(site);
    // Runs parallel to _cashBoxes: Track uses one index for both, so the two must have the same
    // size.
    _wasWaiting.assign(_cashBoxes.size(), false);
    _trash = root->GetComponentInChildren<Trash>();
    _started = true;
    _startTime = platform::Time::GameTime();
    platform::Log::Infof("Autopilot: start level={} objects={} built={}", Statistics::CurrentLevelIndex() + 1,
                         ObjectCount(), BuiltCount());
    // A level that is fully built from the start has nobody left to announce an upgrade, so it is
    // completed here.
    if (BuiltCount() == ObjectCount()) Complete();
}

void Autopilot::OnUpdate() {
    if (_finished || !FindHero()) return;
    Track(platform::Time::DeltaTime());
    // FindHero may just have started a level that was already complete, which ends the run within
    // this very update.
    if (_finished) return;
    // A payout stops when the hero leaves the box: stand still while money comes in.
    if (platform::Time::FrameCount() - _lastIncomeFrame <= 1) {
        Axes(0.0f, 0.0f);
        return;
    }
    // A new job is chosen and steered toward in the same frame, so no frame is lost between jobs.
    if (TaskDone()) ChooseTask();
    Steer();
}

// Adds the frame to the idle time of each watched station that has nothing to work on: a machine
// with no resources in it, or a tray whose shelf is missing or has nothing lying on it. An object
// that no longer exists counts as idle as well.
void Autopilot::Track(float dt) {
    _playTime += dt;
    for (Watched& w : _watched) {
        bool idle = true;
        if (!w.object) {
        } else if (w.machine) {
            idle = static_cast<const Machine*>(w.object.Get())->ResourcesIn() == 0;
        } else {
            const Heap* shelf = static_cast<const ResourceTray*>(w.object.Get())->TrayHeap();
            idle = !shelf || shelf->IsRealEmpty();
        }
        if (idle) w.idle += dt;
    }
    for (std::size_t i = 0; i < _cashBoxes.size(); ++i) {
        const bool waiting = _cashBoxes[i] && _cashBoxes[i]->IsWaiting();
        // A sale counts at the moment a box stops waiting, by comparison with the frame before. A
        // box that has vanished is not taken for a sale.
        if (_wasWaiting[i] && !waiting && _cashBoxes[i]) ++_served;
        _wasWaiting[i] = waiting;
    }
    const double now = platform::Time::GameTime();
    // A loop, because one long step can pass several minutes: at 125 s with none written yet it
    // writes two lines and leaves _minutes at 2. The tiny margin lets a time that rounding left
    // just short of the minute count as having reached it.
    while (now + 1e-9 >= kMinute * (_minutes + 1)) {
        ++_minutes;
        platform::Log::Infof("Autopilot: minute t={:.1f} balance={} income={} served={}", now, Balance(), _income,
                             _served);
    }
}

void Autopilot::Complete() {
    // Reports a completed level once. When play is to go on, the _finished flag that WriteEnd
    // raises is lowered again and _completeWritten alone blocks a second report, here and in
    // Finish. Otherwise the hero is halted and the world is asked to quit.
    if (_completeWritten) return;
    if (_keepPlaying) {
        WriteEnd("complete");
        _completeWritten = true;
        _finished = false;
        return;
    }
    Axes(0.0f, 0.0f);
    WriteEnd("complete");
    platform::World::Current().RequestQuit();
}

// Ends a run that did not complete the level, with the word "done" in place of "complete". It does
// nothing if an end has been written already.
void Autopilot::Finish() {
    if (_finished || _completeWritten) return;
    Axes(0.0f, 0.0f);
    WriteEnd("done");
}

void Autopilot::WriteEnd(const char* word) {
    _finished = true;
    for (const Watched& w : _watched) {
        if (!w.object) continue;
        // A station idle for 90 of 120 s gets 0.75. With no time played the share is 1, which also
        // avoids a division by zero.
        const double share = _playTime > 0.0 ? std::clamp(w.idle / _playTime, 0.0, 1.0) : 1.0;
        platform::Log::Infof("Autopilot: idle {} share={:.2f}", w.object->GetObject().Path(), share);
    }
    platform::Log::Infof("Autopilot: {} t={:.1f} built={}/{}", word, platform::Time::GameTime(), BuiltCount(),
                         ObjectCount());
}

// Choosing ---------------------------------------------------------------------------------------

int Autopilot::StackCount(int kind) const {
    // Counts what really lies on the stack; Carried adds the goods on their way.
    const Heap* stack = _hero->Stack();
    return stack ? stack->GetCount(static_cast<Enums::ResourceType>(kind)) : 0;
}

// Looks at machine inputs and leaves trays out, because its callers ask on behalf of fields, whose
// goods go to machines.
bool Autopilot::NeedsKind(int kind) const {
    for (const auto& machine : _machines) {
        if (!machine || !machine->IsActive()) continue;
        for (const auto& inbox : machine->InboxHeapData())
            if (inbox && KindOf(*inbox) == kind && HasRoom(inbox.Get())) return true;
    }
    return false;
}

namespace {
// A heap without capacity counts as full, so it is neither preferred nor divided by.
float Fill(const Heap& heap) {
    return heap.MaxCount() > 0 ? static_cast<float>(heap.GoalCount()) / static_cast<float>(heap.MaxCount()) : 1.0f;
}

/// The fewest goods any input of the machine holds: the batches it can start.
int Batches(const Machine& machine) {
    // Inputs holding 4 and 1 give 1, goods in flight included. A machine without inputs gives the
    // largest int.
    int fewest = std::numeric_limits<int>::max();
    for (const auto& inbox : machine.InboxHeapData())
        if (inbox) fewest = std::min(fewest, inbox->GoalCount());
    return fewest;
}
}  // namespace

int Autopilot::Carried(int kind) const {
    // Goods in flight to the stack have no kind here, so they all count toward the one asked
    // about: 3 of the kind on a stack with goal 7 and really 5 make 5. This keeps the hero from
    // taking more than there is room for while goods are still arriving.
    const Heap* stack = _hero->Stack();
    return stack ? StackCount(kind) + (stack->GoalCount() - stack->RealCount()) : 0;
}

float Autopilot::TrayLack(int kind) const {
    // The free share of all shelves for the product together, not a mean of shares: one with 4 of
    // 10 and a full one of 10 give 6 / 20 = 0.3. An overfull shelf adds no negative room, and a
    // product without a tray lacks nothing.
    int room = 0;
    int size = 0;
    for (const auto& tray : _trays)
        if (tray && tray->IsActive() && KindOf(tray->TrayResource()) == kind)
            if (const Heap* shelf = tray->TrayHeap()) {
                room += std::max(0, shelf->MaxCount() - shelf->GoalCount());
                size += shelf->MaxCount();
            }
    return size > 0 ? static_cast<float>(room) / static_cast<float>(size) : 0.0f;
}

Autopilot::Want Autopilot::WantOf(const Machine& machine, const Heap& inbox) const {
    // A smaller Want is the more urgent one. An input that holds no more than the machine's
    // scarcest gets shortOf 0: of inputs with 4 and 1 goods, the one with 1 gets 0 and the other
    // 1. The tray lack is negated so that a product the trays miss more sorts earlier.
    Want want;
    want.shortOf = inbox.GoalCount() <= Batches(machine) ? 0 : 1;
    want.lack = -TrayLack(KindOf(machine.ResultResource()));
    want.fill = Fill(inbox);
    return want;
}

Autopilot::Want Autopilot::WantOfKind(int kind) const {
    Want best;
    // Above the fill of a heap that still has room, so a real want with the other values equal
    // replaces this one.
    best.fill = 2.0f;
    for (const auto& machine : _machines) {
        if (!machine || !machine->IsActive()) continue;
        for (const auto& inbox : machine->InboxHeapData())
            if (inbox && KindOf(*inbox) == kind && HasRoom(inbox.Get()))
                best = std::min(best, WantOf(*machine, *inbox));
    }
    return best;
}

int Autopilot::InputRoom(int kind) const {
    // The number of goods machines can still accept, used as the limit on taking from fields. An
    // overfull input counts as 0 and does not eat into the room of others.
    int room = 0;
    for (const auto& machine : _machines) {
        if (!machine || !machine->IsActive()) continue;
        for (const auto& inbox : machine->InboxHeapData())
            if (inbox && KindOf(*inbox) == kind) room += std::max(0, inbox->MaxCount() - inbox->GoalCount());
    }
    return room;
}

int Autopilot::TrayRoom(int kind) const {
    // A count, where TrayLack gives a share: this one limits how many products to take, the other
    // ranks which product to take.
    int room = 0;
    for (const auto& tray : _trays)
        if (tray && tray->IsActive() && KindOf(tray->TrayResource()) == kind)
            if (const Heap* shelf = tray->TrayHeap()) room += std::max(0, shelf->MaxCount() - shelf->GoalCount());
    return room;
}

bool Autopilot::SaleWaiting() const {
    return std::any_of(_cashBoxes.begin(), _cashBoxes.end(),
                       [](const auto& box) { return box && box->IsActive() && box->IsWaiting(); });
}

bool Autopilot::RipeFieldNeeded() const {
    // A field that is active and not young can be harvested, and matters here if a machine has
    // room for its good.
    return std::any_of(_fields.begin(), _fields.end(), [this](const auto& field) {
        return field && field->IsActive() && !field->IsYoung() && NeedsKind(KindOf(field->OutputResource()));
    });
}

// Tells whether the current job has run its course, failed or lost its point; OnUpdate then
// chooses again. The general endings come first, so the cases below may use the target and the
// stack without testing them.
bool Autopilot::TaskDone() const {
    const double now = platform::Time::GameTime();
    const Task& t = _task;
    if (t.job == Job::None || now - t.started > kJobTimeout) return true;
    // A heap handle with nothing behind it means the heap has gone. Jobs given no heap have no
    // handle and pass.
    if (!t.target || (t.heap.Handle() && !t.heap)) return true;
    const Heap* stack = _hero->Stack();
    if (!stack) return true;
    const bool arrived = t.arrivedAt >= 0.0;
    switch (t.job) {
        case Job::Sell: {
            const auto* box = static_cast<const CashBox*>(t.target.Get());
            return !box->IsActive() || !box->IsWaiting();
        }
        case Job::Pay: {
            const auto* area = static_cast<const Area*>(t.target.Get());
            if (!area->GetObject().ActiveInHierarchy() || area->IsCleared() || LeftToPay(*area) <= 0) return true;
            // On the way, the job is dropped if the balance no longer covers the rest. At the site
            // the coins leave the balance one after another, so the hero stays until the money or
            // the debt has run out: with 35 in hand and 40 owed it walks no further, but once
            // there it keeps paying.
            return arrived ? Balance() <= 0 : Balance() < LeftToPay(*area);
        }
        case Job::Deliver:
            return StackCount(t.kind) == 0 || !HasRoom(t.heap.Get());
        case Job::Take: {
            if (stack->GoalCount() >= stack->MaxCount()) return true;
            // No more than there is room for.
            if (const auto* field = dynamic_cast<const ResourceField*>(t.target.Get())) {
                // Ends the job when the hero holds as much as the machines can still accept, even
                // if the field has more to give.
                if (Carried(KindOf(field->OutputResource())) >= InputRoom(KindOf(field->OutputResource()))) return true;
                if (!t.heap->IsGoalEmpty()) return false;
                // A field still releasing its harvest fills its heap again.
                return !field->IsActive() || !field->IsYoung() || field->IsGrowing();
            }
            const auto* machine = static_cast<const Machine*>(t.target.Get());
            const int kind = KindOf(machine->ResultResource());
            // The same limit for products, measured by the room on the trays.
            if (Carried(kind) >= TrayRoom(kind)) return true;
            if (!t.heap->IsGoalEmpty()) return false;
            // A working machine makes more: wait for it while nothing better is on.
            return machine->ResourcesIn() == 0 || SaleWaiting() || RipeFieldNeeded();
        }
        case Job::Harvest: {
            const auto* field = static_cast<const ResourceField*>(t.target.Get());
            // The first good heading for the stack ends the harvest; ChooseGoOnTaking then turns
            // it into a Take at the same field.
            return !stack->IsGoalEmpty() || !field->IsActive() || field->IsYoung();
        }
        case Job::Throw:
            return stack->IsGoalEmpty();
        case Job::Wait:
            return now - t.started >= kWaitTime;
        case Job::None:
            break;
    }
    return true;
}

void Autopilot::ChooseTask() {
    // The order is the priority, and the first choice that succeeds has already set the task. One
    // that fails leaves _task untouched, which ChooseGoOnTaking relies on to read the job that has
    // just ended.
    if (ChooseSell() || ChoosePay() || ChooseGoOnTaking() || ChooseDeliver() || ChooseTakeProducts() ||
        ChooseHarvest() || ChooseThrow())
        return;
    ChooseWait();
}

void Autopilot::SetTask(Job job, platform::Component* target, Heap* heap, const platform::Collider* zone, int kind) {
    // Starting from an empty task keeps the arrival and heap of the job before from carrying over.
    _task = {};
    _task.job = job;
    _task.target = target;
    _task.heap = heap;
    _task.kind = kind;
    _task.started = platform::Time::GameTime();
    // Without a zone the target's own position is the goal, so the target must not be null.
    if (!zone) {
        _task.point = target->GetTransform().Position();
    } else if (auto* box = dynamic_cast<const CashBox*>(target)) {
        // Behind the counter: the buyers' side is theirs.
        const glm::vec3 counter = box->NavigationTarget().Position();
        _task.point = StandPoint(*zone, &counter);
    } else {
        _task.point = StandPoint(*zone, nullptr);
    }
}

bool Autopilot::ChooseSell() {
    // Picks the nearest active box with a sale waiting.
    const glm::vec3 at = _hero->GetTransform().Position();
    CashBox* best = nullptr;
    for (const auto& box : _cashBoxes)
        if (box && box->IsActive() && box->IsWaiting() &&
            (!best ||
             FlatDistance(at, box->GetTransform().Position()) < FlatDistance(at, best->GetTransform().Position())))
            best = box.Get();
    if (!best) return false;
    SetTask(Job::Sell, best, nullptr, TriggerOn(best->GetObject()));
    return true;
}

bool Autopilot::ChoosePay() {
    // Pays for the cheapest site that the balance covers in full. With 100 in hand and sites of
    // 120, 80 and 60 left to pay, the 60 is chosen. Stack upgrades compete by the same price, and
    // on a tie the building wins because it is looked at first.
    Area* best = nullptr;
    for (const auto& object : _objects) {
        if (!object || object->IsActive()) continue;
        Area* area = object->BuildArea();
        if (!area || !area->GetObject().ActiveInHierarchy() || area->IsCleared()) continue;
        const int left = LeftToPay(*area);
        if (left <= 0 || left > Balance()) continue;
        if (!best || left < LeftToPay(*best)) best = area;
    }
    // A bigger stack is worth its price once nothing cheaper is left to build.
    for (const auto& site : _upgradeSites) {
        if (!site || !site->GetObject().ActiveInHierarchy() || site->IsCleared()) continue;
        const int left = LeftToPay(*site);
        if (left <= 0 || left > Balance()) continue;
        if (!best || left < LeftToPay(*best)) best = site.Get();
    }
    if (!best) return false;
    SetTask(Job::Pay, best, nullptr, TriggerOn(best->GetObject()));
    return true;
}

bool Autopilot::ChooseDeliver() {
    const Heap* stack = _hero->Stack();
    const glm::vec3 at = _hero->GetTransform().Position();
    const auto& items = stack->Resources();
    std::vector<int>& kinds = _kinds;
    kinds.clear();
    // Lists the kinds from the top of the stack down, each once: goods A, B, B, A give A, then B.
    // The first kind that some station accepts is delivered, even if a kind further down is wanted
    // more.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const int kind = static_cast<int>((*it)->Type());
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
    }
    for (const int kind : kinds) {
        Heap* best = nullptr;
        platform::Component* owner = nullptr;
        Want bestWant;
        // The heap that wants the kind most, the nearest of those that want it alike: a machine
        // short of it before one that has more of it than of its other inputs.
        const auto consider = [&](Heap* heap, platform::Component* station, Want want) {
            // A heap without a trigger is passed over, since the hero would have no zone to stand
            // in.
            if (!heap || KindOf(*heap) != kind || !HasRoom(heap) || !heap->Trigger()) return;
            if (best &&
                (bestWant < want || (!(want < bestWant) && FlatDistance(at, heap->GetTransform().Position()) >=
                                                               FlatDistance(at, best->GetTransform().Position()))))
                return;
            best = heap;
            owner = station;
            bestWant = want;
        };
        for (const auto& machine : _machines)
            if (machine && machine->IsActive())
                for (const auto& inbox : machine->InboxHeapData())
                    if (inbox) consider(inbox.Get(), machine.Get(), WantOf(*machine, *inbox));
        for (const auto& tray : _trays)
            if (tray && tray->IsActive() && tray->TrayHeap()) {
                // A tray is weighed by its fill alone; the other values keep their defaults.
                Want want;
                want.fill = Fill(*tray->TrayHeap());
                consider(tray->TrayHeap(), tray.Get(), want);
            }
        if (best) {
            SetTask(Job::Deliver, owner, best, best->Trigger(), kind);
            return true;
        }
    }
    return false;
}

bool Autopilot::ChooseTakeProducts() {
    const Heap* stack = _hero->Stack();
    if (!HasRoom(stack)) return false;
    const glm::vec3 at = _hero->GetTransform().Position();
    Machine* best = nullptr;
    float bestLack = 0.0f;
    // The product the trays lack most, from the nearest machine of those making it.
    for (const auto& machine : _machines) {
        if (!machine || !machine->IsActive()) continue;
        const Heap* result = machine->ResultHeap();
        // Looks for products that have really landed, not ones still on their way to the heap.
        if (!result || result->IsRealEmpty() || !result->Trigger()) continue;
        const int kind = KindOf(machine->ResultResource());
        // A product is skipped when what the hero carries would already fill the trays.
        if (TrayRoom(kind) <= Carried(kind)) continue;
        // Machines making the same product get the same lack from the same sums, so the exact
        // comparison below holds for them and the distance decides.
        const float lack = TrayLack(kind);
        if (best && (lack < bestLack || (lack == bestLack && FlatDistance(at, machine->GetTransform().Position()) >=
                                                                 FlatDistance(at, best->GetTransform().Position()))))
            continue;
        best = machine.Get();
        bestLack = lack;
    }
    if (!best) return false;
    SetTask(Job::Take, best, best->ResultHeap(), best->ResultHeap()->Trigger());
    return true;
}

bool Autopilot::TakeFromField(ResourceField& field) {
    Heap* out = field.OutputHeap();
    if (!out || !out->Trigger()) return false;
    SetTask(Job::Take, &field, out, out->Trigger());
    return true;
}

bool Autopilot::ChooseGoOnTaking() {
    // The rest of a harvest still coming out of the field the hero stands at.
    if (_task.job != Job::Harvest && _task.job != Job::Take) return false;
    auto* field = dynamic_cast<ResourceField*>(_task.target.Get());
    if (!field || !field->IsActive() || !HasRoom(_hero->Stack()) || !field->OutputHeap()) return false;
    const int kind = KindOf(field->OutputResource());
    // Young but not yet growing means the harvest is still coming out, so an empty heap may fill
    // again.
    const bool releasing = field->IsYoung() && !field->IsGrowing();
    if ((field->OutputHeap()->IsGoalEmpty() && !releasing) || Carried(kind) >= InputRoom(kind)) return false;
    return TakeFromField(*field);
}

bool Autopilot::ChooseHarvest() {
    // Two passes: first goods already out of a field, which need just some room on the stack, then
    // ripe fields, which need an empty stack. The second pass can reuse `best`, because reaching
    // it means the first found nothing.
    const Heap* stack = _hero->Stack();
    if (!HasRoom(stack)) return false;
    const glm::vec3 at = _hero->GetTransform().Position();
    // The good the machines want most, the nearest field of those giving goods wanted alike.
    const auto better = [&](ResourceField* field, ResourceField* best) {
        if (!best) return true;
        const Want a = WantOfKind(KindOf(field->OutputResource()));
        const Want b = WantOfKind(KindOf(best->OutputResource()));
        if (a < b) return true;
        if (b < a) return false;
        return FlatDistance(at, field->GetTransform().Position()) < FlatDistance(at, best->GetTransform().Position());
    };
    // A harvest lying (or landing) in a field's heap first.
    ResourceField* best = nullptr;
    for (const auto& field : _fields) {
        if (!field || !field->IsActive()) continue;
        const Heap* out = field->OutputHeap();
        const int kind = KindOf(field->OutputResource());
        if (!out || !out->Trigger() || Carried(kind) >= InputRoom(kind)) continue;
        const bool releasing = field->IsYoung() && !field->IsGrowing();
        if (out->IsGoalEmpty() && !releasing) continue;
        if (better(field.Get(), best)) best = field.Get();
    }
    if (best) return TakeFromField(*best);
    if (!stack->IsGoalEmpty()) return false;
    for (const auto& field : _fields) {
        // Harvesting happens in the trigger of the field itself, while taking uses the trigger of
        // its heap, so the two passes test different zones.
        if (!field || !field->IsActive() || field->IsYoung() || !TriggerOn(field->GetObject())) continue;
        if (!NeedsKind(KindOf(field->OutputResource()))) continue;
        if (better(field.Get(), best)) best = field.Get();
    }
    if (!best) return false;
    SetTask(Job::Harvest, best, nullptr, TriggerOn(best->GetObject()));
    return true;
}

bool Autopilot::ChooseThrow() {
    const Heap* stack = _hero->Stack();
    if (!_trash || stack->IsRealEmpty() || !TriggerOn(_trash->GetObject())) return false;
    // Goods with nowhere to go (they would have been delivered) that keep a harvest a machine
    // needs from starting: a harvest wants an empty stack.
    if (RipeFieldNeeded()) {
        SetTask(Job::Throw, _trash.Get(), nullptr, TriggerOn(_trash->GetObject()));
        return true;
    }
    // Else only goods that no built station of the level takes.
    for (const Resource* item : stack->Resources()) {
        // One item that a built station takes is enough to keep the whole stack, even if that
        // station is full at the moment: room may come up later.
        const int kind = static_cast<int>(item->Type());
        for (const auto& machine : _machines)
            if (machine && machine->IsActive())
                for (const auto& inbox : machine->InboxHeapData())
                    if (inbox && KindOf(*inbox) == kind) return false;
        for (const auto& tray : _trays)
            if (tray && tray->IsActive() && KindOf(tray->TrayResource()) == kind) return false;
    }
    SetTask(Job::Throw, _trash.Get(), nullptr, TriggerOn(_trash->GetObject()));
    return true;
}

void Autopilot::ChooseWait() {
    // Waits in the zone of the first active cash box, where the next sale will be. Without one the
    // hero is its own target and stays where it is.
    for (const auto& box : _cashBoxes)
        if (box && box->IsActive()) {
            SetTask(Job::Wait, box.Get(), nullptr, TriggerOn(box->GetObject()));
            return;
        }
    SetTask(Job::Wait, _hero.Get(), nullptr, nullptr);
}

// Walking ----------------------------------------------------------------------------------------

void Autopilot::Axes(float hor, float vert) {
    // A control that has been set is steered in place of the hero.
    if (IControllable* control = _control ? _control : static_cast<IControllable*>(_hero.Get()))
        control->SetMoveAxis(hor, vert);
}

platform::NavMeshSurface* Autopilot::Surface() const {
    // Finds the surface whose mesh lies within reach of the hero. With nullptr, Steer walks in a
    // straight line and StandPoint accepts its candidates unchecked.
    const platform::NavigationWorld* navigation = platform::NavigationWorld::Find(platform::World::Current());
    if (!navigation) return nullptr;
    const glm::vec3 at = _hero->GetTransform().Position();
    for (platform::NavMeshSurface* surface : navigation->Surfaces()) {
        glm::vec3 onMesh;
        if (surface->HasNavMesh() && surface->SamplePosition(at, platform::NavMeshSurface::kReachHorizontal, onMesh))
            return surface;
    }
    return nullptr;
}

glm::vec3 Autopilot::StandPoint(const platform::Collider& zone, const glm::vec3* away) const {
    // Finds a place inside the zone that the hero can walk to. Candidates are the middle and, for
    // each side, the side's midpoint and a corner, drawn in to half and four fifths of the way
    // out. A four-cornered zone gives 1 + 2 * 8 = 17 of them. A zone without an outline gives its
    // own position at the hero's height.
    std::vector<glm::vec2>& outline = _outline;
    outline.clear();
    zone.Footprint(outline);
    const float y = _hero->GetTransform().Position().y;
    if (outline.empty()) {
        glm::vec3 p = zone.GetTransform().Position();
        p.y = y;
        return p;
    }
    glm::vec2 middle(0.0f);
    for (const glm::vec2& p : outline) middle += p;
    middle /= static_cast<float>(outline.size());
    std::vector<glm::vec2>& candidates = _candidates;
    candidates.clear();
    candidates.push_back(middle);
    for (const float f : {0.5f, 0.8f})
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const glm::vec2 corner = outline[i];
            const glm::vec2 edge = (corner + outline[(i + 1) % outline.size()]) * 0.5f;
            candidates.push_back(middle + (edge - middle) * f);
            candidates.push_back(middle + (corner - middle) * f);
        }
    const platform::NavMeshSurface* surface = Surface();
    // Stays the answer when no candidate lies on the mesh.
    glm::vec3 best(middle.x, y, middle.y);
    float bestScore = std::numeric_limits<float>::infinity();
    for (const glm::vec2& c : candidates) {
        const glm::vec3 point(c.x, y, c.y);
        glm::vec3 onMesh;
        // The mesh may be searched within 1 m, but the point found must lie within 5 cm of the
        // candidate across the floor, so the candidate itself is walkable.
        if (surface && (!surface->SamplePosition(point, 1.0f, onMesh) || FlatDistance(onMesh, point) > 0.05f)) continue;
        // The lowest score wins. Away from a counter the distance is negated, so of points 1.2 and
        // 3 m off the one at 3 m is taken; otherwise the middle scores 0 and wins whenever it is
        // walkable.
        const float score = away ? -FlatDistance(point, *away) : glm::distance(c, middle);
        if (score < bestScore) {
            bestScore = score;
            best = point;
        }
    }
    return best;
}

void Autopilot::Steer() {
    // Handles, in this order, standing at the goal, a sidestep under way, planning, and following
    // the path. Each of the first two sets the axes and returns.
    const glm::vec3 at = _hero->GetTransform().Position();
    const glm::vec3 goal = _task.point;
    const float left = FlatDistance(at, goal);
    // Arriving takes 0.25 m, but after that the hero may be pushed up to 0.6 m away before it
    // walks back, so it does not twitch at the edge. The arrival time is set once and kept.
    if (left < kArrive || (_task.arrivedAt >= 0.0 && left < kDrift)) {
        if (_task.arrivedAt < 0.0) _task.arrivedAt = platform::Time::GameTime();
        _headwayAt = at;
        _headwayTime = platform::Time::GameTime();
        Axes(0.0f, 0.0f);
        return;
    }
    const double now = platform::Time::GameTime();
    // The mark moves along with every 0.3 m gained and with each new goal; a mark older than a
    // second means the hero is held up.
    if (goal != _pathGoal || FlatDistance(at, _headwayAt) > kHeadway) {
        _headwayAt = at;
        _headwayTime = now;
    }
    if (now < _dodgeUntil) {
        Axes(_dodge.x, _dodge.y);
        return;
    }
    const bool heldUp = now - _headwayTime > kHeldUp;
    if (_path.empty() || goal != _pathGoal || now - _pathTime >= kReplanEvery || heldUp) {
        const platform::NavMeshSurface* surface = Surface();
        // A failed plan becomes a straight line. Either way the path has at least two points,
        // which _corner = 1 below depends on.
        if (!surface || !surface->CalculatePath(at, goal, _path) || _path.size() < 2) _path = {at, goal};
        // The stand point itself, even when the mesh ends short of it.
        _path.back() = goal;
        _corner = 1;
        _pathGoal = goal;
        _pathTime = now;
    }
    while (_corner + 1 < _path.size() && FlatDistance(at, _path[_corner]) < kCornerReach) ++_corner;
    const glm::vec3 next = _path[_corner];
    glm::vec2 direction(next.x - at.x, next.z - at.z);
    const float length = glm::length(direction);
    // On top of the corner there is no direction, and dividing by the length would give no usable
    // numbers.
    if (length < 1e-4f) {
        Axes(0.0f, 0.0f);
        return;
    }
    direction /= length;
    if (heldUp) {
        // Across the way, a little back, to one side and then the other.
        _dodgeSide = -_dodgeSide;
        // Walking along (0, 1) with side 1 gives (-1, -0.3), normalized to about (-0.96, -0.29);
        // the next sidestep goes the other way.
        _dodge = glm::normalize(glm::vec2(-direction.y, direction.x) * _dodgeSide - direction * 0.3f);
        _dodgeUntil = now + kDodgeTime;
        // Gives the hero a fresh second, so it does not count as held up again as soon as the
        // sidestep ends.
        _headwayTime = now;
        _pathTime = -1.0;  // plan again after it
        Axes(_dodge.x, _dodge.y);
        return;
    }
    // Corners before the last are taken at full push. On the last stretch the push follows the
    // distance left: 0.4 m gives 0.4 / 0.8 = 0.5.
    const float push = _corner + 1 == _path.size() ? std::clamp(left / kSlowDown, kLowestPush, 1.0f) : 1.0f;
    Axes(direction.x * push, direction.y * push);
}
