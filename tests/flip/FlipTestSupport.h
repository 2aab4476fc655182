#pragma once
// Support for the bottle-flip tests: a fresh save and engine per test, a
// frozen clock and a fixed seed, and a bare stage with the real bottle (its
// body, collider and BottleControl) and static boxes to throw it onto. One
// Frame() is one physics step (0.02 s), so step counts read directly.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/FreshSave.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"

namespace meadow {

class BottleControl;
class GameObject;

class FlipTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A stage scene (layers named, nothing else) made active now.
    void StartStage();
    // The bottle standing with its feet at `feet`.
    BottleControl* MakeBottle(Vector3 feet);
    // A static box from x0..x1, y0..y1 (depth 1.2 around z = 0).
    GameObject* MakeBox(const std::string& name, float x0, float x1, float y0, float y1);
    void Frame(int n = 1);
    // A tap on the screen (pressed this frame, released the next).
    void Tap();

    std::unique_ptr<FreshSave> save;
    std::unique_ptr<Engine> engine;
};

}  // namespace meadow
