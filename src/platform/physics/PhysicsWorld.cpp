/*
 * Simulates colliders and rigid bodies with Bullet and turns its contacts into enter and exit
 * calls. Unless the world is at rest, Step runs in a fixed order: Sync copies transforms, settings
 * and pending inputs into Bullet's bodies, ParkStillBodies puts idle kinematic ones to sleep,
 * Bullet advances once, WriteBack copies poses and velocities to the game objects, and
 * CompareAndDispatch compares the touching pairs with those of the step before. Changes made
 * between steps are noted in dirty flags or version counters, and the next Sync acts on them. Impl
 * owns all entries; registered components point to theirs through _entry.
 */
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ContactPairs.h"
#include "platform/physics/Rigidbody.h"

namespace meadow {

struct PhysicsBodyEntry;

// One registered collider: its Bullet shape and the body it is part of (the
// compound of its Rigidbody when solid and attached, else a body of its own).
struct PhysicsColliderEntry {
    // The raw pointer serves while the collider is registered; ref is what pair states copy, so
    // that an event can tell later that the collider is gone.
    Collider* collider = nullptr;
    Ref<Collider> ref;
    int id = 0;
    uint64_t order = 0;  // registration sequence, for a stable order

    // False until the first UpdatePlacement, which then treats shape, filter and body as changed.
    // The fields below hold what it last saw, for comparison at the next sync.
    bool placed = false;
    Rigidbody* attached = nullptr;
    bool trigger = false;
    int layer = 0;
    uint32_t shapeVersion = 0;
    Vector3 scale;
    uint32_t transformVersion = 0;
    std::unique_ptr<btCollisionShape> shape;
    int group = 1;
    int mask = -1;
    std::vector<int> ignored;  // instance ids of colliders this one never meets

    // The body the shape sits in now: null before the first placement and after its Rigidbody
    // left. The own body exists only while the collider is not part of a compound shared with
    // others.
    PhysicsBodyEntry* body = nullptr;
    int childIndex = -1;
    std::unique_ptr<PhysicsBodyEntry> own;
};

// Static bodies stay put, kinematic ones follow their transform or a requested move and cannot be
// pushed, dynamic ones are moved by the solver. KindOf picks the value at each rebuild.
enum class BodyKind : uint8_t { Static, Kinematic, Dynamic };

// One Bullet body: of a Rigidbody, or of a single static / trigger collider.
struct PhysicsBodyEntry {
    // Exactly one of the two is set: rb for the body of a Rigidbody, owner for that of a single
    // collider. Source and KindOf rely on it.
    Rigidbody* rb = nullptr;
    PhysicsColliderEntry* owner = nullptr;
    uint64_t order = 0;
    // The shape used while there are no children, as a Bullet body needs one. Members are
    // destroyed from last to first, so body goes before the shapes it points to.
    btEmptyShape empty;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    // After a rebuild in the same order as the compound's child shapes: ChildAt uses this to turn
    // the child index in a Bullet contact into a collider.
    std::vector<PhysicsColliderEntry*> children;
    BodyKind kind = BodyKind::Static;
    bool inWorld = false;
    bool dirty = true;
    bool moved = false;  // a static collider moved by its transform: kinematic from then on
    bool childPosesDirty = false;
    bool writeBack = false;  // a kinematic move to copy to the transform after the step
    // Kinematic bodies: moved since the last step, full steps stood still
    // since, and put to sleep by the world (see ParkStillBodies).
    bool movedThisStep = true;
    bool parked = false;
    uint32_t stillSteps = 0;
    // Version of the source transform that Bullet's pose matches; a different one at the next sync
    // means the object was moved from outside.
    uint32_t frameVersion = 0;
    // The body's frame (centre of mass, inertia axes) in the object's frame.
    btTransform principal = btTransform::getIdentity();
    uint32_t configVersion = 0;
    uint32_t massVersion = 0;
    // What Bullet's damping was last computed from. A dampingDt of -1 matches no positive step
    // length and so forces a new computation.
    float dampingDt = -1, drag = -1, angularDrag = -1;

    Transform* Source() const { return rb ? rb->transform() : owner->collider->transform(); }
    // An index out of range gives the first child, which is the right answer for a body of one
    // collider. Null is returned only for a body without children.
    PhysicsColliderEntry* ChildAt(int index) const {
        if (children.empty()) return nullptr;
        if (index >= 0 && index < int(children.size())) return children[size_t(index)];
        return children.front();
    }
};

namespace {

// Surfaces closer than this (world units) touch.
constexpr float ContactOffset = 0.01f;
// Given to every body by CreateBody. Bullet multiplies the values of the two bodies, so a contact
// works with 0.6 · 0.6 = 0.36.
constexpr float DefaultFriction = 0.6f;
const Vector3 DefaultGravity{0, -9.81f, 0};

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// Both masks must admit the other's layer. Searching one ignored list is enough because
// IgnoreCollision refreshes the lists of both colliders, so each names the other.
bool Accepts(const PhysicsColliderEntry& a, const PhysicsColliderEntry& b) {
    if (!(a.group & b.mask) || !(b.group & a.mask)) return false;
    return std::find(a.ignored.begin(), a.ignored.end(), b.id) == a.ignored.end();
}

// Bullet asks this for every pair of compound children; it keeps per-collider
// layers and ignored pairs exact inside bodies made of several colliders.
bool ChildPairFilter(const btCollisionShape* a, const btCollisionShape* b) {
    auto* ea = static_cast<const PhysicsColliderEntry*>(a->getUserPointer());
    auto* eb = static_cast<const PhysicsColliderEntry*>(b->getUserPointer());
    return !ea || !eb || Accepts(*ea, *eb);
}

// Sizes are raised to at least Tiny, so that a collider scaled flat still yields a shape with some
// volume. The pose is not part of the shape; ChildWorld supplies it.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderGeometry& g) {
    constexpr float Tiny = 1e-4f;
    switch (g.shape) {
        case ColliderShape::Box: {
            btVector3 h(std::max(g.halfExtents.x, Tiny), std::max(g.halfExtents.y, Tiny),
                        std::max(g.halfExtents.z, Tiny));
            auto box = std::make_unique<btBoxShape>(h);
            // The margin shrinks with the smallest half extent, so that it cannot swallow a thin
            // box: half extents of (1, 0.05, 1) give 0.05 · 0.2 = 0.01 instead of 0.04.
            box->setMargin(std::min(btScalar(0.04), h[h.minAxis()] * 0.2f));
            return box;
        }
        case ColliderShape::Sphere: return std::make_unique<btSphereShape>(std::max(g.radius, Tiny));
        case ColliderShape::Capsule: {
            float r = std::max(g.radius, Tiny);
            // Bullet's capsule height runs between the centres of the two caps, so a radius of 0.5
            // and a halfHeight of 1 make a capsule 3 units long overall.
            float h = 2 * g.halfHeight;
            if (g.direction == 0) return std::make_unique<btCapsuleShapeX>(r, h);
            if (g.direction == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
    }
    return std::make_unique<btSphereShape>(Tiny);
}

// Bullet's per-step damping that matches v' = v / (1 + drag · dt).
float Damping(float drag, float dt) {
    // Bullet multiplies the velocity by (1 - damping)^dt in a step, and this solves for the
    // damping. With drag 1 and dt 0.02 it is 1 - 1.02^-50, about 0.628, and 0.372^0.02 is 1 / 1.02
    // again.
    if (drag <= 0 || dt <= 0) return 0;
    return float(1.0 - std::pow(1.0 + double(drag) * dt, -1.0 / dt));
}

bool Near(Vector3 a, Vector3 b, float eps) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

// Bullet's pools of contact manifolds and pair algorithms, sized for the few
// dozen touching pairs a scene has rather than Bullet's 4096 of each (4 MB);
// past them Bullet takes each from the heap, with the same results.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace

// ---------------------------------------------------------------------------

struct PhysicsWorld::Impl {
    // Bullet's parts; the entries below must outlive `world` (its destructor
    // still touches the bodies), so they are declared before it.
    btDefaultCollisionConfiguration configuration{PoolSizes()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::vector<std::unique_ptr<PhysicsColliderEntry>> colliders;
    std::vector<std::unique_ptr<PhysicsBodyEntry>> rigidbodies;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    uint64_t nextOrder = 1;
    // attachDirty makes the next sync search every collider's ancestors for its Rigidbody again;
    // filtersDirty makes it renew all layer masks.
    bool attachDirty = true;
    bool filtersDirty = false;
    // True while Step runs, contact hooks included, so that a nested Step is turned away.
    bool stepping = false;
    // What the last full sync saw: with nothing registered, removed, rebuilt or
    // moved since, and no setting touched, the walk over the colliders and
    // bodies would change nothing and is skipped.
    bool syncPending = true;
    bool syncSkipped = false;
    uint64_t syncedPlacement = 0;
    uint64_t syncedInputs = 0;
    uint64_t purgedAt = 0;  // Object::destroyRequests() at the last search for destroyed colliders
    float syncedDt = -1;
    int dynamicBodies = 0;  // in the world at the last step
    int restingSteps = 0;   // steps in a row that found the world at rest with nothing changed
    Vector3 gravity = DefaultGravity;
    // Bit j of entry i is set when layers i and j meet. The table is kept symmetric.
    uint32_t layerMasks[32];
    // Instance ids, the smaller first, so that a pair is stored once whichever way round it is
    // named. A pair stays when a collider leaves the world and applies again when it comes back.
    std::set<std::pair<int, int>> ignoredPairs;
    // Pairs touching after the last full step; the next events are the difference from it.
    // RemoveCollider takes out the pairs of the collider that leaves.
    ContactPairs previous;

    Impl() {
        ResetLayers();
        world.setGravity(ToBt(gravity));
        // These two hooks are globals of Bullet, shared by every world in the process. That works
        // because ChildPairFilter reads all it needs from the entries behind the shapes.
        gCompoundCompoundChildShapePairCallback = &ChildPairFilter;
        gCompoundChildShapePairCallback = &ChildPairFilter;
    }

    ~Impl() {
        // Takes the bodies out while they and the world are both alive; after this the members are
        // destroyed in reverse order, world first.
        for (auto& b : rigidbodies) RemoveFromWorld(*b);
        for (auto& e : colliders)
            if (e->own) RemoveFromWorld(*e->own);
    }

    void ResetLayers() {
        for (uint32_t& m : layerMasks) m = 0xFFFFFFFFu;
        filtersDirty = true;
        syncPending = true;
    }

    // --- bodies -------------------------------------------------------------

    void CreateBody(PhysicsBodyEntry& b) {
        // Mass 0 and the empty shape only hold the place: Rebuild sets mass, shape, flags and pose
        // before the body enters the world. The user pointer leads CollectContacts back to the
        // entry.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &b.empty);
        info.m_friction = DefaultFriction;
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b);
    }

    // Bullet drops the body's overlapping pairs and cached contacts with it, so CollectContacts
    // finds none of them afterwards. A second call does nothing.
    void RemoveFromWorld(PhysicsBodyEntry& b) {
        if (!b.inWorld) return;
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }

    // The body leaves the world at once, before its shapes or children change, because Bullet
    // would otherwise go on using freed shapes and old child indices. The Rebuild of the next sync
    // puts it back.
    void MarkDirty(PhysicsBodyEntry& b) {
        RemoveFromWorld(b);
        b.dirty = true;
        syncPending = true;
    }

    PhysicsBodyEntry* OwnBody(PhysicsColliderEntry& e) {
        if (!e.own) {
            e.own = std::make_unique<PhysicsBodyEntry>();
            e.own->owner = &e;
            e.own->order = e.order;
            CreateBody(*e.own);
        }
        return e.own.get();
    }

    void Detach(PhysicsColliderEntry& e) {
        if (!e.body) return;
        // After the erase the child list and the compound no longer match, so the body has to stay
        // out of the world until Rebuild has made a new compound.
        auto& ch = e.body->children;
        ch.erase(std::remove(ch.begin(), ch.end(), &e), ch.end());
        MarkDirty(*e.body);
        e.body = nullptr;
        e.childIndex = -1;
    }

    // Layer 3 gives group 8, and the mask is that layer's row of the table. The layer must be 0 to
    // 31.
    void UpdateFilter(PhysicsColliderEntry& e) {
        e.group = int(1u << e.layer);
        e.mask = int(layerMasks[e.layer]);
    }

    void UpdateIgnored(PhysicsColliderEntry& e) {
        e.ignored.clear();
        for (auto& [x, y] : ignoredPairs) {
            if (x == e.id) e.ignored.push_back(y);
            else if (y == e.id) e.ignored.push_back(x);
        }
    }

    PhysicsColliderEntry* EntryOf(int id) const {
        for (auto& e : colliders)
            if (e->id == id) return e.get();
        return nullptr;
    }

    // Starts at the collider's own object and climbs, so the nearest Rigidbody wins. One without
    // an entry is not registered and is passed over, so the collider can belong to a body further
    // up.
    static Rigidbody* FindAttached(const Collider* c) {
        for (const Transform* t = c->transform(); t; t = t->parent())
            for (auto& comp : t->gameObject()->components())
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->_entry) return rb;
        return nullptr;
    }

    // Works out which body a collider belongs to and whether its shape is current.
    void UpdatePlacement(PhysicsColliderEntry& e) {
        Collider* c = e.collider;
        Transform* t = c->transform();
        uint32_t version = t->version();
        int layer = c->gameObject()->layer();
        // The way out when nothing changed. attachDirty and filtersDirty are tested too because
        // they announce changes kept elsewhere: a Rigidbody that came or went, or a new layer
        // table.
        if (e.placed && !attachDirty && !filtersDirty && version == e.transformVersion &&
            c->_shapeVersion == e.shapeVersion && layer == e.layer)
            return;
        e.transformVersion = version;
        Rigidbody* rb = FindAttached(c);
        bool trigger = c->isTrigger();
        Vector3 scale = t->lossyScale();
        // The tolerance keeps rounding noise in the scale from causing a new shape, and with it a
        // rebuild, whenever the object turns.
        bool shapeChanged = !e.placed || c->_shapeVersion != e.shapeVersion || !Near(scale, e.scale, 1e-6f);
        bool filterChanged = !e.placed || layer != e.layer || filtersDirty;
        bool placementChanged = !e.placed || rb != e.attached || trigger != e.trigger;
        bool structural = shapeChanged || filterChanged || placementChanged;

        // Must come before the shape is replaced: the compound still points to the old shape, so
        // the body has to be out of the world when that is freed.
        if (structural && e.body) MarkDirty(*e.body);
        if (shapeChanged) {
            e.shape = MakeShape(c->Geometry());
            e.shape->setUserPointer(&e);
            e.shapeVersion = c->_shapeVersion;
            e.scale = scale;
        }
        if (filterChanged) {
            e.layer = layer;
            UpdateFilter(e);
        }
        e.attached = rb;
        e.trigger = trigger;
        // A solid collider joins the compound of its Rigidbody. A trigger gets a body of its own
        // even below a Rigidbody, because Bullet's flag that turns off contact response holds for
        // a whole body, not for one child.
        PhysicsBodyEntry* target = (rb && !trigger) ? rb->_entry : OwnBody(e);
        if (e.body != target) {
            Detach(e);
            target->children.push_back(&e);
            e.body = target;
            MarkDirty(*target);
        }
        // Only now can the own body go: Detach above still works on it when the collider moves
        // from there into a compound.
        if (e.own && target != e.own.get()) {
            RemoveFromWorld(*e.own);
            e.own.reset();
        }
        // Without a structural change the collider at most moved. On the Rigidbody's own object
        // its place in the body stays the same; on a child object it may have shifted, which
        // UpdateChildPoses checks.
        if (structural) MarkDirty(*target);
        else if (target->rb && c->gameObject() != target->rb->gameObject()) target->childPosesDirty = true;
        e.placed = true;
    }

    // An own body is kinematic when it follows a Rigidbody, which only a trigger's does, or once
    // its transform has moved; otherwise it is static.
    BodyKind KindOf(const PhysicsBodyEntry& b) const {
        if (b.rb) return b.rb->_isKinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
        return (b.owner->attached || b.moved) ? BodyKind::Kinematic : BodyKind::Static;
    }

    // Scale is left out, as Bullet's transforms are rigid; a change of scale makes UpdatePlacement
    // build a new shape instead.
    btTransform ObjectPose(const Transform* t) const {
        return btTransform(ToBt(t->rotation()), ToBt(t->position()));
    }

    // Centre and rotation of the geometry are taken as world values; callers multiply by an
    // inverse frame to get the pose inside a body.
    btTransform ChildWorld(const PhysicsColliderEntry& e) const {
        ColliderGeometry g = e.collider->Geometry();
        return btTransform(ToBt(g.rotation), ToBt(g.center));
    }

    // Volume-weighted centre of the solid colliders, in the object's frame.
    Vector3 AutoCenterOfMass(const PhysicsBodyEntry& b, const btTransform& objectWorld) const {
        btVector3 sum(0, 0, 0);
        float total = 0;
        btTransform inv = objectWorld.inverse();
        for (auto* e : b.children) {
            // The floor keeps colliders of zero volume from making the total zero. Volumes of 1 at
            // x = 0 and 3 at x = 4 put the centre at 12 / 4 = 3.
            float v = std::max(e->collider->Volume(), 1e-9f);
            sum += (inv * ChildWorld(*e).getOrigin()) * v;
            total += v;
        }
        return total > 0 ? FromBt(sum / total) : Vector3::Zero();
    }

    // Diagonal of the summed inertia of the children about the body frame,
    // each child's mass in proportion to its volume.
    btVector3 AutoInertia(const PhysicsBodyEntry& b, float mass) const {
        // Without colliders there is no shape to take it from, so each axis gets a tenth of the
        // mass: 5 gives 0.5. Bullet would read a zero as an axis that cannot turn.
        if (b.children.empty()) return btVector3(1, 1, 1) * (0.1f * mass);
        float total = 0;
        for (auto* e : b.children) total += std::max(e->collider->Volume(), 1e-9f);
        btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
        for (size_t i = 0; i < b.children.size(); ++i) {
            PhysicsColliderEntry* e = b.children[i];
            float m = mass * std::max(e->collider->Volume(), 1e-9f) / total;
            btVector3 local;
            e->shape->calculateLocalInertia(m, local);
            // Relies on a compound whose children match b.children index by index, which is why
            // Rebuild fills the compound before it asks for the inertia.
            const btTransform& ct = b.compound->getChildTransform(int(i));
            btMatrix3x3 r = ct.getBasis();
            btMatrix3x3 diag(local.x(), 0, 0, 0, local.y(), 0, 0, 0, local.z());
            btMatrix3x3 rotated = r * diag * r.transpose();
            btVector3 d = ct.getOrigin();
            float dd = d.length2();
            // Parallel axis theorem, m · (|d|² · 1 - d · dᵀ): a mass of 2 at d = (0, 3, 0) adds 18
            // about x and about z, and nothing about y.
            btMatrix3x3 shift(dd - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(),  //
                              -d.y() * d.x(), dd - d.y() * d.y(), -d.y() * d.z(),  //
                              -d.z() * d.x(), -d.z() * d.y(), dd - d.z() * d.z());
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col) sum[row][col] += rotated[row][col] + m * shift[row][col];
        }
        constexpr float Least = 1e-6f;
        // Bullet keeps a body's inertia as three diagonal values, so the off-diagonal part of the
        // sum is dropped here.
        return {std::max(sum[0][0], Least), std::max(sum[1][1], Least), std::max(sum[2][2], Least)};
    }

    // Wakes the bodies touching `b`, so a rebuilt body does not lose contacts
    // with sleepers (two sleeping bodies are not checked again).
    void WakeTouching(const PhysicsBodyEntry& b) {
        if (b.children.empty() || previous.empty()) return;
        for (auto& [key, state] : previous) {
            for (int side = 0; side < 2; ++side) {
                Collider* self = (side ? state.b : state.a).Get();
                Collider* other = (side ? state.a : state.b).Get();
                if (!self || !other || !self->_entry || self->_entry->body != &b) continue;
                // Only dynamic bodies sleep; a static one woken would meet other statics.
                PhysicsBodyEntry* ob = other->_entry ? other->_entry->body : nullptr;
                if (ob && ob->inWorld && ob->kind == BodyKind::Dynamic) ob->body->activate(true);
            }
        }
    }

    // Wakes the sleeping dynamic bodies whose bounds meet those of `b`: a static
    // body enters the world asleep, and two sleepers are never checked, so a
    // collider enabled around a sleeping body would otherwise not meet it.
    void WakeOverlapping(const PhysicsBodyEntry& b) {
        if (b.children.empty()) return;
        btVector3 min, max;
        b.body->getAabb(min, max);
        // The padding catches neighbours that do not overlap but are close enough to count as
        // touching.
        btVector3 pad(ContactOffset, ContactOffset, ContactOffset);
        min -= pad;
        max += pad;
        for (auto& other : rigidbodies) {
            if (!other->inWorld || other->kind != BodyKind::Dynamic || other->body->isActive()) continue;
            btVector3 omin, omax;
            other->body->getAabb(omin, omax);
            if (TestAabbAgainstAabb2(min, max, omin, omax)) other->body->activate(true);
        }
        // A parked kinematic body and a static one are both asleep: the pair
        // would never be checked. One about to park stays awake too.
        auto wakeParked = [&](PhysicsBodyEntry& other) {
            if (!other.inWorld || other.kind != BodyKind::Kinematic) return;
            btVector3 omin, omax;
            other.body->getAabb(omin, omax);
            if (TestAabbAgainstAabb2(min, max, omin, omax)) Unpark(other);
        };
        for (auto& other : rigidbodies) wakeParked(*other);
        for (auto& e : colliders)
            if (e->own && e->own.get() != &b) wakeParked(*e->own);
    }

    // Kinematic bodies that stood still through a whole step sleep while the
    // world holds no dynamic body: nothing can push into them then, their
    // contacts are those of that step, and Bullet skips their velocity, bounds
    // and pair checks. Any move, rebuild or new body around them wakes them.
    // With a dynamic body in the world every kinematic body stays awake (an
    // awake one keeps the dynamic bodies it touches from sleeping).
    void Unpark(PhysicsBodyEntry& b) {
        // The count starts over even for a body that is awake, which holds back one that was about
        // to be parked.
        b.movedThisStep = true;
        b.stillSteps = 0;
        if (!b.parked) return;
        b.parked = false;
        if (b.inWorld) b.body->forceActivationState(DISABLE_DEACTIVATION);
    }

    // True when the world is at rest: no dynamic body, and every body asleep.
    bool ParkStillBodies() {
        // Counted before any body is parked, because a single dynamic body, even a sleeping one,
        // keeps all kinematic bodies awake.
        int dynamic = 0;
        for (auto& b : rigidbodies)
            if (b->inWorld && b->kind == BodyKind::Dynamic) ++dynamic;
        bool resting = dynamic == 0;
        auto park = [&](PhysicsBodyEntry& b) {
            if (!b.inWorld) return;
            if (b.kind == BodyKind::Kinematic) {
                // A body rebuilt for step 1 ends it with stillSteps 0 and so stays awake in step
                // 2. If it stands still, that step ends with 1, and the body is parked at the
                // start of step 3.
                if (dynamic > 0 || b.movedThisStep || b.stillSteps == 0) {
                    if (b.parked) {
                        b.parked = false;
                        b.body->forceActivationState(DISABLE_DEACTIVATION);
                    }
                } else if (!b.parked) {
                    b.parked = true;
                    // Forced, because Bullet's setActivationState ignores a change away from
                    // DISABLE_DEACTIVATION, the state kinematic bodies are awake in.
                    b.body->forceActivationState(ISLAND_SLEEPING);
                }
            }
            // Static bodies sleep from the moment they are added, so without dynamic bodies it is
            // the kinematic ones that decide.
            if (b.body->isActive()) resting = false;
        };
        for (auto& b : rigidbodies) park(*b);
        for (auto& e : colliders)
            if (e->own) park(*e->own);
        // Without dynamic bodies nothing asleep moves except through a rebuild
        // or a teleport, which both update its bounds.
        world.setForceUpdateAllAabbs(dynamic > 0);
        dynamicBodies = dynamic;
        return resting;
    }

    // After a step: a kinematic body not moved for it stood still one more step.
    void CountStillSteps() {
        auto count = [](PhysicsBodyEntry& b) {
            // Counting stops at 2, since only zero or more than zero matters. The flag is cleared
            // afterwards, so that a move made from now on counts for the next step.
            if (b.movedThisStep) b.stillSteps = 0;
            else if (b.stillSteps < 2) ++b.stillSteps;
            b.movedThisStep = false;
        };
        for (auto& b : rigidbodies) count(*b);
        for (auto& e : colliders)
            if (e->own) count(*e->own);
    }

    // Sets up kind, frame, compound, mass, flags, pose and velocities afresh and puts the body
    // back into the world. It must be outside meanwhile, because Bullet takes filter bits and
    // bounds when a body is added.
    void Rebuild(PhysicsBodyEntry& b) {
        RemoveFromWorld(b);
        Rigidbody* r = b.rb;
        btRigidBody& body = *b.body;
        b.kind = KindOf(b);
        // Registration order makes the child indices independent of the order in which the
        // colliders were attached.
        std::sort(b.children.begin(), b.children.end(),
                  [](auto* x, auto* y) { return x->order < y->order; });

        Transform* src = b.Source();
        btTransform objectWorld = ObjectPose(src);
        if (r) {
            Vector3 com = r->_customCenterOfMass ? r->_centerOfMass : AutoCenterOfMass(b, objectWorld);
            r->_centerOfMass = com;
            b.principal = btTransform(ToBt(r->_inertiaTensorRotation), ToBt(com));
        } else {
            b.principal = btTransform::getIdentity();
        }
        // Bullet wants a body's origin at the centre of mass and its axes along the inertia axes.
        // With the centre of mass at (0, 1, 0), an unturned object at the world's origin has its
        // body at height 1.
        btTransform frame = objectWorld * b.principal;
        btTransform frameInv = frame.inverse();

        int group = 0, mask = 0;
        b.compound = std::make_unique<btCompoundShape>();
        for (size_t i = 0; i < b.children.size(); ++i) {
            PhysicsColliderEntry* e = b.children[i];
            b.compound->addChildShape(frameInv * ChildWorld(*e), e->shape.get());
            e->childIndex = int(i);
            // The body gets the union of its children's bits: layers 0 and 3 give group 1 | 8 = 9.
            // That admits more than single colliders allow, and ChildPairFilter then decides for
            // each pair of children.
            group |= e->group;
            mask |= e->mask;
        }
        body.setCollisionShape(b.children.empty() ? static_cast<btCollisionShape*>(&b.empty) : b.compound.get());

        if (b.kind == BodyKind::Dynamic) {
            btVector3 inertia = r->_customInertia ? ToBt(r->_inertiaTensor) : AutoInertia(b, r->_mass);
            if (!r->_customInertia) r->_inertiaTensor = FromBt(inertia);
            body.setMassProps(r->_mass, inertia);
        } else {
            body.setMassProps(0, btVector3(0, 0, 0));
        }
        // Has to follow setMassProps, which marks a body of mass 0 as static; a kinematic body
        // must not keep that flag.
        int flags = body.getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (b.kind == BodyKind::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
        if (b.kind == BodyKind::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b.owner && b.owner->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        body.setCollisionFlags(flags);

        // Both poses are set alike: Bullet takes a kinematic body's velocity from their
        // difference, and a rebuild must not look like a move. The world inertia comes after them
        // because it depends on the rotation.
        body.setWorldTransform(frame);
        body.setInterpolationWorldTransform(frame);
        body.updateInertiaTensor();
        bool gravityOn = b.kind == BodyKind::Dynamic && r->_useGravity;
        int bodyFlags = body.getFlags();
        // With the flag set Bullet does not put the world's gravity on the body, neither when it
        // is added nor when the world's value changes. setGravity multiplies by the mass, so it
        // must follow setMassProps.
        body.setFlags(gravityOn ? bodyFlags & ~BT_DISABLE_WORLD_GRAVITY : bodyFlags | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(gravityOn ? ToBt(gravity) : btVector3(0, 0, 0));
        if (b.kind == BodyKind::Dynamic) {
            body.setLinearVelocity(ToBt(r->_velocity));
            body.setAngularVelocity(ToBt(r->_angularVelocity));
        } else {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        }
        body.setInterpolationLinearVelocity(body.getLinearVelocity());
        body.setInterpolationAngularVelocity(body.getAngularVelocity());

        // Forced, since a body that was kinematic until now may be in DISABLE_DEACTIVATION, which
        // a plain state change cannot leave.
        body.forceActivationState(ACTIVE_TAG);
        if (b.children.empty()) group = mask = 0;  // a body of triggers only: it moves but meets nothing
        world.addRigidBody(&body, group, mask);
        b.parked = false;
        b.movedThisStep = true;
        b.stillSteps = 0;
        if (b.kind == BodyKind::Kinematic) body.forceActivationState(DISABLE_DEACTIVATION);
        else if (b.kind == BodyKind::Dynamic) body.activate(true);
        else WakeOverlapping(b);
        b.inWorld = true;
        b.dirty = false;
        b.childPosesDirty = false;
        b.frameVersion = src->version();
        if (r) {
            b.configVersion = r->_configVersion;
            b.massVersion = r->_massVersion;
            b.dampingDt = -1;
        }
        WakeTouching(b);
    }

    void UpdateChildPoses(PhysicsBodyEntry& b) {
        // Spares a full rebuild when colliders on child objects shift: the body stays in the world
        // and only the child transforms change.
        btTransform frameInv = (ObjectPose(b.Source()) * b.principal).inverse();
        bool changed = false;
        for (size_t i = 0; i < b.children.size(); ++i) {
            btTransform local = frameInv * ChildWorld(*b.children[i]);
            const btTransform& now = b.compound->getChildTransform(int(i));
            // The squared length stands for 1e-5 units. The absolute value of the quaternion
            // product is needed because q and -q are the same rotation.
            if ((local.getOrigin() - now.getOrigin()).length2() > 1e-10f ||
                std::fabs(std::fabs(local.getRotation().dot(now.getRotation())) - 1) > 1e-7f) {
                // False puts off the bounds until all children are in place; recalculateLocalAabb
                // then works them out once.
                b.compound->updateChildTransform(int(i), local, false);
                changed = true;
            }
        }
        if (changed) {
            b.compound->recalculateLocalAabb();
            Unpark(b);
            if (b.inWorld) b.body->activate(true);
        }
    }

    void Teleport(PhysicsBodyEntry& b) {
        // Follows a transform set from outside. Writing both poses gives a kinematic body no
        // velocity from the jump; the kinematic move in ApplyInputs differs in just this.
        btTransform frame = ObjectPose(b.Source()) * b.principal;
        b.body->setWorldTransform(frame);
        b.body->setInterpolationWorldTransform(frame);
        if (b.kind == BodyKind::Dynamic) b.body->activate(true);
        if (b.kind == BodyKind::Kinematic) Unpark(b);
        if (b.inWorld) world.updateSingleAabb(b.body.get());
    }

    // Forces, velocities, moves and settings of a Rigidbody, before a step of dt.
    void ApplyInputs(PhysicsBodyEntry& b, float dt) {
        Rigidbody& r = *b.rb;
        btRigidBody& body = *b.body;
        if (b.kind == BodyKind::Dynamic) {
            if (r._massVersion != b.massVersion) {
                btVector3 inertia = r._customInertia ? ToBt(r._inertiaTensor) : AutoInertia(b, r._mass);
                if (!r._customInertia) r._inertiaTensor = FromBt(inertia);
                body.setMassProps(r._mass, inertia);
                body.updateInertiaTensor();
                b.massVersion = r._massVersion;
            }
            if (r._drag != b.drag || r._angularDrag != b.angularDrag || dt != b.dampingDt) {
                body.setDamping(Damping(r._drag, dt), Damping(r._angularDrag, dt));
                b.drag = r._drag;
                b.angularDrag = r._angularDrag;
                b.dampingDt = dt;
            }
            // The factors go in before the forces, because Bullet multiplies each force and torque
            // by them at the moment it is applied.
            body.setLinearFactor(ToBt(r.LinearFactor()));
            body.setAngularFactor(ToBt(r.AngularFactor()));
            if (r._useGravity) {
                body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
                body.setGravity(ToBt(gravity));
            } else {
                body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
                body.setGravity(btVector3(0, 0, 0));
            }
            // Only with the flag set does the Rigidbody's velocity replace Bullet's. A velocity of
            // zero is written too, but does not wake a sleeping body.
            if (r._velocityDirty) {
                body.setLinearVelocity(ToBt(r._velocity));
                body.setAngularVelocity(ToBt(r._angularVelocity));
                if (r._velocity.SqrMagnitude() > 0 || r._angularVelocity.SqrMagnitude() > 0) body.activate(true);
            }
            bool pushed = false;
            if (r._force.SqrMagnitude() > 0) {
                body.applyCentralForce(ToBt(r._force));
                pushed = true;
            }
            if (r._torque.SqrMagnitude() > 0) {
                body.applyTorque(ToBt(r._torque));
                pushed = true;
            }
            if (r._angularAcceleration.SqrMagnitude() > 0) {
                // torque = R · I · Rᵀ · α
                const btMatrix3x3& basis = body.getWorldTransform().getBasis();
                btVector3 inv = body.getInvInertiaDiagLocal();
                btVector3 local = basis.transpose() * ToBt(r._angularAcceleration);
                // Dividing by the inverse multiplies by the inertia: an acceleration of 3 about an
                // axis with inverse 0.5, so inertia 2, takes a torque of 6. An inverse of 0 is an
                // axis that cannot turn and gets none.
                for (int i = 0; i < 3; ++i) local[i] = inv[i] > 0 ? local[i] / inv[i] : 0;
                body.applyTorque(basis * local);
                pushed = true;
            }
            if (r._angularImpulse.SqrMagnitude() > 0) {
                body.applyTorqueImpulse(ToBt(r._angularImpulse));
                pushed = true;
            }
            // Bullet does not wake a sleeping body when a force is applied, and a sleeper would
            // not respond to it.
            if (pushed) body.activate(true);
            if (r._hasMovePosition || r._hasMoveRotation) {
                // Moves are given for the object and not for its centre of mass, so the body's
                // frame is taken back to the object's, changed and converted again. The part not
                // asked for keeps its present value.
                btTransform objectWorld = body.getWorldTransform() * b.principal.inverse();
                if (r._hasMovePosition) objectWorld.setOrigin(ToBt(r._movePosition));
                if (r._hasMoveRotation) objectWorld.setRotation(ToBt(r._moveRotation));
                btTransform frame = objectWorld * b.principal;
                body.setWorldTransform(frame);
                body.setInterpolationWorldTransform(frame);
                body.activate(true);
                b.writeBack = true;
            }
            // After the velocities and impulses above, so that the step starts within the limit.
            ClampSpin(b);
            // Comes last, so that a sleep request wins over wake-ups from forces or moves of the
            // same step.
            if (r._sleepRequest == Rigidbody::SleepRequest::Sleep) {
                body.setLinearVelocity(btVector3(0, 0, 0));
                body.setAngularVelocity(btVector3(0, 0, 0));
                body.setActivationState(ISLAND_SLEEPING);
            } else if (r._sleepRequest == Rigidbody::SleepRequest::Wake) {
                body.activate(true);
            }
        } else if (b.kind == BodyKind::Kinematic && (r._hasMovePosition || r._hasMoveRotation)) {
            // The solver sees the velocity of this sweep, so the move pushes.
            btTransform objectWorld = body.getWorldTransform() * b.principal.inverse();
            if (r._hasMovePosition) objectWorld.setOrigin(ToBt(r._movePosition));
            if (r._hasMoveRotation) objectWorld.setRotation(ToBt(r._moveRotation));
            // Only the world pose changes; Bullet divides the distance from the interpolation pose
            // by the step length, so a move of 0.1 units in 0.02 s counts as 5 units per second.
            body.setWorldTransform(objectWorld * b.principal);
            b.writeBack = true;
            Unpark(b);
        }
        // Requests last for one step. They are cleared on kinematic bodies too, so that forces
        // collected meanwhile do not go off when the body turns dynamic.
        r._force = r._torque = r._angularAcceleration = r._angularImpulse = Vector3::Zero();
        r._hasMovePosition = r._hasMoveRotation = false;
        r._sleepRequest = Rigidbody::SleepRequest::None;
        r._velocityDirty = false;
    }

    void ClampSpin(PhysicsBodyEntry& b) {
        float limit = std::fabs(b.rb->_maxAngularVelocity);
        btVector3 w = b.body->getAngularVelocity();
        float m = w.length();
        // Keeps the axis and shortens the vector: a spin of 10 with a limit of 7 is scaled by 0.7.
        // WriteBack repeats this, as the step itself can add spin.
        if (m > limit) b.body->setAngularVelocity(m > 0 ? w * (limit / m) : btVector3(0, 0, 0));
    }

    void SyncBody(PhysicsBodyEntry& b, float dt) {
        if (b.rb && b.rb->_configVersion != b.configVersion) MarkDirty(b);
        if (!b.rb && b.children.empty()) return;
        if (b.dirty) Rebuild(b);
        else if (b.childPosesDirty) UpdateChildPoses(b);
        b.childPosesDirty = false;
        Transform* src = b.Source();
        if (src->version() != b.frameVersion) {
            if (b.kind == BodyKind::Static) {
                // KindOf reads this, so the rebuild yields a kinematic body, and for later moves
                // Teleport is enough. A body rebuilt for another reason takes the new version
                // over, which does not count as a move.
                b.moved = true;
                Rebuild(b);
            } else {
                Teleport(b);
            }
            b.frameVersion = src->version();
        }
        if (b.rb && dt > 0) ApplyInputs(b, dt);
    }

    void PurgeDestroyed() {
        // The index stays put after a removal, because the next entry slides into its place.
        for (size_t i = 0; i < colliders.size();) {
            Collider* c = colliders[i]->collider;
            if (c->IsDestroyed()) RemoveCollider(c);
            else ++i;
        }
        for (size_t i = 0; i < rigidbodies.size();) {
            Rigidbody* r = rigidbodies[i]->rb;
            if (r->IsDestroyed()) RemoveRigidbody(r);
            else ++i;
        }
    }

    void Sync(float dt) {
        if (purgedAt != Object::destroyRequests()) {
            purgedAt = Object::destroyRequests();
            PurgeDestroyed();
        }
        // Both counters are read before the walk and stored after it, so that a change made during
        // the walk shows as a difference at the next sync.
        uint64_t placement = Transform::placementChanges();
        uint64_t inputs = PhysicsWorld::s_inputChanges;
        // Dynamic bodies take their settings every step; the others only when
        // something changed.
        syncSkipped = dt > 0 && !syncPending && dynamicBodies == 0 && placement == syncedPlacement &&
                      inputs == syncedInputs && dt == syncedDt;
        if (syncSkipped) return;
        // All colliders are placed before any body is built, since Rebuild needs the full list of
        // children with their current shapes.
        for (auto& e : colliders) UpdatePlacement(*e);
        attachDirty = false;
        filtersDirty = false;
        for (auto& b : rigidbodies) SyncBody(*b, dt);
        for (auto& e : colliders)
            if (e->own) SyncBody(*e->own, dt);
        // A sync without a step (dt 0) leaves the inputs for the step's own sync.
        if (dt > 0) {
            syncPending = false;
            syncedPlacement = placement;
            syncedInputs = inputs;
            syncedDt = dt;
        }
    }

    // --- after the step -----------------------------------------------------

    void WriteBack() {
        for (auto& bp : rigidbodies) {
            PhysicsBodyEntry& b = *bp;
            Rigidbody& r = *b.rb;
            btRigidBody& body = *b.body;
            if (!b.inWorld) continue;
            bool write = b.writeBack;
            if (b.kind == BodyKind::Dynamic) {
                ClampSpin(b);
                write = write || body.isActive();
                r._velocity = FromBt(body.getLinearVelocity());
                r._angularVelocity = FromBt(body.getAngularVelocity());
                r._sleeping = body.getActivationState() == ISLAND_SLEEPING;
            } else {
                r._velocity = FromBt(body.getLinearVelocity());
                r._angularVelocity = FromBt(body.getAngularVelocity());
                r._sleeping = false;
            }
            b.writeBack = false;
            if (!write) continue;
            btTransform objectWorld = body.getWorldTransform() * b.principal.inverse();
            Transform* t = b.Source();
            t->SetPositionAndRotation(FromBt(objectWorld.getOrigin()), FromBt(objectWorld.getRotation()));
            // Takes over the version this write caused. Otherwise the next SyncBody would see a
            // move from outside and teleport the body, which also wakes it.
            b.frameVersion = t->version();
        }
    }

    ContactPairs CollectContacts() {
        ContactPairs now;
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            int points = m->getNumContacts();
            if (points == 0) continue;
            auto* b0 = static_cast<PhysicsBodyEntry*>(m->getBody0()->getUserPointer());
            auto* b1 = static_cast<PhysicsBodyEntry*>(m->getBody1()->getUserPointer());
            if (!b0 || !b1) continue;
            for (int p = 0; p < points; ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                // Bullet also keeps points of surfaces that are near but apart: one at 0.004
                // counts as touching here, one at 0.015 does not.
                if (pt.getDistance() >= ContactOffset) continue;
                PhysicsColliderEntry* e0 = b0->ChildAt(pt.m_index0);
                PhysicsColliderEntry* e1 = b1->ChildAt(pt.m_index1);
                if (!e0 || !e1 || e0 == e1 || !Accepts(*e0, *e1)) continue;
                // Colliders that move as one (of one body, or of one object) never meet.
                if ((e0->attached && e0->attached == e1->attached) ||
                    e0->collider->gameObject() == e1->collider->gameObject())
                    continue;
                bool trigger = e0->trigger || e1->trigger;
                // The older collider first (instance ids grow in magnitude).
                bool swap = std::abs(e0->id) > std::abs(e1->id);
                PhysicsColliderEntry* a = swap ? e1 : e0;
                PhysicsColliderEntry* b = swap ? e0 : e1;
                // The trigger flag is part of the key, so a collider that turns from solid to
                // trigger while touching gives a collision exit and a trigger enter.
                PairKey key{a->id, b->id, trigger};
                // A pair can have several points; the first sets up refs and velocities, the later
                // ones only add contacts.
                auto [it, added] = now.try_emplace(key);
                PairState& st = it->second;
                if (added) {
                    st.a = a->ref;
                    st.b = b->ref;
                    const btRigidBody* ra = swap ? static_cast<const btRigidBody*>(m->getBody1())
                                                 : static_cast<const btRigidBody*>(m->getBody0());
                    const btRigidBody* rb = swap ? static_cast<const btRigidBody*>(m->getBody0())
                                                 : static_cast<const btRigidBody*>(m->getBody1());
                    st.velocityA = FromBt(ra->getLinearVelocity());
                    st.velocityB = FromBt(rb->getLinearVelocity());
                }
                if (trigger) continue;
                ContactPoint cp;
                cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                // Bullet's normal points from body 1 to body 0, i.e. out of body 1.
                Vector3 n1 = FromBt(pt.m_normalWorldOnB);
                // The normal has to point out of b. A box (body 0) on a floor (body 1) gives (0,
                // 1, 0); if the floor is the older collider it becomes a, and the flip gives (0,
                // -1, 0), out of the box.
                cp.normal = swap ? -n1 : n1;
                cp.thisCollider = a->collider;
                cp.otherCollider = b->collider;
                cp.separation = pt.getDistance();
                st.contacts.push_back(cp);
            }
        }
        return now;
    }

    static bool Alive(const Ref<Collider>& ref) {
        // A collider that still exists but has left the world counts as gone too, as Deliver reads
        // _entry without a further check.
        Collider* c = ref.Get();
        return c && c->_entry;
    }

    // Calls the hooks of one side of a pair; false once either collider is gone.
    bool Deliver(const PairEvent& ev, bool sideB) {
        const Ref<Collider>& selfRef = sideB ? ev.state.b : ev.state.a;
        const Ref<Collider>& otherRef = sideB ? ev.state.a : ev.state.b;
        if (!Alive(selfRef) || !Alive(otherRef)) return false;
        Collider* self = selfRef.Get();
        Collider* other = otherRef.Get();

        Collision collision;
        if (!ev.key.trigger) {
            collision.collider = other;
            collision.gameObject = other->gameObject();
            collision.rigidbody = other->_entry->attached;
            collision.transform = other->transform();
            // Velocity of the other side as seen from self: with a moving at (3, 0, 0) and b at
            // rest, a is told (-3, 0, 0) and b is told (3, 0, 0).
            collision.relativeVelocity =
                sideB ? ev.state.velocityA - ev.state.velocityB : ev.state.velocityB - ev.state.velocityA;
            collision.contacts = ev.state.contacts;
            // Contacts are stored as seen from a, so the copy handed to b is mirrored.
            if (sideB)
                for (ContactPoint& cp : collision.contacts) {
                    cp.normal = -cp.normal;
                    std::swap(cp.thisCollider, cp.otherCollider);
                }
        }

        // A collision is also reported to the Rigidbody's object when the collider sits on another
        // object below it; a trigger event stays with the collider's own object.
        GameObject* targets[2] = {self->gameObject(), nullptr};
        if (!ev.key.trigger)
            if (Rigidbody* rb = self->_entry->attached; rb && rb->gameObject() != self->gameObject())
                targets[1] = rb->gameObject();
        for (GameObject* go : targets) {
            if (!go || go->IsDestroyed() || !go->activeInHierarchy()) continue;
            // A list of refs taken beforehand, because a hook may add or destroy components while
            // the loop runs.
            std::vector<Ref<Component>> comps;
            comps.reserve(go->components().size());
            for (auto& c : go->components()) comps.emplace_back(c.get());
            for (auto& ref : comps) {
                // Asked again before each hook, since the one before may have destroyed or removed
                // a collider that this one would be handed.
                if (!Alive(selfRef) || !Alive(otherRef)) return false;
                Component* c = ref.Get();
                if (!c || !c->isActiveAndEnabled()) continue;
                if (ev.key.trigger) {
                    if (ev.kind == EventKind::Enter) c->OnTriggerEnter(other);
                    else c->OnTriggerExit(other);
                } else {
                    if (ev.kind == EventKind::Enter) c->OnCollisionEnter(collision);
                    else c->OnCollisionExit(collision);
                }
            }
        }
        return true;
    }

    void CompareAndDispatch() {
        ContactPairs now = CollectContacts();
        std::vector<PairEvent> events = DiffContactPairs(previous, now);
        // Replaced before any hook runs: a hook may remove colliders, and DropPairsOf must then
        // edit the new map. The events hold copies and are not affected.
        previous = std::move(now);
        // Side a, the older collider, is told first; b is left out when a hook of a has broken up
        // the pair.
        for (const PairEvent& ev : events)
            if (Deliver(ev, false)) Deliver(ev, true);
    }

    // --- registration -------------------------------------------------------

    void DropPairsOf(int id) {
        for (auto it = previous.begin(); it != previous.end();) {
            if (it->first.a == id || it->first.b == id) it = previous.erase(it);
            else ++it;
        }
    }

    void RemoveCollider(Collider* c) {
        auto it = std::find_if(colliders.begin(), colliders.end(), [c](auto& e) { return e->collider == c; });
        if (it == colliders.end()) return;
        syncPending = true;
        PhysicsColliderEntry& e = **it;
        // Bodies resting on this collider must not sleep on in mid-air.
        if (e.body) WakeTouching(*e.body);
        // Must follow WakeTouching, which finds the neighbours through these pairs. No exit is
        // delivered for them, and the same collider registered again starts with a new enter.
        DropPairsOf(e.id);
        // From a shared compound only this child goes, and the rest is rebuilt at the next sync;
        // an own body is freed together with the entry.
        if (e.body && e.body != e.own.get()) {
            e.body->children.erase(std::remove(e.body->children.begin(), e.body->children.end(), &e),
                                   e.body->children.end());
            MarkDirty(*e.body);
        }
        if (e.own) RemoveFromWorld(*e.own);
        c->_world = nullptr;
        c->_entry = nullptr;
        colliders.erase(it);
    }

    void RemoveRigidbody(Rigidbody* r) {
        auto it = std::find_if(rigidbodies.begin(), rigidbodies.end(), [r](auto& b) { return b->rb == r; });
        if (it == rigidbodies.end()) return;
        syncPending = true;
        PhysicsBodyEntry& b = **it;
        RemoveFromWorld(b);
        // The solid colliders stay registered without a body. attachDirty makes the next sync give
        // them another: that of a Rigidbody further up, or one of their own.
        for (PhysicsColliderEntry* e : b.children) {
            e->body = nullptr;
            e->childIndex = -1;
        }
        for (auto& e : colliders) {
            if (e->attached != r) continue;
            e->attached = nullptr;
            if (e->own) MarkDirty(*e->own);  // a trigger that moved with the body: static again
        }
        attachDirty = true;
        r->_velocity = r->_angularVelocity = Vector3::Zero();
        // Pushes and moves asked for before it left do not carry into its next life.
        r->_force = r->_torque = r->_angularAcceleration = r->_angularImpulse = Vector3::Zero();
        r->_hasMovePosition = r->_hasMoveRotation = false;
        r->_sleepRequest = Rigidbody::SleepRequest::None;
        r->_velocityDirty = false;
        r->_sleeping = false;
        r->_world = nullptr;
        r->_entry = nullptr;
        rigidbodies.erase(it);
    }
};

// ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // With both pointers null, components that outlive the world count as unregistered and do not
    // point to freed entries.
    for (auto& e : _impl->colliders) {
        e->collider->_world = nullptr;
        e->collider->_entry = nullptr;
    }
    for (auto& b : _impl->rigidbodies) {
        b->rb->_world = nullptr;
        b->rb->_entry = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::Current() {
    Engine* engine = Engine::Current();
    if (!engine) {
        Log::Error("Physics: there is no engine to simulate in");
        return nullptr;
    }
    return engine->GetSystem<PhysicsWorld>();
}

// Silent counterpart of Current: a missing engine is not reported, so the caller has to expect
// null.
PhysicsWorld* PhysicsWorld::Find() {
    Engine* engine = Engine::Current();
    return engine ? engine->FindSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::Step(float seconds) {
    // Written as !(seconds > 0) so that NaN is turned away along with zero and negative steps.
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    if (_impl->stepping) {
        Log::Error("PhysicsWorld::Step: called from a contact callback; ignored");
        return;
    }
    _impl->stepping = true;
    Impl& w = *_impl;
    w.Sync(seconds);
    // In the second condition ParkStillBodies is called before syncSkipped is tested, because its
    // effect on the bodies is needed for a full step as well.
    if (w.syncSkipped && w.restingSteps >= 2) {
        // Two resting steps in a row left every body parked and counted still:
        // with nothing changed since, this one would change nothing of ours either.
        w.world.computeOverlappingPairs();
    } else if (w.ParkStillBodies() && w.syncSkipped) {
        // Nothing changed since the last step and everything sleeps: Bullet's
        // step would only keep its broadphase tidy (done here the same way),
        // and no contact can begin or end.
        w.world.computeOverlappingPairs();
        w.CountStillSteps();
        ++w.restingSteps;
    } else {
        w.restingSteps = 0;
        // With 0 substeps Bullet takes one step of exactly this length and does not divide the
        // time into fixed steps of its own.
        w.world.stepSimulation(seconds, 0);
        w.CountStillSteps();
        // Precedes the dispatch, so that the hooks see the transforms and velocities after the
        // step.
        w.WriteBack();
        w.CompareAndDispatch();
    }
    _impl->stepping = false;
}

void PhysicsWorld::SyncTransforms() { _impl->Sync(0); }

Vector3 PhysicsWorld::gravity() const { return _impl->gravity; }

void PhysicsWorld::SetGravity(Vector3 g) {
    if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
        Log::Error("Physics::SetGravity: not a finite vector");
        return;
    }
    _impl->gravity = g;
    _impl->syncPending = true;
    _impl->world.setGravity(ToBt(g));
    // Sleeping bodies would not react to the new value, so those that use gravity are woken.
    for (auto& b : _impl->rigidbodies)
        if (b->inWorld && b->kind == BodyKind::Dynamic && b->rb->_useGravity) b->body->activate(true);
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        Log::Error("Physics::IgnoreLayerCollision: layers must be 0..31 (got " + std::to_string(layerA) + ", " +
                   std::to_string(layerB) + ")");
        return;
    }
    uint32_t* m = _impl->layerMasks;
    bool now = !(m[layerA] & (1u << layerB));
    // Leaving early spares the rebuild of all placed bodies that filtersDirty brings about.
    if (now == ignore) return;
    // Both rows change together: ignoring layers 2 and 5 clears bit 5 in row 2 and bit 2 in row 5.
    // For a layer with itself the two lines touch the same bit.
    if (ignore) {
        m[layerA] &= ~(1u << layerB);
        m[layerB] &= ~(1u << layerA);
    } else {
        m[layerA] |= 1u << layerB;
        m[layerB] |= 1u << layerA;
    }
    _impl->filtersDirty = true;
    _impl->syncPending = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        Log::Error("Physics::GetIgnoreLayerCollision: layers must be 0..31");
        return false;
    }
    return !(_impl->layerMasks[layerA] & (1u << layerB));
}

void PhysicsWorld::ResetSceneSettings() {
    // Covers gravity and the layer table only; pairs set with IgnoreCollision stay.
    SetGravity(DefaultGravity);
    _impl->ResetLayers();
}

void PhysicsWorld::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!a || !b || a == b) {
        Log::Error("Physics::IgnoreCollision: needs two different colliders");
        return;
    }
    int x = std::min(a->GetInstanceID(), b->GetInstanceID());
    int y = std::max(a->GetInstanceID(), b->GetInstanceID());
    // insert tells whether the pair was new and erase how many it removed, so repeating a call
    // causes no rebuild.
    bool changed = ignore ? _impl->ignoredPairs.insert({x, y}).second : _impl->ignoredPairs.erase({x, y}) > 0;
    if (!changed) return;
    _impl->syncPending = true;
    for (Collider* c : {a, b}) {
        PhysicsColliderEntry* e = c->_entry;
        // A collider not registered yet needs nothing here: AddCollider reads the stored pairs
        // when it arrives.
        if (!e) continue;
        _impl->UpdateIgnored(*e);
        if (e->body) _impl->MarkDirty(*e->body);
    }
}

bool PhysicsWorld::GetIgnoreCollision(const Collider* a, const Collider* b) const {
    if (!a || !b) return false;
    int x = std::min(a->GetInstanceID(), b->GetInstanceID());
    int y = std::max(a->GetInstanceID(), b->GetInstanceID());
    return _impl->ignoredPairs.count({x, y}) != 0;
}

std::vector<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask,
                                              bool hitTriggers, bool all) {
    std::vector<RaycastHit> hits;
    Vector3 dir = ray.direction.Normalized();
    if (dir.SqrMagnitude() == 0) {
        Log::Error("Physics::Raycast: the ray has no direction");
        return hits;
    }
    // Turns away NaN as well as negative distances; infinity passes and sets no limit.
    if (!(maxDistance >= 0)) return hits;
    Ray unit{ray.origin, dir};
    // Asks each registered collider itself and does not go through Bullet's world.
    for (auto& e : _impl->colliders) {
        Collider* c = e->collider;
        if (c->IsDestroyed() || (!hitTriggers && c->isTrigger())) continue;
        if (!(layerMask & (1u << c->gameObject()->layer()))) continue;
        RaycastHit hit;
        if (c->Raycast(unit, hit, maxDistance)) hits.push_back(hit);
    }
    // Stable, so that of two hits at the same distance the collider registered earlier comes
    // first.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& x, const RaycastHit& y) {
        return x.distance < y.distance;
    });
    if (!all && hits.size() > 1) hits.resize(1);
    return hits;
}

int PhysicsWorld::colliderCount() const { return int(_impl->colliders.size()); }
int PhysicsWorld::rigidbodyCount() const { return int(_impl->rigidbodies.size()); }
// Counts touching pairs, triggers included, not single contact points.
int PhysicsWorld::contactCount() const { return int(_impl->previous.size()); }

void PhysicsWorld::AddCollider(Collider* collider) {
    // A set _entry means registered, so adding a collider twice does nothing.
    if (collider->_entry) return;
    auto e = std::make_unique<PhysicsColliderEntry>();
    e->collider = collider;
    e->ref = collider;
    e->id = collider->GetInstanceID();
    e->order = _impl->nextOrder++;
    _impl->UpdateIgnored(*e);
    collider->_world = this;
    collider->_entry = e.get();
    _impl->colliders.push_back(std::move(e));
    // No Bullet body is made here; the next sync looks up shape, layer and Rigidbody and then
    // builds it.
    _impl->syncPending = true;
}

void PhysicsWorld::RemoveCollider(Collider* collider) { _impl->RemoveCollider(collider); }

void PhysicsWorld::AddRigidbody(Rigidbody* body) {
    if (body->_entry) return;
    auto b = std::make_unique<PhysicsBodyEntry>();
    b->rb = body;
    b->order = _impl->nextOrder++;
    _impl->CreateBody(*b);
    body->_world = this;
    body->_entry = b.get();
    _impl->rigidbodies.push_back(std::move(b));
    // Colliders already registered on this object or below it may now belong to this body, so all
    // of them search again.
    _impl->attachDirty = true;
    _impl->syncPending = true;
}

void PhysicsWorld::RemoveRigidbody(Rigidbody* body) { _impl->RemoveRigidbody(body); }

}  // namespace meadow
