/*
 * Links a block to its successor and lets the block under the player give way while a press lasts.
 * CubeLogic switches its CubeJump on through SetCurBlock() when the player stands there; CubeJump
 * then reads the press each frame, squashes the top and springs it back on release. The release
 * also switches the current block off, so a landing has to call SetCurBlock(true) again.
 */
#include "jump/CubeLogic.h"

#include <algorithm>

#include "core/ApplicationManager.h"
#include "jump/AIManager.h"
#include "jump/BlockManager.h"
#include "jump/JumpHooks.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"

namespace meadow {

void CubeLogic::Awake() {
    mTrans = transform();
    if (!mcj) mcj = gameObject()->GetComponent<CubeJump>();
    if (mcj) mcj->SetEnabled(false);
}

void CubeLogic::SetNextBlock(GameObject* next) {
    if (!next || nextBlock) return;
    nextBlock = next;
    Vector3 d = next->transform()->position() - transform()->position();
    d.y = 0;
    // Two blocks at the same x and z have no direction between them, so +z stands in.
    direction = d.SqrMagnitude() > 0 ? d.Normalized() : Vector3{0, 0, 1};
    if (AIManager* ai = AIManager::Instance()) {
        Vector3 center = next->transform()->position();
        if (auto* logic = next->GetComponent<CubeLogic>()) center = logic->CenterPosition();
        BlockManager* blocks = BlockManager::Instance();
        // The successor still hangs at its drop height here, so that height is taken off to aim at
        // where it will rest: a centre at y = 5 with a drop of 5 gives 0.
        ai->BeginAI(3.0f, center - (blocks ? blocks->beginHeight : Vector3{0, 5, 0}));
    }
}

void CubeLogic::SetCurBlock(bool cur) {
    isCurBlock = cur;
    if (mcj) mcj->SetEnabled(cur);
}

Vector3 CubeLogic::CenterPosition() const { return centerTrans ? centerTrans->position() : transform()->position(); }

void CubeJump::SetCompress(float amount) {
    _compress = amount;
    if (!squashTarget) return;
    // 1.5 × amount keeps the top under the sinking character (which sinks by half its
    // base height per second of press while this amount grows by a third).
    float y = std::max(0.38f, 1.0f - 1.5f * amount);
    float xz = 1.0f + std::max(0.0f, amount) * 0.18f;
    squashTarget->SetLocalScale({xz, y, xz});
}

void CubeJump::Update() {
    ApplicationManager* app = ApplicationManager::Instance();
    if ((app && app->IsJump) || JumpHooks::StartOverlayOpen()) return;
    float now = Time::time();
    // A press that was already down when this block became current starts now.
    if (!_pressed && Input::GetMouseButton(0) && !Input::GetMouseButtonUp(0) && !Input::IsPointerOverUI()) {
        touchStartTime = now;
        _pressed = true;
    }
    if (_pressed && Input::GetMouseButton(0)) {
        float t = now - touchStartTime;
        timeFactor = t;
        distanceFactor = 2 * t * t;
        // With timeScale 3, a press of 0.6 s gives 0.2, and from 1.5 s on it stays at the 0.5
        // limit.
        targetCompressLength = std::clamp(t / timeScale, minCompressLength, maxCompressLength);
        // Stops a spring-back still running from the last release, which would otherwise fight the
        // new press over the scale.
        Tweens::Kill(this);
        SetCompress(targetCompressLength);
    } else if (_pressed && Input::GetMouseButtonUp(0)) {
        _pressed = false;
        float start = _compress;
        Tweens::To([start] { return start; }, [this](float v) { SetCompress(v); }, 0.0f, 1.0f)
            ->SetEase(Ease::OutElastic, OutElasticFactor * (timeFactor + 1))
            ->SetTarget(this);
        // A hop in place of the jump's length: when it starts the block stops following the press.
        Tweens::DelayedCall(0, [] {
            if (BlockManager* blocks = BlockManager::Instance())
                if (GameObject* cur = blocks->curBlock.Get())
                    if (auto* logic = cur->GetComponent<CubeLogic>()) logic->SetCurBlock(false);
        })->SetTarget(this);
    } else if (!Input::GetMouseButton(0)) {
        _pressed = false;
    }
}

void BlockInfo::Awake() { mTrans = transform(); }

}  // namespace meadow
