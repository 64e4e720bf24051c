#pragma once
// The physics of one World: a Box2D world on the floor plane (world x → Box2D x, world z → Box2D y).
// A system of the world, made when the world's first collider or body becomes active; it runs one
// step per fixed step of the world's frame loop and lives as long as the world.
//
// One step: bodies follow transforms that moved → Box2D step → moving bodies write their
// positions back → trigger pairs are read from the contacts and delivered:
//   exits, then enters, then stays (each group in a fixed pair order, so runs repeat exactly).
// A pair touches when at least one collider is a trigger, they belong to different bodies and
// at least one of them has a Rigidbody: static colliders never report to each other, triggers
// included, and the colliders of one Rigidbody never report to each other.
// Each callback goes to every active component of the collider's object and, for a collider on a
// child of its Rigidbody, of the Rigidbody's object too; `other` is the other collider.
//
// No game code runs inside the Box2D step, so callbacks may add, remove, switch off, deactivate
// and destroy anything. A collider leaving the world (switched off, deactivated, destroyed) ends
// its pairs at once: the exits of pairs that had their enter (and exits of the step not yet
// delivered) go out before it goes; its other callbacks still pending in the step are dropped. An
// enter that a callback cuts short this way owes its exit only to the side that heard the enter.

#include "platform/core/World.h"

#include <cstdint>
#include <memory>
#include <vector>

class b2World;

namespace platform {

class Collider;
class Rigidbody;
class SceneObject;

class PhysicsWorld {
public:
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The physics of `world`, made on first use (the world then steps it).
    static PhysicsWorld& Of(World& world) { return world.System<PhysicsWorld>(); }
    /// The physics of `world` if it has been made, else nullptr.
    static PhysicsWorld* Find(const World& world) { return world.FindSystem<PhysicsWorld>(); }

    /// One physics step of `dt` seconds with trigger delivery; the world's loop calls it.
    void Step(float dt);

    /// Colliders in the world: the active and enabled ones.
    const std::vector<Collider*>& Colliders() const { return _colliders; }
    /// Pairs touching after the last step (or since changed by colliders leaving).
    std::size_t TouchingPairCount() const { return _pairs.size(); }

private:
    friend class World;  // makes it: World::System<PhysicsWorld>()
    friend class Collider;
    friend class Rigidbody;
    class Filter;

    explicit PhysicsWorld(World& world);

    enum class Kind : std::uint8_t { Enter, Stay, Exit };
    struct Pair {
        std::uint64_t key;
        Collider* a;  // the one with the lower handle slot
        Collider* b;
        bool entered;
    };
    struct Pending {
        Kind kind;
        bool dropped;
        Pair pair;
    };

    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void RebuildCollider(Collider& c);
    void SetTrigger(Collider& c, bool trigger);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void SetVelocity(Rigidbody& rb);
    void SetKinematic(Rigidbody& rb);

    void CreateFixture(Collider& c);
    void DestroyFixture(Collider& c);
    void ApplyMass(Rigidbody& rb);
    static Rigidbody* OwnerOf(const Collider& c);

    void SyncFromTransforms();
    void WriteBack();
    void FindTouching();
    void Dispatch();
    /// `sides` 1 tells only pair.a's side; a leaving collider's exits reach the body it had.
    void Deliver(Kind kind, const Pair& pair, const Collider* leaving, Rigidbody* leavingBody, int sides);
    bool DeliverSide(Kind kind, Collider& self, Rigidbody* body, Collider& other, std::uint64_t key);
    bool DeliverTo(SceneObject& object, Kind kind, Collider& other, std::uint64_t key);
    const Pair* FindPair(std::uint64_t key) const;

    World* _world;
    HookToken _step;
    std::unique_ptr<b2World> _b2;
    std::unique_ptr<Filter> _filter;
    std::vector<Collider*> _colliders;
    std::vector<Rigidbody*> _bodies;
    std::vector<Collider*> _carried;
    std::vector<Collider*> _below;                                // AddBody's list of the colliders below a body
    std::vector<std::unique_ptr<std::vector<Pair>>> _endedLists;  // RemoveCollider's, one per depth
    std::size_t _endedDepth = 0;  // RemoveBody's list of the colliders a body leaves behind
    std::vector<Pair> _pairs;     // sorted by key
    std::vector<Pair> _touching;  // scratch of the step
    std::vector<Pair> _next;      // scratch of the step
    std::vector<Pending> _pending;
    std::size_t _cursor = 0;          // the pending callback being delivered
    std::uint64_t _entering = 0;      // key of the pair whose enter is being delivered (0: none)
    int _enteredSides = 0;            // how many of its sides have started receiving it
    std::uint64_t _removals = 0;      // colliders taken out so far, so delivery knows when to recheck
    std::uint64_t _removalsSeen = 0;  // ... and how many the enter or stay being delivered has seen
    bool _dispatching = false;
};

}  // namespace platform
