#pragma once
// Support for the merge-world tests: a fresh data folder and preference store
// per test, a frozen clock, a fixed seed, the game's tables, and the merge
// world made by the real MergeWorld builder (managers, points, trash, camera,
// animal pools) in a scene of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ItemNodeGroupData.h"
#include "core/LevelData.h"
#include "core/PlayerData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"

namespace meadow {

class AnimalBehavior;
class GameManager;
class PointManager;

class MergeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the merge world as the active scene (no frame run yet).
    void BuildWorld(int points = 15);
    // Builds it and runs the first frame (the scene start).
    void StartWorld(int points = 15);
    void Frames(int n);
    // Runs 1/60 s frames for `seconds` of game time.
    void Run(float seconds);

    // Moves the camera back until every point of the field and the trash is on
    // the screen, as the game's scene does (the built-in player presses only
    // what it sees).
    void FitCameraToField();
    // Pointer at an animal's screen position / at a world point.
    Vector2 ScreenOf(Vector3 world) const;
    void Press(Vector3 world);
    void MoveTo(Vector3 world);
    void Release();
    // Waits until the scale-in is over and the animal stands still in the
    // machine (no walk tween runs), so a drag starts from a known place.
    void Settle(AnimalBehavior* a);

    PointManager* points() const;
    AnimalBehavior* Create(int level, int point = -1);
    std::vector<int> Levels() const;

    // A table of 30 levels: level L pays ProfitPerSec 10 × L every PerCircleTime 2 s,
    // costs 100 × L coins with growth 1.5, ShowLevel = max(1, L − 1).
    static ItemNodeGroupData MakeItems();

    // A new engine (and so a new game clock); the old scene is torn down first.
    void ResetEngine();
    // Leaves the scene and builds the merge world again (a restart of the game).
    void Restart();

    std::filesystem::path dir;
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    GameManager* game = nullptr;
    ItemNodeGroupData items;
    LevelData levels;
};

}  // namespace meadow
