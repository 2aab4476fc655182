/*
 * Builds and tears down the surroundings of a bottle-flip test and supplies its stage, bottle,
 * boxes and taps. Save, clock, random seed and input are set to the same state before the engine
 * is made, so a test repeats exactly and sees nothing of the one before. StartStage has to come
 * first, as the bottle and boxes are made in the scene it loads.
 */
#include "FlipTestSupport.h"

#include "FlipJump/BottleControl.h"
#include "FlipJump/FlipGameData.h"
#include "FlipJump/RoomBuilder.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace meadow {

void FlipTest::SetUp() {
    save = std::make_unique<FreshSave>();
    Clock::Freeze(1767268800000);
    Random::InitState(7);
    Input::Reset();
    FlipGameData::DropInstance();
    engine = std::make_unique<Engine>();
    engine->headlessFrameTime = 0.02f;
}

// Undoes SetUp with the engine first and the save last, so the engine is gone before the things
// set up ahead of it are taken away.
void FlipTest::TearDown() {
    engine.reset();
    Input::Reset();
    FlipGameData::DropInstance();
    Clock::Unfreeze();
    save.reset();
}

void FlipTest::StartStage() {
    engine->RegisterScene("Stage", [](Scene&) { RoomBuilder::SetupLayers(); });
    engine->LoadScene("Stage");
}

BottleControl* FlipTest::MakeBottle(Vector3 feet) {
    GameObject* bottle = GameObject::Create("Bottle");
    bottle->SetTag("Player");
    bottle->SetLayer(RoomBuilder::BottleLayer);
    auto* body = bottle->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    // Leaves movement in the x-y plane and turning about z, so the bottle cannot leave the plane
    // of the boxes.
    body->SetConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                         RigidbodyConstraints::FreezeRotationY);
    auto* box = bottle->AddComponent<BoxCollider>();
    box->SetSize({0.5f, 1.0f, 0.5f});
    auto* control = bottle->AddComponent<BottleControl>();
    control->body = body;
    control->box = box;
    control->SpawnAtPosition(feet);
    return control;
}

GameObject* FlipTest::MakeBox(const std::string& name, float x0, float x1, float y0, float y1) {
    GameObject* go = GameObject::Create(name);
    // The position is the box's centre: a floor from -10 to 40 sits at 15 with width 50.
    go->transform()->SetPosition({(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, 0});
    go->AddComponent<BoxCollider>()->SetSize({x1 - x0, y1 - y0, RoomBuilder::Depth});
    return go;
}

void FlipTest::Frame(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(0.02f);
}

// Runs one frame itself, so a caller is already a physics step further when it returns.
void FlipTest::Tap() {
    Input::InjectPointerDown({100, 100});
    Frame();
    Input::InjectPointerUp({100, 100});
}

}  // namespace meadow
