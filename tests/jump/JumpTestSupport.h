#pragma once
// Support for the jump scene tests: a fresh save (its first visit's tutorial
// line already had), the game's tables, a fixed seed, and the real "JumpJump"
// scene in an engine of the test's own, stepped frame by frame; presses are
// injected like a finger and last exactly as long as asked. The meadow is an
// empty scene here.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "support/FreshSave.h"

namespace meadow {

class BlockManager;
class Jump;

class JumpTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the scene (mode 1 stages, 0 endless), closes the start panel and runs until the player
    // stands on the first block.
    void Start(int mode = 1, int stage = 1);
    void Run(float seconds);
    // Runs 1/60 s frames until `done` (false after `limit` seconds).
    bool RunUntil(const std::function<bool()>& done, float limit = 30);
    // Runs until the player may press (it stands still on a block and the next one has settled).
    bool WaitForTurn(float limit = 30);
    // A press of exactly `seconds`.
    void Press(float seconds);
    // The press that carries the player to the next centre plus `beyond` units.
    float PressFor(float beyond) const;
    float DistanceToNext() const;

    BlockManager* blocks() const;
    Jump* player() const;
    int score() const;

    std::unique_ptr<FreshSave> save;
    std::unique_ptr<Engine> engine;
};

}  // namespace meadow
