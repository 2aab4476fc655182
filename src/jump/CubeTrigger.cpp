/*
 * Decides what a jumper's contact with a block means and carries it out. Both triggers find the
 * jumper and the block, then let Classify() sort the contact into a return to the same block, an
 * arrival, or a mere touch. An arrival on an ordinary block extends the course and scores. On the
 * finish it scores, stores the result, starts the celebration and, two seconds later, opens the
 * plot chat or the victory dialog.
 */
#include "jump/CubeTrigger.h"

#include "core/ApplicationManager.h"
#include "jump/BlockManager.h"
#include "jump/ChatManager.h"
#include "jump/CubeLogic.h"
#include "jump/Jump.h"
#include "jump/JumpEffects.h"
#include "jump/JumpScore.h"
#include "jump/VictoryManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collision.h"
#include "platform/render/ParticleSystem.h"

namespace meadow {
namespace {

// The trigger sits on a child of the block, so the parent is the block; a trigger without a parent
// stands for itself.
GameObject* BlockOf(const Component& trigger) {
    Transform* parent = trigger.transform()->parent();
    return parent ? parent->gameObject() : trigger.gameObject();
}

Jump* JumperOf(const Collision& collision) {
    return collision.gameObject ? collision.gameObject->GetComponentInParent<Jump>() : nullptr;
}

void Touch(Jump& jump, GameObject* block) {
    // Only rivals score on a touch. A player's contact that does not count as an arrival is
    // recorded without points.
    if (jump.gameObject()->CompareTag("AIPlayer"))
        if (JumpScore* score = jump.jumpScore) {
            if (score->CalScore(block) > 0) JumpEffects::Landing(jump.GetAdjustPos(), false);
        }
    jump.SetColldierObj(block);
}

}  // namespace

CubeTrigger::Landing CubeTrigger::Classify(Jump& jump, GameObject* block, const CubeLogic* logic) {
    if (!jump.IsPlayer()) return Landing::Touch;
    // Tested before height and settling, so a hop that ends on the same block neither scores again
    // nor creates another block.
    if (jump.EqualColldierObj(block)) return Landing::Again;
    // Settled: its drop has ended (or it stands in place); from above: the feet on its top.
    bool settled = logic && (logic->settled || logic->transform()->position().y <= 0.01f);
    // A margin of 0.25 below the top is allowed: with the top at 0, feet at -0.2 count as from
    // above and at -0.3 as a touch of the side. Without `logic`, `settled` is false, so the result
    // is a touch.
    bool fromAbove = !logic || jump.GetAdjustPos().y >= logic->CenterPosition().y - 0.25f;
    return settled && fromAbove ? Landing::Arrival : Landing::Touch;
}

void CubeTrigger::Arrive(Jump& jump, GameObject* block) {
    auto* logic = block->GetComponent<CubeLogic>();
    if (logic) logic->SetCurBlock(true);
    BlockManager* blocks = BlockManager::Instance();
    if (blocks) blocks->CreateBlock(block);
    // The gain is kept for OnPlayerLanded(), which comes last; a jumper without a jumpScore
    // reports 0.
    int gained = jump.jumpScore ? jump.jumpScore->CalScore(block) : 0;
    jump.LandingTail(block);
    if (blocks) blocks->OnPlayerLanded(gained);
}

void CubeTrigger::OnCollisionEnter(const Collision& collision) {
    Jump* jump = JumperOf(collision);
    if (!jump) return;
    GameObject* block = BlockOf(*this);
    switch (Classify(*jump, block, mCL)) {
        case Landing::Again:
            // The release of the press switched this block's squash off, so it is switched on
            // again for the next press.
            if (mCL) mCL->SetCurBlock(true);
            jump->LandingTail(block);
            break;
        case Landing::Arrival: Arrive(*jump, block); break;
        case Landing::Touch: Touch(*jump, block); break;
    }
}

void EndCubeTrigger::Awake() {
    if (victoryExpObj) victoryExpObj->SetActive(false);
    if (victoryRainObj) victoryRainObj->SetActive(false);
}

void EndCubeTrigger::Arrive(Jump& jump, GameObject* block) {
    Log::Info("CubeTrigger cur cube:" + block->name());
    if (mCL) mCL->SetCurBlock(true);
    // CubeJump::Update() returns early while IsJump is set, so the finish does not squash under a
    // press even though it has just become the current block. No next block is created here
    // either.
    if (ApplicationManager* app = ApplicationManager::Instance()) app->IsJump = true;
    BlockManager* blocks = BlockManager::Instance();
    int gained = jump.jumpScore ? jump.jumpScore->CalScore(block) : 0;
    if (blocks) {
        // Runs after CalScore(), so the landing on the finish is scored before the level is
        // updated and the winnings are stored.
        blocks->UpdateLevel();
        // The finish comes into the middle of the view for the celebration.
        blocks->FocusCamera(block);
    }
    // The winnings are in their keys now, before any dialog.
    if (VictoryManager* victory = VictoryManager::Instance()) victory->StoreWinnings();
    for (GameObject* fx : {victoryExpObj, victoryRainObj})
        if (fx) {
            fx->SetActive(true);
            if (auto* ps = fx->GetComponent<ParticleSystem>()) ps->Play();
        }
    std::string name = gameObject()->name();
    // Leaves two seconds for the effects. The callback holds a copy of the name and looks the
    // managers up when it runs, so it does not depend on pointers taken now.
    Invoke("Victory", [name] {
        Log::Info("OnCollisionEnter tagPlayer complete:" + name);
        Log::Info("show AddPlotChat");
        // A plot chat that is due plays first; the victory follows its last step.
        if (ChatManager* chat = ChatManager::Instance(); chat && chat->PlayPlotChat()) return;
        if (BlockManager* b = BlockManager::Instance()) b->AdjustBestScore();
        if (VictoryManager* victory = VictoryManager::Instance()) victory->EnableHud();
    }, 2.0f);
    jump.LandingTail(block);
    if (blocks) blocks->OnPlayerLanded(gained, true);
}

void EndCubeTrigger::OnCollisionEnter(const Collision& collision) {
    Jump* jump = JumperOf(collision);
    if (!jump) return;
    GameObject* block = BlockOf(*this);
    // The finish uses the same classification as ordinary blocks, so a change to Classify()
    // affects when a stage is won.
    switch (CubeTrigger::Classify(*jump, block, mCL)) {
        case CubeTrigger::Landing::Again:
            if (mCL) mCL->SetCurBlock(true);
            jump->LandingTail(block);
            break;
        case CubeTrigger::Landing::Arrival: Arrive(*jump, block); break;
        case CubeTrigger::Landing::Touch: Touch(*jump, block); break;
    }
}

}  // namespace meadow
