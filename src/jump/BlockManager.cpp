/*
 * Runs the course: it places the blocks, moves the camera after the player, and handles landings,
 * falls, the revive and the step to the next stage. InitBeginBlock drops the first block and
 * brings in the player shortly after; from then on CreateBlock makes a block current and spawns
 * its successor, and OnBlockSettled finishes the work once that one has dropped. The methods share
 * curBlockPos, curDir, dirEnum and blockCount, so the order inside CreateNextBlock matters. Blocks
 * and the player are held through Ref and fetched again at each use, since they can be destroyed
 * in between.
 */
#include "jump/BlockManager.h"

#include <algorithm>

#include "core/AudioEnums.h"
#include "core/GameConfig.h"
#include "core/PlayerData.h"
#include "core/SoundManager.h"
#include "jump/BlockBuilder.h"
#include "jump/ChatManager.h"
#include "jump/CubeLogic.h"
#include "jump/CubeTrigger.h"
#include "jump/FailedManager.h"
#include "jump/FreezeJump.h"
#include "jump/Jump.h"
#include "jump/JumpEffects.h"
#include "jump/JumpHooks.h"
#include "jump/JumpScore.h"
#include "jump/RelifeManager.h"
#include "jump/SceneComponents.h"
#include "jump/ScoreManager.h"
#include "platform/audio/Haptics.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "services/CtavixTrace.h"

namespace meadow {
namespace {

// The direction on the ground, at length 1. When both points lie practically above each other
// there is nothing to normalise, and forward is used.
Vector3 Flat(Vector3 v) {
    v.y = 0;
    return v.SqrMagnitude() > 1e-10f ? v.Normalized() : Vector3{0, 0, 1};
}

}  // namespace

void BlockManager::OnSingletonAwake() {
    // Any stored value other than 0 plays the stages.
    mode = PlayerData::Read<int>(std::string(Global::chara_jumpMode), 1) == 0 ? InstanceMode::Infinite
                                                                              : InstanceMode::Limited;
    // Stores the negated start position, so that subtracting it in FocusCamera gives the block's
    // position plus the camera's starting offset. With the camera at (4, 8, -6), a block at z = 5
    // moves it to (4, 8, -1). This needs mCamTrans to be set before the object awakes.
    if (mCamTrans) offsetCamForward = -mCamTrans->position();
    rng.Seed(JumpRandom::SeedFromGame());
    // One revive per visit, whatever happened to the last one.
    PlayerData::relifeCount = 1;
    PlayerData::SaveRelifeCount();
}

void BlockManager::Start() {
    InitBeginBlock();
    SoundManagerExtension::PlayAudioMusic(this, AudioEnums::MusicId::ChallengeBackground, true, true);
}

GameObject* BlockManager::MakeBlock(int templateIndex, bool isFinal, Vector3 at) {
    GameData* data = GameData::Instance();
    const BlockTemplate* t = data ? data->blockData.Template(templateIndex) : nullptr;
    // Stands in when there is no GameData or the index names no template, so a draw of -1 still
    // gives the player something to land on.
    static const BlockTemplate fallback{"plain", BlockTemplate::Shape::Box, {3, 1, 3}, Color::Bytes(250, 250, 250),
                                        Color::Bytes(200, 200, 210), Color::White(), ""};
    BlockData::Difficulty diff = BlockData::Difficulty::Easy;
    // Templates do not carry their difficulty; it is found through the catalogue entry that points
    // at this index. If none does, Easy stays.
    if (data)
        for (const auto& b : data->blockData.arr_block)
            if (b.block == templateIndex) diff = b.difficultyFactor;
    GameObject* block = BlockBuilder::Build(t ? *t : fallback, isFinal ? BlockData::Difficulty::EndCube : diff, isFinal);
    block->transform()->SetPosition(at);
    // An end block is built while `level` is still the running stage, hence the + 1. Other blocks
    // have no sign component and skip this.
    if (auto* sign = block->GetComponent<EndPlatformController>()) sign->SetNextLevelText(level + 1);
    return block;
}

void BlockManager::InitBeginBlock() {
    GameData* data = GameData::Instance();
    // Blocks are created raised by beginHeight, then tweened down by the same amount relative to
    // that place. Here curBlockPos itself is still the resting position.
    Vector3 p = curBlockPos + beginHeight;
    blockCount = 1;
    level = std::clamp(PlayerData::curLevel, 1, 100000);
    // Has to run before the score panel is set, which shows curRange.limitCount.
    if (data) data->JudgeDifficulty(blockCount, curRange, mode, level);
    if (ScoreManager* scores = ScoreManager::Instance()) {
        scores->SetCurLevel(level, curRange.limitCount);
        scores->SetProcess(blockCount);
    }
    bool isFinal = false;
    int t = data ? data->RandomBlock(blockCount, curRange, isFinal, mode, level, rng) : -1;
    GameObject* first = MakeBlock(t, isFinal, p);
    // The tween may end after the block has been destroyed, so the callback keeps a Ref and tests
    // it.
    Ref<GameObject> firstRef = first;
    Tweens::Move(first->transform(), -beginHeight, 0.5f)
        ->SetRelative()
        ->SetEase(Ease::OutBounce)
        ->OnComplete([this, firstRef] {
            // The first block is just marked as settled, without OnBlockSettled: there is no
            // arrival to count and no player yet to turn.
            if (GameObject* b = firstRef.Get())
                if (auto* logic = b->GetComponent<CubeLogic>()) logic->settled = true;
        });
    AdjustBlock(first);

    Vector3 center = first->GetComponent<CubeLogic>()->CenterPosition();
    _centerEffect = JumpEffects::MakeCenterEffect();
    if (GameObject* dot = JumpEffects::MakeCenterDot()) {
        // The centre was read while the block is still raised, so beginHeight is taken off to get
        // the resting height. The extra 0.02 keeps the dot just above the top face.
        dot->transform()->SetPosition(center + Vector3{0, 0.02f, 0} - beginHeight);
        dot->SetActive(false);
        curdot = dot;
    }
    // The player appears 0.4 s in, shortly before the block's 0.5 s drop ends, and starts from the
    // raised height too.
    Invoke("CreateRole", [this] { CreateRole(); }, 0.4f);
}

void BlockManager::CreateRole() {
    if (!roleList) return;
    // Brings the unlocked count into the range of roles; roleList itself counts from 1. With 8
    // roles, 12 unlocked gives index 7 and role 8, and 0 unlocked gives role 1.
    int index = std::clamp(PlayerData::LastLevelUnlocked - 1, 0, std::max(0, roleCount - 1));
    GameObject* role = roleList(index + 1);
    if (!role) return;
    role->transform()->SetPosition(curBlockPos + beginHeight);
    role->transform()->SetRotation(Quaternion::Identity());
    role->SetTag(std::string(Global::tag_player));
    role->SetLayerRecursively(Global::layer_player);
    if (auto* jump = role->GetComponent<Jump>()) jump->SetGlow(true);
    mRole = role;
    // A first visit: the coach's tutorial line, once the start panel is closed.
    if (PlayerData::Read<int>(std::string(Global::Key_TutorialIndex1), 0) == 0) {
        // Saved before the line is shown, so the tutorial is not started again on later visits.
        PlayerData::Save<int>(std::string(Global::Key_TutorialIndex1), 1);
        if (ChatManager* chat = ChatManager::Instance()) chat->BeginTutorial1WhenFree();
    }
}

// Gives nullptr until CreateRole has run or when the role is gone, so callers have to test it.
Jump* BlockManager::PlayerJump() const {
    GameObject* role = mRole.Get();
    return role ? role->GetComponent<Jump>() : nullptr;
}

void BlockManager::CreateBlock(GameObject* block) {
    if (!block || block == curBlock.Get()) return;
    // Set before the early returns below, so an end block, or one that already has a successor,
    // still becomes current and Relife can put the player back on it.
    curBlock = block;
    auto* logic = block->GetComponent<CubeLogic>();
    if (logic && logic->nextBlock) {
        Log::Info("cur block not create next block:" + block->name());
        return;
    }
    if (logic && logic->isEnd) return;
    Jump* jump = PlayerJump();
    Vector3 roleCenter = jump ? jump->GetAdjustPos() : block->transform()->position();
    GameObject* next = CreateNextBlock(roleCenter);
    nextBlock = next;
    if (logic) logic->SetNextBlock(next);
    // Comes after CreateNextBlock, because the camera offset depends on the dirEnum chosen there.
    FocusCamera(block);
}

void BlockManager::FocusCamera(GameObject* block) {
    if (!mCamTrans || !block) return;
    Vector3 b = block->transform()->position();
    Vector3 target = Vector3{b.x, 0, b.z} - (dirEnum == DIR::LEFT ? offsetCamLeft : offsetCamForward);
    // Ends a move still under way; otherwise two tweens would pull the camera to different
    // targets.
    Tweens::Kill(mCamTrans);
    Tweens::Move(mCamTrans, target, 1.0f)->SetEase(Ease::OutBack)->SetOwner(this);
}

// The position, the progress display and the draw all use blockCount before it is raised, so the
// increment has to stay after them. AdjustCurBlockPos must come first, as MakeBlock places the
// block at curBlockPos.
GameObject* BlockManager::CreateNextBlock(Vector3 roleCenter) {
    AdjustCurBlockPos(false);
    UpdateProcess();
    GameData* data = GameData::Instance();
    bool isFinal = false;
    int t = data ? data->RandomBlock(blockCount, curRange, isFinal, mode, level, rng) : -1;
    GameObject* block = MakeBlock(t, isFinal, curBlockPos);
    blockCount += 1;
    AdjustBlock(block);
    auto* logic = block->GetComponent<CubeLogic>();
    Vector3 center = logic->CenterPosition() + Vector3{0, 0.02f, 0};
    // Replaces the axis direction with the true one from the player to the block's centre. A
    // player at x = 0.4 facing a block at x = 0, z = 5 gets about (-0.08, 0, 1), which makes up
    // for standing off centre.
    curDir = Flat(block->transform()->position() - roleCenter);
    Ref<GameObject> ref = block;
    Tweens::Move(block->transform(), -beginHeight, 1.0f)
        ->SetRelative()
        ->SetEase(Ease::OutBounce)
        ->SetOwner(this)
        ->OnComplete([this, ref, center] {
            if (GameObject* b = ref.Get()) OnBlockSettled(b, center);
        });
    return block;
}

// `center` is the block's centre from before the drop, still raised by beginHeight. The dot starts
// there and falls, while finalCenter is where it comes to rest.
void BlockManager::OnBlockSettled(GameObject* block, Vector3 center) {
    auto* logic = block->GetComponent<CubeLogic>();
    if (logic) logic->settled = true;
    Jump* jump = PlayerJump();
    JumpScore* score = jump ? jump->jumpScore : nullptr;
    if (GameObject* dot = curdot.Get()) {
        // The dot is shown from a series of 2 on and hidden again as soon as the series is
        // shorter.
        if (!score || score->seriesCount < 2) {
            dot->SetActive(false);
        } else {
            dot->SetActive(true);
            dot->transform()->SetPosition(center);
            Tweens::Kill(dot->transform());
            Tweens::Move(dot->transform(), -beginHeight, 1.0f)->SetRelative()->SetEase(Ease::OutBounce);
        }
    }
    Vector3 finalCenter = center - beginHeight;
    if (level > 1 && !(logic && logic->isEnd)) JumpHooks::NotifyBlockSettled(finalCenter, level, false);
    if (GameObject* role = mRole.Get()) {
        // Turns the player to face the next block: yaw 0 for forward, -90 for left. curDir is a
        // unit vector bent slightly by the player's standing place, so it is compared with 0.5
        // rather than with an exact axis.
        if (curDir.z > 0.5f) Tweens::LocalRotate(role->transform(), {0, 0, 0}, 0.5f);
        else if (curDir.x < -0.5f) Tweens::LocalRotate(role->transform(), {0, -90, 0}, 0.5f);
    }
    // The player touched this block while it was still dropping and stands on it now: that was an arrival.
    if (jump && !jump->inJump && !jump->fallen && jump->EqualColldierObj(block) && block != curBlock.Get()) {
        if (auto* end = block->GetComponentInChildren<EndCubeTrigger>()) end->Arrive(*jump, block);
        else CubeTrigger::Arrive(*jump, block);
    }
}

void BlockManager::AdjustCurBlockPos(bool needForward) {
    ChangeDir(needForward);
    // On stage 1 the gap is fixed at 5 while blockCount is below 7, which gives a new player an
    // even start. After that it is drawn from distanceRange.
    float d = (blockCount < 7 && level == 1) ? 5.0f : rng.Range(distanceRange.x, distanceRange.y);
    Vector3 p = curBlockPos + curDir * d;
    // curBlockPos still holds the raised height of the previous block. Without this reset each new
    // block would start beginHeight higher than the last.
    p.y = 0;
    curBlockPos = p + beginHeight;
}

// All paths set curDir back to a plain axis, so the aimed direction left by CreateNextBlock or
// Relife does not bend the course. The first step goes forward without a draw.
void BlockManager::ChangeDir(bool needForward) {
    if (isBegin) {
        isBegin = false;
        dirEnum = DIR::FORWARD;
        curDir = dirForward;
        return;
    }
    if (needForward) {
        dirEnum = DIR::FORWARD;
        curDir = dirForward;
        return;
    }
    if (rng.Range(0, 2) == 1) {
        dirEnum = DIR::LEFT;
        curDir = dirLeft;
    } else {
        dirEnum = DIR::FORWARD;
        curDir = dirForward;
    }
}

void BlockManager::AdjustBlock(GameObject* block) {
    l_box.emplace_back(block);
    // Removes the oldest blocks first. maxBoxCount has to be at least 2, or spawning the next
    // block would destroy the one the player stands on. Entries whose block is already gone are
    // dropped from the list all the same.
    while (int(l_box.size()) > maxBoxCount) {
        if (GameObject* old = l_box.front().Get()) GameObject::Destroy(old);
        l_box.erase(l_box.begin());
    }
}

// Moves on to the next stage and saves it at once, so progress survives leaving the scene. The row
// is judged anew before SetCurLevel, which needs the new limitCount.
void BlockManager::UpdateLevel() {
    level += 1;
    blockCount = 0;
    won = true;
    if (GameData* data = GameData::Instance()) data->JudgeDifficulty(0, curRange, mode, level);
    if (ScoreManager* scores = ScoreManager::Instance()) {
        scores->SetCurLevel(level, curRange.limitCount);
        scores->SetProcess(0);
    }
    PlayerData::curLevel = level;
    PlayerData::SaveCurLevel();
    CtavixTrace::RecordEvent("Stage" + std::to_string(level), true);
}

void BlockManager::UpdateProcess() {
    if (ScoreManager* scores = ScoreManager::Instance()) scores->SetProcess(blockCount);
}

void BlockManager::PlayCenterEffect(Vector3 pos) {
    if (GameObject* fx = _centerEffect.Get()) {
        fx->transform()->SetPosition(pos);
        fx->SetActive(true);
        if (auto* ps = fx->GetComponent<ParticleSystem>()) ps->Play();
    }
}

void BlockManager::AddAnotherCenterEffect(Vector3 pos, float waitTime) {
    // The Ref is copied into the callback, so the delayed call does not touch this object. The
    // ring appears where the effect is at that moment; `pos` serves when the effect is gone.
    Ref<GameObject> fxRef = _centerEffect;
    Invoke("AddAnotherCenterEffect", [fxRef, pos] {
        Vector3 at = pos;
        if (GameObject* fx = fxRef.Get()) {
            at = fx->transform()->position();
            if (auto* ps = fx->GetComponent<ParticleSystem>()) ps->Play();
        }
        JumpEffects::Ring(at);
    }, waitTime);
}

void BlockManager::AdjustBestScore() {
    Jump* jump = PlayerJump();
    if (!jump || !jump->jumpScore) return;
    if (jump->jumpScore->score > PlayerData::bestScore) {
        PlayerData::bestScore = jump->jumpScore->score;
        PlayerData::SaveBestScore();
    }
}

// With a revive left the player is offered it; with none the failed panel opens at once.
void BlockManager::OnPlayerFell() {
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::gameOver);
    if (PlayerData::relifeCount <= 0) {
        if (FailedManager* failed = FailedManager::Instance()) failed->EnableHud();
    } else if (RelifeManager* relife = RelifeManager::Instance()) {
        relife->EnableHud();
    }
}

void BlockManager::OnPlayerLanded(int gained, bool onEnd) {
    ++arrivals;
    Jump* jump = PlayerJump();
    Vector3 at = jump ? jump->GetAdjustPos() : Vector3{};
    // A gain of 2 or more is treated as a centre hit and gets the other sound and landing effect.
    // On an end block the unlock sound plays on top of it.
    bool centre = gained >= 2;
    JumpEffects::Landing(at, centre);
    SoundManagerExtension::PlayAudioSound(this, centre ? AudioEnums::SoundId::hitGold : AudioEnums::SoundId::TapOnCraft);
    if (onEnd) SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::unlock);
    Haptics::Vibrate(50);
}

void BlockManager::Relife() {
    Jump* jump = PlayerJump();
    GameObject* cur = curBlock.Get();
    // Leaves before the revive is spent when there is no player or block to return to.
    if (!jump || !cur) return;
    Vector3 center = cur->transform()->position();
    if (auto* logic = cur->GetComponent<CubeLogic>()) {
        center = logic->CenterPosition();
        logic->SetCurBlock(true);
    }
    // Sets the player down 1 above the centre. The block is then registered as the touched one and
    // `fallen` is cleared, so the next jump starts from a normal state.
    jump->PlaceOn(center + Vector3{0, 1, 0});
    jump->StopParticle();
    jump->SetColldierObj(cur);
    jump->fallen = false;
    // The player now stands in the centre rather than where the failed jump began, so the
    // direction to the waiting block is worked out again.
    if (GameObject* next = nextBlock.Get()) curDir = Flat(next->transform()->position() - jump->transform()->position());
    // Spends the one revive of this visit; the next fall goes straight to the failed panel.
    PlayerData::relifeCount = 0;
    PlayerData::SaveRelifeCount();
}

void BlockManager::RelifeAdsComplete() {
    Log::Info("RelifeAdsComplete");
    Relife();
    if (FreezeJump* freeze = FreezeJump::Instance()) freeze->EnableHud();
}

void BlockManager::SkipRelifeAds() {
    Log::Info("SkipRelifeAds");
    // The run is over here, so the best score is stored before the failed panel opens.
    AdjustBestScore();
    if (FailedManager* failed = FailedManager::Instance()) failed->EnableHud();
}

// Easy is also the answer when no next block exists, for instance before the first CreateBlock.
BlockData::Difficulty BlockManager::NextDifficulty() const {
    GameObject* next = nextBlock.Get();
    auto* logic = next ? next->GetComponent<CubeLogic>() : nullptr;
    return logic ? logic->difficulty : BlockData::Difficulty::Easy;
}

}  // namespace meadow
