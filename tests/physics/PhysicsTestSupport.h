/*
 * Lets a test build a small scene, run it step by step and compare what the hooks reported with
 * plain text lines. The fixture owns the engine and one log. Objects come from the static
 * builders, and a recorder added to an object appends to that log while the engine runs frames.
 * Hooks are written down only for objects that have a recorder, so a test chooses whose side of a
 * contact it sees.
 */
#pragma once
// Shared pieces of the physics tests: a fresh engine per test, object
// builders and a component that writes down every contact hook it receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace meadow::physics_test {

// Writes "<object> <hook> <other object>" for every hook into a shared log and
// keeps the collisions it was given.
class Recorder : public Component {
public:
    // The log is not owned. The recorders of one test share it, which keeps the order of hooks
    // across objects.
    explicit Recorder(std::vector<std::string>* log) : _log(log) {}
    void OnTriggerEnter(Collider* other) override { Note("TriggerEnter", other->name()); }
    void OnTriggerExit(Collider* other) override { Note("TriggerExit", other->name()); }
    void OnCollisionEnter(const Collision& c) override {
        enters.push_back(c);
        Note("CollisionEnter", c.gameObject->name());
    }
    void OnCollisionExit(const Collision& c) override {
        exits.push_back(c);
        Note("CollisionExit", c.gameObject->name());
    }
    // Copies in order of arrival, for tests that look at normals, points or bodies after the step.
    std::vector<Collision> enters, exits;

private:
    void Note(const char* hook, const std::string& other) { _log->push_back(name() + " " + hook + " " + other); }
    std::vector<std::string>* _log;
};

class PhysicsTest : public ::testing::Test {
protected:
    // The quiet flag is not part of the fixture, so the destructor has to switch it off again for
    // whatever runs next.
    PhysicsTest() { Log::SetQuiet(true); }
    ~PhysicsTest() override { Log::SetQuiet(false); }

    // Frames of one fixed step (0.02 s) each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.02f);
    }
    // Matches whole lines, so a count of "Box CollisionEnter Floor" leaves out exits and other
    // objects.
    int Count(const std::string& line) const { return int(std::count(log.begin(), log.end(), line)); }

    static GameObject* Box(const char* name, Vector3 position, Vector3 size = Vector3::One(), int layer = 0) {
        GameObject* go = GameObject::Create(name);
        // Layer and position are set before the collider is added, so the collider never exists at
        // another place or on another layer.
        go->SetLayer(layer);
        go->transform()->SetPosition(position);
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    }
    static GameObject* Trigger(const char* name, Vector3 position, int layer = 0) {
        GameObject* go = Box(name, position, Vector3::One(), layer);
        go->GetComponent<BoxCollider>()->SetIsTrigger(true);
        return go;
    }
    // The body is added as an ordinary one and then switched; no step runs in between, so it never
    // falls.
    static Rigidbody* Kinematic(GameObject* go) {
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetIsKinematic(true);
        return rb;
    }
    Recorder* Record(GameObject* go) { return go->AddComponent<Recorder>(&log); }

    Engine engine;
    std::vector<std::string> log;
};

// Each axis is checked by itself, so the total distance may be slightly more than eps.
inline void ExpectNear(Vector3 actual, Vector3 expected, float eps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

}  // namespace meadow::physics_test
