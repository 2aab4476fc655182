/*
 * Gives each merge test its own store on disk, a frozen clock, a fixed random seed and small
 * made-up tables, then drives the real merge scene frame by frame with injected touches. SetUp
 * prepares the stores but builds no scene, so a test calls StartWorld, or BuildWorld when it must
 * change something before the first frame, ahead of the helpers that use the game, the points or
 * the camera. The world holds pointers to the fixture's tables, not copies. TearDown undoes the
 * process-wide state, which would otherwise reach the next test.
 */
#include "merge/MergeTestSupport.h"

#include <unistd.h>

#include "core/ApplicationManager.h"
#include "core/DateTime.h"
#include "core/GameTables.h"
#include "core/MessageManager.h"
#include "core/Unit.h"
#include "merge/AnimalBehavior.h"
#include "merge/FieldCamera.h"
#include "merge/GameManager.h"
#include "merge/MergeHooks.h"
#include "merge/MergeViews.h"
#include "merge/MergeWorld.h"
#include "merge/PointManager.h"
#include "merge/RewardedAds.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Pool.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/input/PointerRay.h"
#include "platform/render/Camera.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/tween/Tweens.h"

namespace meadow {

namespace fs = std::filesystem;

void MergeTest::SetUp() {
    // A data folder already set in the environment wins over the source tree's.
    if (!std::getenv("MEADOW_DATA_DIR")) setenv("MEADOW_DATA_DIR", MEADOW_SOURCE_DIR "/data", 1);
    // The process id keeps test processes running side by side out of each other's saves.
    dir = fs::temp_directory_path() / ("meadow-merge-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    Log::SetQuiet(true);
    DataFolder::SetOverride(dir.string());
    PlayerPrefs::Open(dir.string());
    Clock::Freeze(DateTime::FromCivil(2026, 3, 14, 9, 0, 0).ms);
    Random::InitState(1234);
    Unit::LoadGame();
    std::string error;
    ASSERT_TRUE(GameTables::Load(error)) << error;
    PlayerData::ResetToDefaults();
    PlayerData::Load();
    // Most tests want an empty field: the first-egg gift is marked as given.
    PlayerData::Save<int>("FirstEgg", 1);
    Input::Reset();
    PointerRay::Reset();
    Pool::Clear();
    MergeHooks::Reset();
    RewardedAds::isReady = nullptr;
    RewardedAds::show = nullptr;
    items = MakeItems();
    levels = LevelData({{1, 100, 15, 15}, {2, 200, 15, 15}, {3, 0, 15, 15}});
}

void MergeTest::TearDown() {
    // The scene goes first, while the store and the hooks are still there.
    engine.reset();
    Input::Reset();
    PointerRay::Reset();
    Pool::Clear();
    MergeHooks::Reset();
    RewardedAds::isReady = nullptr;
    RewardedAds::show = nullptr;
    // A static callback outlives the scene, so it is dropped by hand.
    PlayerData::CollectAnimalLevels = nullptr;
    PlayerPrefs::Close();
    DataFolder::SetOverride("");
    Clock::Unfreeze();
    Log::SetQuiet(false);
    // Deleted only after the store in it has been closed.
    fs::remove_all(dir);
}

// Rates and prices grow in a straight line so sums can be checked by hand: level 3 earns 30 a
// second, costs 300 and has ShowLevel 2. Level 1 keeps ShowLevel 1.
ItemNodeGroupData MergeTest::MakeItems() {
    std::vector<ItemNodeData> records;
    for (int level = 1; level <= 30; ++level) {
        ItemNodeData d;
        d.Name = "A" + std::to_string(level);
        d.Level = level;
        d.PerCircleTime = 2.0f;
        d.ProfitPerSec = 10.0f * float(level);
        d.Exp = level;
        d.Prices = 100.0f * float(level);
        d.PricesCoefficient = 1.5f;
        d.ShowLevel = std::max(1, level - 1);
        records.push_back(d);
    }
    return ItemNodeGroupData(records);
}

void MergeTest::BuildWorld(int pointCount) {
    // The builder runs again on each load of the scene, after this call has returned, so it
    // captures the point count by value.
    engine->RegisterScene("MergeTest", [pointCount](Scene&) {
        GameObject* app = GameObject::Create("App");
        app->AddComponent<ApplicationManager>();
        app->AddComponent<MessageManager>();
        MergeWorldOptions options;
        options.points = pointCount;
        MergeWorld::Build(options);
    });
    engine->LoadScene("MergeTest");
    game = GameManager::Instance();
    ASSERT_NE(game, nullptr);
    game->_ItemNodeGroupData = &items;
    game->_LevelData = &levels;
}

// The old engine is destroyed before the new one is constructed, so the two never overlap. Saved
// player data stays, `game` is stale, and the scene must be registered again through BuildWorld.
void MergeTest::ResetEngine() {
    engine.reset();
    engine = std::make_unique<Engine>();
}

// Needs an earlier BuildWorld on this engine. The reload brings a new manager, so the pointer and
// both tables are set again.
void MergeTest::Restart() {
    engine->LoadScene("MergeTest");
    game = GameManager::Instance();
    ASSERT_NE(game, nullptr);
    game->_ItemNodeGroupData = &items;
    game->_LevelData = &levels;
    Frames(1);
}

void MergeTest::StartWorld(int pointCount) {
    BuildWorld(pointCount);
    Frames(1);
}

void MergeTest::Frames(int n) { engine->RunFrames(n); }

// Counts 60 frames to a second, rounded to the nearest: 0.51 seconds is 30.6, so 31 frames.
void MergeTest::Run(float seconds) { engine->RunFrames(int(seconds * 60.0f + 0.5f)); }

Vector2 MergeTest::ScreenOf(Vector3 world) const {
    Vector3 s = Camera::main()->WorldToScreenPoint(world);
    return Vector2{s.x, s.y};
}

// Aims half a unit above the given point, at the body rather than the feet.
void MergeTest::Press(Vector3 world) { Input::InjectPointerDown(ScreenOf(world + Vector3{0, 0.5f, 0})); }
void MergeTest::MoveTo(Vector3 world) { Input::InjectPointerMove(ScreenOf(world)); }
// Lifts where the pointer already is, so letting go adds no movement.
void MergeTest::Release() { Input::InjectPointerUp(Input::mousePosition()); }

// Tweens are killed after the wait, so one started during those 20 frames cannot move the animal
// later.
void MergeTest::Settle(AnimalBehavior* a) {
    Frames(20);
    Tweens::Kill(a->transform());
    a->SetState(PlayerState::IdleStand);
}

void MergeTest::FitCameraToField() {
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    auto* fit = camera->gameObject()->AddComponent<FieldCamera>();
    fit->lookFrom = camera->transform()->position();
    fit->lookAt = Vector3{0, 0, -1};
    // Two opposite corners stand for an animal's room around its point: a point at (2, 0, 3) keeps
    // (1, 0, 2) and (3, 1.5, 4) in view.
    for (Transform* point : points()->animalTrans) {
        fit->keepInView.push_back(point->position() + Vector3{-1, 0, -1});
        fit->keepInView.push_back(point->position() + Vector3{1, 1.5f, 1});
    }
    if (GameObject* trash = GameObject::Find("Trash")) fit->keepInView.push_back(trash->transform()->position());
    fit->Fit();
}

PointManager* MergeTest::points() const { return PointManager::Instance(); }

AnimalBehavior* MergeTest::Create(int level, int point) { return points()->CreateAnimal(level, point); }

std::vector<int> MergeTest::Levels() const {
    std::vector<int> out;
    points()->CollectLevels(out);
    return out;
}

}  // namespace meadow
