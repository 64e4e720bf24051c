#pragma once
// Plays the hero as a player would: it reads the level (stations, heaps, sites, the balance) to
// choose where to go, and acts only by steering, handing the hero joystick axes every frame as
// TouchInput does. The hero's own trigger work does the rest: harvesting, carrying, stocking,
// collecting and paying.
//
//   choose   a waiting sale; the cheapest open site (or stack upgrade) the balance covers; the rest
//            of a harvest still coming out of its field; goods carried to a machine or tray with
//            room; products for the emptiest tray; a harvest a machine needs (its goods first, then
//            a ripe field); goods nothing takes, or that keep a needed harvest waiting, to the bin;
//            else wait at a cash box. A machine is fed the input it is shortest of, the one whose
//            product the trays lack most first, and no more is taken than has room.
//   walk     along the corners of a path on the level's navigation surface (straight at the point
//            without one), slowing near it; held up (a buyer standing in the way), it sidesteps,
//            left and right in turn, and plans again
//   stay     until the job is done: the sale paid out, the site paid, the goods given or taken
//
// While it steers, TouchInput has no target. It writes "Autopilot: " lines to the log: the start,
// each build, each change of the balance, a summary every minute of play, and at the end each machine's and tray's idle
// share and "done" (Finish(), when the run's frames are used up) or "complete" (every object built; the world is asked
// to quit).

#include "characters/IControllable.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

class Area;
class CashBox;
class Heap;
class Hero;
class Machine;
class ResourceField;
class ResourceTray;
class Trash;
class UpgradeArea;
class UpgradeableObject;

namespace platform {
class Collider;
class NavMeshSurface;
class SceneObject;
}  // namespace platform

class Autopilot : public platform::Component {
public:
    /// What the autopilot is doing.
    enum class Job { None, Sell, Pay, Deliver, Take, Harvest, Throw, Wait };

    /// Steering goes to `control` instead of the hero (nullptr: the hero again).
    void SetControl(IControllable* control) { _control = control; }
    /// Plays on once every object is built: "complete" is written then, and nothing at the end.
    void SetKeepPlaying(bool on) { _keepPlaying = on; }
    /// Writes the end lines ("done"), unless "complete" was written already.
    void Finish();
    /// The hero it plays, once found.
    Hero* PlayedHero() const { return _hero.Get(); }
    Job CurrentJob() const { return _task.job; }
    bool Finished() const { return _finished; }
    bool Started() const { return _started; }
    /// Objects of the level, and how many of them are built.
    int ObjectCount() const { return static_cast<int>(_objects.size()); }
    int BuiltCount() const;

    static void Describe(platform::TypeBuilder<Autopilot>& t) { (void)t; }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    struct Task {
        Job job = Job::None;
        platform::Ref<platform::Component> target;  // the station or site
        platform::Ref<Heap> heap;                   // the heap worked on, when there is one
        int kind = -1;                              // the kind delivered
        glm::vec3 point{0.0f};
        double started = 0.0;
        double arrivedAt = -1.0;
    };
    /// A machine or a tray and how long it stood idle.
    struct Watched {
        platform::Ref<UpgradeableObject> object;
        bool machine = false;
        double idle = 0.0;
    };

    bool FindHero();
    void StartLevel();
    void Track(float dt);
    void Complete();
    bool _keepPlaying = false;
    bool _completeWritten = false;
    void WriteEnd(const char* word);

    bool TaskDone() const;
    void ChooseTask();
    bool ChooseSell();
    bool ChoosePay();
    bool ChooseDeliver();
    bool ChooseTakeProducts();
    bool ChooseHarvest();
    bool ChooseThrow();
    void ChooseWait();
    void SetTask(Job job, platform::Component* target, Heap* heap, const platform::Collider* zone, int kind = -1);
    bool ChooseGoOnTaking();
    bool TakeFromField(ResourceField& field);
    bool NeedsKind(int kind) const;
    /// How much a built machine wants more of `kind` (a good it takes): smaller is more. A machine
    /// short of it first, then the one whose product the trays lack most, then the emptiest input.
    struct Want {
        int shortOf = 1;  // 0: the good is what the machine has least of
        float lack = 0;   // minus the share of tray room left for its product
        float fill = 1;   // how full the input is
        bool operator<(const Want& o) const {
            if (shortOf != o.shortOf) return shortOf < o.shortOf;
            if (lack != o.lack) return lack < o.lack;
            return fill < o.fill;
        }
    };
    Want WantOf(const Machine& machine, const Heap& inbox) const;
    /// The strongest want of `kind` over the built machines with room for it (none: fill 2).
    Want WantOfKind(int kind) const;
    /// Room left in the built machines' inputs of `kind`.
    int InputRoom(int kind) const;
    /// Room left on the built trays of `kind`.
    int TrayRoom(int kind) const;
    /// The share of the built trays of `kind` that is empty (0 without a tray).
    float TrayLack(int kind) const;
    /// Items of `kind` on the stack, those flying onto it counted as `kind` too.
    int Carried(int kind) const;
    bool SaleWaiting() const;
    bool RipeFieldNeeded() const;
    int StackCount(int kind) const;

    void Steer();
    void Axes(float hor, float vert);
    platform::NavMeshSurface* Surface() const;
    /// A point inside `zone`'s footprint the hero can stand on; the farthest from `away` when
    /// `away` is given, else the nearest to its middle.
    glm::vec3 StandPoint(const platform::Collider& zone, const glm::vec3* away) const;
    /// The trigger on `object` itself.
    const platform::Collider* TriggerOn(const platform::SceneObject& object) const;

    platform::Ref<Hero> _hero;
    IControllable* _control = nullptr;
    bool _started = false;
    bool _finished = false;
    double _startTime = 0.0;
    double _playTime = 0.0;
    int _minutes = 0;
    long long _income = 0;
    int _served = 0;
    std::int64_t _lastIncomeFrame = -100;

    std::vector<platform::Ref<UpgradeableObject>> _objects;
    std::vector<platform::Ref<ResourceField>> _fields;
    std::vector<platform::Ref<Machine>> _machines;
    std::vector<platform::Ref<ResourceTray>> _trays;
    std::vector<Watched> _watched;  // machines and trays, in hierarchy order
    std::vector<platform::Ref<CashBox>> _cashBoxes;
    std::vector<platform::Ref<UpgradeArea>> _upgradeSites;
    std::vector<bool> _wasWaiting;
    platform::Ref<Trash> _trash;

    Task _task;
    std::vector<glm::vec3> _path;
    std::size_t _corner = 0;
    double _pathTime = -1.0;
    glm::vec3 _pathGoal{0.0f};
    // Getting unstuck: where the hero last made headway and when, and a sidestep under way.
    glm::vec3 _headwayAt{0.0f};
    double _headwayTime = 0.0;
    double _dodgeUntil = -1.0;
    glm::vec2 _dodge{0.0f};
    float _dodgeSide = 1.0f;

    // Scratch lists of the choices, kept so that choosing allocates nothing once they have grown.
    std::vector<int> _kinds;
    mutable std::vector<platform::Collider*> _colliders;
    mutable std::vector<glm::vec2> _outline;
    mutable std::vector<glm::vec2> _candidates;
};
