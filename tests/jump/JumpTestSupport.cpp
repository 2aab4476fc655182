/*
 * Drives the real jump scene frame by frame at a fixed 60 frames a second, so that a test reads
 * like play. The order is SetUp, then Start, then rounds of Press and WaitForTurn; PressFor reads
 * the live positions of the player and the next block, so its result holds only for the current
 * turn. The waits all go through RunUntil, which steps the engine and polls a condition.
 */
#include "jump/JumpTestSupport.h"

#include <cmath>

#include "core/ApplicationManager.h"
#include "core/GameConfig.h"
#include "core/GameTables.h"
#include "core/Unit.h"
#include "jump/BeginStartManager.h"
#include "jump/BlockManager.h"
#include "jump/CubeLogic.h"
#include "jump/Jump.h"
#include "jump/JumpAutoPlayer.h"
#include "jump/JumpHooks.h"
#include "jump/JumpScore.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "scenes/JumpScene.h"

namespace meadow {

void JumpTest::SetUp() {
    if (!std::getenv("MEADOW_DATA_DIR")) setenv("MEADOW_DATA_DIR", MEADOW_SOURCE_DIR "/data", 1);
    // The fresh save has to be in place before the loads below, which read the player's state.
    save = std::make_unique<FreshSave>();
    Unit::LoadGame();
    std::string error;
    ASSERT_TRUE(GameTables::Load(error)) << error;
    PlayerData::Load();
    // A player who has had the first visit's tutorial line, unless a test says not.
    PlayerData::Save<int>(std::string(Global::Key_TutorialIndex1), 1);
    Random::InitState(4242);
    Input::Reset();
    JumpHooks::Reset();
    JumpScene::requestedMode.reset();
    engine = std::make_unique<Engine>();
    engine->RegisterScene("JumpJump", JumpScene::Build);
    engine->RegisterScene("Scene-Dev", [](Scene&) {});
}

void JumpTest::TearDown() {
    // The scene goes first, while the save it may still use exists.
    engine.reset();
    Input::Reset();
    JumpHooks::Reset();
    save.reset();
}

// Mode and stage are stored before the scene loads, because the scene is built from them.
void JumpTest::Start(int mode, int stage) {
    PlayerData::Save<int>(std::string(Global::chara_jumpMode), mode);
    PlayerData::curLevel = stage;
    PlayerData::SaveCurLevel();
    engine->LoadScene("JumpJump");
    engine->Frame(1.0f / 60.0f);
    // The start panel holds the jumper: close it as a player would.
    if (BeginStartManager* panel = BeginStartManager::Instance()) panel->DisableHud();
    ASSERT_TRUE(WaitForTurn()) << "the player never stood on the first block";
}

void JumpTest::Run(float seconds) {
    int frames = int(std::lround(seconds * 60.0f));
    for (int i = 0; i < frames; ++i) engine->Frame(1.0f / 60.0f);
}

// The condition is tested before each frame and once more after the last, so a limit of 0 probes
// the present state without moving time.
bool JumpTest::RunUntil(const std::function<bool()>& done, float limit) {
    for (int i = 0; i < int(limit * 60); ++i) {
        if (done()) return true;
        engine->Frame(1.0f / 60.0f);
    }
    return done();
}

BlockManager* JumpTest::blocks() const { return BlockManager::Instance(); }

Jump* JumpTest::player() const { return blocks() ? blocks()->PlayerJump() : nullptr; }

int JumpTest::score() const { return player() && player()->jumpScore ? player()->jumpScore->score : 0; }

bool JumpTest::WaitForTurn(float limit) {
    return RunUntil([this] {
        BlockManager* b = blocks();
        Jump* j = player();
        ApplicationManager* app = ApplicationManager::Instance();
        if (!b || !j || b->isBegin || j->inJump || j->IsHopping() || (app && app->IsJump)) return false;
        GameObject* next = b->nextBlock.Get();
        auto* logic = next ? next->GetComponent<CubeLogic>() : nullptr;
        return logic && logic->settled;
    }, limit);
}

// Measured along the ground only: the height difference is dropped. Both the player and a next
// block must exist, so call it after WaitForTurn.
float JumpTest::DistanceToNext() const {
    GameObject* next = blocks()->nextBlock.Get();
    Vector3 d = next->GetComponent<CubeLogic>()->CenterPosition() - player()->GetAdjustPos();
    d.y = 0;
    return d.Magnitude();
}

float JumpTest::PressFor(float beyond) const { return JumpAutoPlayer::PressForDistance(DistanceToNext() + beyond); }

void JumpTest::Press(float seconds) {
    Vector2 finger{360, 800};
    Input::InjectPointerMove(finger);
    Input::InjectPointerDown(finger);
    engine->Frame(1.0f / 60.0f);
    // Time counts from the frame that saw the finger go down. Whole frames follow while more than
    // one remains, and the release frame is cut to the rest: 0.04 s runs two full frames and one
    // of about 0.0067 s.
    double start = Time::timeAsDouble();
    double end = start + seconds;
    while (end - Time::timeAsDouble() > 1.0 / 60.0 + 1e-6) engine->Frame(1.0f / 60.0f);
    Input::InjectPointerUp(finger);
    engine->Frame(float(std::max(1e-4, end - Time::timeAsDouble())));
}

}  // namespace meadow
