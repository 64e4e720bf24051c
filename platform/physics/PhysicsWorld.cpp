#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Box2D wants a shape with some area; a collider scaled to nothing (a model popping in) gets this.
constexpr float kMinHalfExtent = 0.005f;
// Transforms read back through a parent's inverse differ from what was written by rounding only.
constexpr float kSyncTolerance = 1e-4f;

Collider* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }
Rigidbody* RigidbodyOf(b2Body* b) { return reinterpret_cast<Rigidbody*>(b->GetUserData().pointer); }

// Angle of a transform's x axis on the floor plane (world x → Box2D x, world z → Box2D y).
float FloorAngle(glm::vec3 right) { return std::atan2(right.z, right.x); }

bool SameAngle(float a, float b) { return std::abs(std::remainder(a - b, 2.0f * b2_pi)) <= kSyncTolerance; }

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Whether two shapes overlap where their bodies are now: Box2D's own contact tests, which are
// cheaper than the general distance query for circles and boxes.
bool Touching(b2Fixture* a, b2Fixture* b) {
    if (a->GetType() == b2Shape::e_circle && b->GetType() == b2Shape::e_polygon) std::swap(a, b);
    const b2Transform& xa = a->GetBody()->GetTransform();
    const b2Transform& xb = b->GetBody()->GetTransform();
    b2Manifold m;
    if (a->GetType() == b2Shape::e_circle)
        b2CollideCircles(&m, static_cast<b2CircleShape*>(a->GetShape()), xa, static_cast<b2CircleShape*>(b->GetShape()),
                         xb);
    else if (b->GetType() == b2Shape::e_circle)
        b2CollidePolygonAndCircle(&m, static_cast<b2PolygonShape*>(a->GetShape()), xa,
                                  static_cast<b2CircleShape*>(b->GetShape()), xb);
    else
        b2CollidePolygons(&m, static_cast<b2PolygonShape*>(a->GetShape()), xa,
                          static_cast<b2PolygonShape*>(b->GetShape()), xb);
    return m.pointCount > 0;
}

std::uint64_t PairKey(const Collider& a, const Collider& b) {
    return (static_cast<std::uint64_t>(a.Handle().slot) << 32) | b.Handle().slot;
}

}  // namespace

// Solid pairs need a body that can be pushed: a kinematic body never is, so its solid contacts with
// static and kinematic colliders would only cost time. Sensor pairs always pass.
class PhysicsWorld::Filter final : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        if (a->IsSensor() || b->IsSensor()) return true;
        return Pushable(a->GetBody()) || Pushable(b->GetBody());
    }

private:
    static bool Pushable(b2Body* body) {
        const Rigidbody* rb = RigidbodyOf(body);
        return body->GetType() == b2_dynamicBody && rb && !rb->IsKinematic();
    }
};

PhysicsWorld::PhysicsWorld(World& world)
    : _world(&world),
      _step(world.AddPhaseHook(Phase::FixedStep, [this] { Step(_world->FixedDeltaTime()); })),
      _b2(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))),
      _filter(std::make_unique<Filter>()) {
    _b2->SetContactFilter(_filter.get());
}

// Every collider and body has left by now: the world destroys its systems after its objects.
PhysicsWorld::~PhysicsWorld() { _world->RemovePhaseHook(_step); }

// Colliders and bodies --------------------------------------------------------------------------

Rigidbody* PhysicsWorld::OwnerOf(const Collider& c) {
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
        Rigidbody* rb = t->Object().GetComponent<Rigidbody>();
        if (rb && rb->_body) return rb;
    }
    return nullptr;
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c._physics) return;
    c._physics = this;
    c._index = static_cast<int>(_colliders.size());
    _colliders.push_back(&c);
    // The colliders below one body are a few of all of them: their lists grow with the world's.
    if (_below.capacity() < _colliders.capacity()) {
        _below.reserve(_colliders.capacity());
        _carried.reserve(_colliders.capacity());
    }
    CreateFixture(c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (c._physics != this) return;
    ++_removals;
    Rigidbody* carrier = c._attachedBody;
    DestroyFixture(c);
    Collider* last = _colliders.back();
    _colliders[static_cast<std::size_t>(c._index)] = last;
    last->_index = c._index;
    _colliders.pop_back();
    c._physics = nullptr;
    c._index = -1;

    // End its pairs now. Only pairs that had their enter get an exit; callbacks of this step still
    // waiting for it are dropped (a pending exit is owed, so it goes out now with the others).
    // A list per depth, kept across calls: an exit handler may remove another collider.
    if (_endedDepth == _endedLists.size()) _endedLists.push_back(std::make_unique<std::vector<Pair>>());
    std::vector<Pair>& ended = *_endedLists[_endedDepth];
    ended.clear();
    ++_endedDepth;
    std::erase_if(_pairs, [&](const Pair& p) {
        if (p.a != &c && p.b != &c) return false;
        if (p.entered) ended.push_back(p);
        return true;
    });
    if (_dispatching)
        for (std::size_t i = _cursor + 1; i < _pending.size(); ++i) {
            Pending& e = _pending[i];
            if (e.dropped || (e.pair.a != &c && e.pair.b != &c)) continue;
            e.dropped = true;
            if (e.kind == Kind::Exit) ended.push_back(e.pair);
        }
    // A pair whose enter is going out right now only owes its exit to the sides already told.
    for (const Pair& p : ended) Deliver(Kind::Exit, p, &c, carrier, p.key == _entering ? _enteredSides : 2);
    --_endedDepth;
}

void PhysicsWorld::RebuildCollider(Collider& c) {
    if (c._physics != this) return;
    DestroyFixture(c);
    CreateFixture(c);
}

void PhysicsWorld::SetTrigger(Collider& c, bool trigger) {
    if (!c._fixture) return;
    c._fixture->SetSensor(trigger);
    c._fixture->Refilter();  // the contact filter treats sensor and solid pairs apart
}

void PhysicsWorld::CreateFixture(Collider& c) {
    const glm::mat4 m = c.GetTransform().LocalToWorld();
    const glm::vec3 center = glm::vec3(m * glm::vec4(c._center, 1.0f));
    const glm::vec3 axisX = glm::vec3(m[0]), axisY = glm::vec3(m[1]), axisZ = glm::vec3(m[2]);
    const glm::vec2 scale(glm::length(axisX), glm::length(axisZ));
    const auto* box = dynamic_cast<const BoxCollider*>(&c);
    const auto* circle = dynamic_cast<const CircleCollider*>(&c);
    const bool finite = Finite(glm::vec3(m[3])) && Finite(center) && Finite(axisX) && Finite(axisY) && Finite(axisZ) &&
                        (!box || Finite(box->_size)) && (!circle || std::isfinite(circle->_radius));
    if (!box && !circle) return;  // a shape this world does not know
    if (!finite) {
        Log::Warningf("{} on {} has a position, size or scale that is not a number; it is left out of physics",
                      box ? "BoxCollider" : "CircleCollider", c.GetObject().Path());
        return;
    }

    Rigidbody* owner = OwnerOf(c);
    b2Body* body = nullptr;
    b2Transform xf;  // the body's pose as its transform has it (the body catches up next step)
    if (owner) {
        body = owner->_body;
        const Transform& t = owner->GetTransform();
        const glm::vec3 p = t.Position();
        xf.Set(b2Vec2(p.x, p.z), FloorAngle(t.Right()));
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position.Set(m[3].x, m[3].z);
        def.angle = FloorAngle(axisX);
        body = _b2->CreateBody(&def);
        c._staticBody = body;
        xf = body->GetTransform();
    }
    const Transform& t = c.GetTransform();
    c._syncedPosition = t.Position();
    c._syncedRotation = t.Rotation();
    c._syncedScale = t.LossyScale();

    // The shape in the body's frame: the collider's centre and axes relative to the body's pose.
    const b2Vec2 local = b2MulT(xf.q, b2Vec2(center.x, center.z) - xf.p);
    b2PolygonShape polygon;
    b2CircleShape disc;
    b2FixtureDef def;
    if (box) {
        const float hx = std::max(std::abs(box->_size.x) * scale.x * 0.5f, kMinHalfExtent);
        const float hz = std::max(std::abs(box->_size.z) * scale.y * 0.5f, kMinHalfExtent);
        polygon.SetAsBox(hx, hz, local, FloorAngle(axisX) - xf.q.GetAngle());
        def.shape = &polygon;
    } else {
        disc.m_p = local;
        disc.m_radius = std::max(std::abs(circle->_radius) * std::max(scale.x, scale.y), kMinHalfExtent);
        def.shape = &disc;
    }
    // Mass comes from the Rigidbody, not from the shapes; no friction, so bodies slide along walls.
    def.density = 0.0f;
    def.friction = 0.0f;
    def.restitution = 0.0f;
    def.isSensor = c._isTrigger;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    c._fixture = body->CreateFixture(&def);
    c._attachedBody = owner;
}

void PhysicsWorld::DestroyFixture(Collider& c) {
    if (c._staticBody) {
        _b2->DestroyBody(c._staticBody);
        c._staticBody = nullptr;
    } else if (c._fixture && c._attachedBody) {
        c._attachedBody->_body->DestroyFixture(c._fixture);
        ApplyMass(*c._attachedBody);
    }
    c._fixture = nullptr;
    c._attachedBody = nullptr;
}

void PhysicsWorld::ApplyMass(Rigidbody& rb) {
    b2MassData mass;
    mass.mass = std::isfinite(rb._mass) && rb._mass > 0.0f ? rb._mass : 1.0f;
    mass.center.SetZero();
    mass.I = 0.0f;
    rb._body->SetMassData(&mass);
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb._physics) return;
    rb._physics = this;
    rb._index = static_cast<int>(_bodies.size());
    _bodies.push_back(&rb);

    const Transform& t = rb.GetTransform();
    const glm::vec3 p = t.Position();
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(p.x, p.z);
    def.angle = FloorAngle(t.Right());
    def.fixedRotation = true;
    def.allowSleep = false;  // a sleeping body would stop reporting the triggers it rests in
    def.gravityScale = 0.0f;
    if (!rb._isKinematic) def.linearVelocity.Set(rb._velocity.x, rb._velocity.y);
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&rb);
    rb._body = _b2->CreateBody(&def);
    ApplyMass(rb);

    // Colliders already in the world below it become its fixtures.
    std::vector<Collider*>& below = _below;  // kept across calls: bodies come and go with characters
    below.clear();
    rb.GetObject().GetComponentsInChildren(below);
    for (Collider* c : below)
        if (c->_physics == this && c->_attachedBody != &rb && OwnerOf(*c) == &rb) RebuildCollider(*c);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    if (rb._physics != this) return;
    if (!rb._isKinematic) {
        const b2Vec2 v = rb._body->GetLinearVelocity();
        rb._velocity = {v.x, v.y};
    }
    // Its colliders stay in the world: static, or fixtures of a Rigidbody further up.
    std::vector<Collider*>& carried = _carried;  // kept across calls: bodies come and go with characters
    carried.clear();
    for (Collider* c : _colliders)
        if (c->_attachedBody == &rb) {
            carried.push_back(c);
            c->_fixture = nullptr;
            c->_attachedBody = nullptr;
        }
    _b2->DestroyBody(rb._body);
    rb._body = nullptr;
    Rigidbody* last = _bodies.back();
    _bodies[static_cast<std::size_t>(rb._index)] = last;
    last->_index = rb._index;
    _bodies.pop_back();
    rb._physics = nullptr;
    rb._index = -1;
    for (Collider* c : carried) CreateFixture(*c);
}

void PhysicsWorld::SetVelocity(Rigidbody& rb) {
    if (rb._body && !rb._isKinematic) rb._body->SetLinearVelocity(b2Vec2(rb._velocity.x, rb._velocity.y));
}

void PhysicsWorld::SetKinematic(Rigidbody& rb) {
    if (!rb._body) return;
    rb._body->SetLinearVelocity(rb._isKinematic ? b2Vec2(0.0f, 0.0f) : b2Vec2(rb._velocity.x, rb._velocity.y));
    for (b2Fixture* f = rb._body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

// The step ------------------------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0.0f)) return;
    SyncFromTransforms();
    _b2->Step(dt, 8, 3);
    WriteBack();
    FindTouching();
    Dispatch();
}

void PhysicsWorld::SyncFromTransforms() {
    for (Rigidbody* rb : _bodies) {
        const Transform& t = rb->GetTransform();
        const glm::vec3 p = t.Position();
        const float angle = FloorAngle(t.Right());
        const b2Vec2 at = rb->_body->GetPosition();
        if (std::abs(p.x - at.x) > kSyncTolerance || std::abs(p.z - at.y) > kSyncTolerance ||
            !SameAngle(angle, rb->_body->GetAngle()))
            rb->_body->SetTransform(b2Vec2(p.x, p.z), angle);
        if (rb->_isKinematic) rb->_body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    }
    for (Collider* c : _colliders) {
        if (!c->_staticBody) continue;
        const Transform& t = c->GetTransform();
        const glm::vec3 p = t.Position();
        const glm::quat q = t.Rotation();
        const glm::vec3 s = t.LossyScale();
        if (p == c->_syncedPosition && q == c->_syncedRotation && s == c->_syncedScale) continue;
        if (s != c->_syncedScale) {
            RebuildCollider(*c);  // the shape itself changed size
            continue;
        }
        c->_staticBody->SetTransform(b2Vec2(p.x, p.z), FloorAngle(q * glm::vec3(1.0f, 0.0f, 0.0f)));
        c->_syncedPosition = p;
        c->_syncedRotation = q;
    }
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody* rb : _bodies) {
        if (rb->_isKinematic) continue;
        const b2Vec2 p = rb->_body->GetPosition();
        Transform& t = rb->GetTransform();
        const glm::vec3 now = t.Position();
        if (now.x != p.x || now.z != p.y) t.SetPosition(glm::vec3(p.x, now.y, p.y));
    }
}

void PhysicsWorld::FindTouching() {
    // After the step the contact list holds every pair whose bounding boxes overlap at the new
    // positions; test the shapes themselves there, so what is reported is where the bodies are now.
    _touching.clear();
    for (b2Contact* k = _b2->GetContactList(); k; k = k->GetNext()) {
        b2Fixture* fa = k->GetFixtureA();
        b2Fixture* fb = k->GetFixtureB();
        if (!fa->IsSensor() && !fb->IsSensor()) continue;
        if (!Touching(fa, fb)) continue;
        Collider* a = ColliderOf(fa);
        Collider* b = ColliderOf(fb);
        if (b->Handle().slot < a->Handle().slot) std::swap(a, b);
        _touching.push_back({PairKey(*a, *b), a, b, false});
    }
    std::sort(_touching.begin(), _touching.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });

    // Merge with the pairs of the last step: gone ones exit, new ones enter, the rest stay.
    _next.clear();
    std::size_t i = 0, j = 0;
    while (i < _pairs.size() || j < _touching.size()) {
        if (j == _touching.size() || (i < _pairs.size() && _pairs[i].key < _touching[j].key)) {
            if (_pairs[i].entered) _pending.push_back({Kind::Exit, false, _pairs[i]});
            ++i;
        } else if (i == _pairs.size() || _touching[j].key < _pairs[i].key) {
            _next.push_back(_touching[j++]);
        } else {
            _next.push_back(_pairs[i++]);
            ++j;
        }
    }
    _pairs.swap(_next);
    for (const Pair& p : _pairs)
        if (!p.entered) _pending.push_back({Kind::Enter, false, p});
    for (const Pair& p : _pairs)
        if (p.entered) _pending.push_back({Kind::Stay, false, p});
}

void PhysicsWorld::Dispatch() {
    _dispatching = true;
    for (_cursor = 0; _cursor < _pending.size(); ++_cursor) {
        Pending& e = _pending[_cursor];
        if (e.dropped) continue;
        if (e.kind == Kind::Enter) {
            auto it = std::lower_bound(_pairs.begin(), _pairs.end(), e.pair.key,
                                       [](const Pair& p, std::uint64_t key) { return p.key < key; });
            if (it == _pairs.end() || it->key != e.pair.key) continue;
            it->entered = true;
            _entering = e.pair.key;
        }
        Deliver(e.kind, e.pair, nullptr, nullptr, 2);
        _entering = 0;
    }
    _pending.clear();
    _dispatching = false;
}

const PhysicsWorld::Pair* PhysicsWorld::FindPair(std::uint64_t key) const {
    auto it =
        std::lower_bound(_pairs.begin(), _pairs.end(), key, [](const Pair& p, std::uint64_t k) { return p.key < k; });
    return it != _pairs.end() && it->key == key ? &*it : nullptr;
}

void PhysicsWorld::Deliver(Kind kind, const Pair& pair, const Collider* leaving, Rigidbody* leavingBody, int sides) {
    // A collider that is leaving has already let go of its body; its exits still reach that body.
    Rigidbody* bodyA = pair.a == leaving ? leavingBody : pair.a->_attachedBody;
    Rigidbody* bodyB = pair.b == leaving ? leavingBody : pair.b->_attachedBody;
    if (kind != Kind::Exit) _removalsSeen = _removals;  // enters and stays never nest
    if (kind == Kind::Enter) _enteredSides = 1;
    if (!DeliverSide(kind, *pair.a, bodyA, *pair.b, pair.key) || sides < 2) return;
    if (kind == Kind::Enter) _enteredSides = 2;
    DeliverSide(kind, *pair.b, bodyB, *pair.a, pair.key);
}

bool PhysicsWorld::DeliverSide(Kind kind, Collider& self, Rigidbody* body, Collider& other, std::uint64_t key) {
    SceneObject& own = self.GetObject();
    if (!DeliverTo(own, kind, other, key)) return false;
    if (body && &body->GetObject() != &own) return DeliverTo(body->GetObject(), kind, other, key);
    return true;
}

bool PhysicsWorld::DeliverTo(SceneObject& object, Kind kind, Collider& other, std::uint64_t key) {
    const auto& components = object.Components();
    // Components added by a callback wait for the next step.
    const std::size_t count = components.size();
    for (std::size_t i = 0; i < count && i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!c->IsActiveAndEnabled()) continue;
        // A callback that ended the pair (a collider left) stops its enter and stays.
        if (kind != Kind::Exit && _removals != _removalsSeen) {
            if (!FindPair(key)) return false;
            _removalsSeen = _removals;
        }
        switch (kind) {
            case Kind::Enter:
                c->OnTriggerEnter(other);
                break;
            case Kind::Stay:
                c->OnTriggerStay(other);
                break;
            case Kind::Exit:
                c->OnTriggerExit(other);
                break;
        }
    }
    return true;
}

}  // namespace platform
