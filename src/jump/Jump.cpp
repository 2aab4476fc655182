/*
 * Turns the length of a press into a hop and keeps the body's physics mode in step with it. For
 * the player, Update runs the press from BeginPress through the charging frames to Release, which
 * starts the hop tweens and sets inJump; input stays shut until LandingTail or PlaceOn clears it.
 * LateUpdate hands the body back to physics once the hop tween ends. Rivals skip the press and go
 * from AIPress to AIJump on a timer. Squash tweens target this component and movement tweens the
 * transform, so each kind can be killed alone.
 */
#include "jump/Jump.h"

#include <algorithm>
#include <cmath>

#include "core/ApplicationManager.h"
#include "jump/BlockManager.h"
#include "jump/CubeLogic.h"
#include "jump/JumpHooks.h"
#include "jump/JumpScore.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tweens.h"

namespace meadow {

void Jump::Awake() {
    mTrans = transform();
    // References that are already set are kept; the lookups fill the gaps.
    if (!jumpScore) jumpScore = gameObject()->GetComponent<JumpScore>();
    if (!mRig) mRig = gameObject()->GetComponentInChildren<Rigidbody>(true);
    if (!model)
        if (Transform* m = transform()->Find("Model")) model = m;
    if (particle) particle->Stop(true);
    if (IsPlayer()) SetGlow(true);
}

void Jump::Start() {}

bool Jump::IsPlayer() const { return gameObject()->CompareTag("Player"); }

bool Jump::IsHopping() const { return _hop && _hop->IsActive(); }

void Jump::SetGlow(bool on) {
    std::vector<Renderer*> renderers;
    gameObject()->GetComponentsInChildren<Renderer>(renderers, true);
    for (Renderer* r : renderers) {
        // A particle system counts as a renderer here; it is passed over so that the effect gets
        // no outline.
        if (dynamic_cast<ParticleSystem*>(r)) continue;
        Material* m = r->material();
        if (m->shader != ShaderKind::Lit && m->shader != ShaderKind::VertexLit) continue;
        if (on) {
            m->EnableKeyword("_GLOWSET_OPEN");
            m->DisableKeyword("_GLOWSET_CLOSE");
            m->SetColor("_GlowColor", Color(1.0f, 0.98f, 0.85f, 1));
            m->SetFloat("_OutlineWidth", 0.045f);
        } else {
            m->DisableKeyword("_GLOWSET_OPEN");
            m->EnableKeyword("_GLOWSET_CLOSE");
        }
    }
}

void Jump::SetMatInAIState() {
    if (gameObject()->CompareTag("AIPlayer")) SetGlow(false);
}

// Takes off the offset that placement adds, giving the point where the character stands.
Vector3 Jump::GetAdjustPos() const { return transform()->position() - offsetY; }

// Keeps the previous position when there is no current block or it has no CubeLogic.
void Jump::SetOrignalPos() {
    if (BlockManager* blocks = BlockManager::Instance())
        if (GameObject* cur = blocks->curBlock.Get())
            if (auto* logic = cur->GetComponent<CubeLogic>()) orignalPos = logic->CenterPosition();
}

void Jump::AdjustPos(float t) {
    float a = offsetY.y + orignalPos.y;
    // With a base height of 1 the character is at 0.5 after one second and stops at 0.38 from 1.24
    // seconds on. The swap keeps the clamp valid when the base height is negative.
    float lo = a * minHeightScale, hi = a;
    if (lo > hi) std::swap(lo, hi);
    Vector3 p = transform()->position();
    p.y = std::clamp(a - 0.5f * a * t, lo, hi);
    transform()->SetPosition(p);
}

void Jump::FreezeRig(bool value) {
    if (mRig) mRig->SetFreezeRotation(value);
}

bool Jump::EqualColldierObj(const GameObject* obj) const {
    GameObject* mine = ColldierObj.Get();
    // An unset block equals nothing, not even a null argument.
    return mine && mine == obj;
}

void Jump::StopParticle() {
    if (particle) particle->Stop();
}

void Jump::SetCompress(float amount) {
    // Stored even without a model, since the spring-back starts from this value. An amount of 0.5
    // gives a height of 0.65 and a width of 1.175; the clamps keep a strong overshoot from
    // distorting the model further.
    _compress = amount;
    if (!model) return;
    float y = std::clamp(1.0f - 0.7f * amount, 0.45f, 1.6f);
    float xz = std::clamp(1.0f + 0.35f * amount, 0.8f, 1.3f);
    model->SetLocalScale({xz, y, xz});
}

float Jump::DistanceForPress(float seconds) const {
    // Must agree with Release, which computes the same distance. Half a second gives 0.55, so 3.1
    // units, if the clamp allows it; with the default clamp of 0 to 0 every press covers 2 units.
    float d = std::clamp(2.2f * seconds * seconds, distanceClamp.x, distanceClamp.y);
    return 2.0f * (d + 1.0f);
}

void Jump::Update() {
    BlockManager* blocks = BlockManager::Instance();
    if (!blocks) return;
    if (ApplicationManager* app = ApplicationManager::Instance(); app && app->IsJump) return;
    if (!IsPlayer() || JumpHooks::StartOverlayOpen()) return;

    // Fall check: one decision per fall (a revive clears it).
    if (transform()->position().y < -1.0f) {
        // The flag lets the fall be reported once, while the return below keeps input shut for as
        // long as the character is down.
        if (!fallen) {
            fallen = true;
            _charging = false;
            blocks->OnPlayerFell();
        }
        return;
    }
    if (inJump || blocks->isBegin) {
        _charging = false;
        return;
    }
    float now = Time::time();
    // The frame of the release does not count as held, so it cannot start a new press.
    bool down = Input::GetMouseButton(0) && !Input::GetMouseButtonUp(0);
    if (!_charging) {
        // A press that began over the HUD is the HUD's; one held from before the landing starts now.
        if (down && !Input::IsPointerOverUI()) BeginPress(now);
        if (!_charging) return;
        // A start time of zero reads as no press, so one begun at time zero is dropped and tried
        // again on the next frame.
        if (touchStartTime <= 0) {
            _charging = false;
            return;
        }
    }
    // The second test also ends the press when the button is no longer held but no release was
    // seen.
    if (Input::GetMouseButtonUp(0) || !Input::GetMouseButton(0)) {
        Release();
        return;
    }
    touchTime = now - touchStartTime;
    timeFactor = std::clamp(touchTime, timeFactorClamp.x, timeFactorClamp.y);
    distanceFactor = std::clamp(2.2f * touchTime * touchTime, distanceClamp.x, distanceClamp.y);
    // With the default scale of 3 the full squash of 0.5 is reached after 1.5 seconds.
    targetCompressLength = std::clamp(touchTime / timeScale, 0.0f, maxCompressLength);
    // The spring-back of the last landing may still be running and would overwrite the squash set
    // next.
    Tweens::Kill(this);
    SetCompress(targetCompressLength);
    AdjustPos(touchTime);
    FreezeRig(true);
    if (particle && !particle->isPlaying()) particle->Play();
}

void Jump::BeginPress(float now) {
    touchStartTime = now;
    touchTime = 0;
    _charging = true;
    SetOrignalPos();
    if (mRig) {
        mRig->SetVelocity(Vector3::Zero());
        mRig->SetAngularVelocity(Vector3::Zero());
    }
}

void Jump::Release() {
    _charging = false;
    BlockManager* blocks = BlockManager::Instance();
    GameObject* next = blocks ? blocks->nextBlock.Get() : nullptr;
    if (!next) return;
    // Measured again here, so the time since the last charging frame counts towards the distance.
    touchTime = Time::time() - touchStartTime;
    timeFactor = std::clamp(touchTime, timeFactorClamp.x, timeFactorClamp.y);
    distanceFactor = std::clamp(2.2f * touchTime * touchTime, distanceClamp.x, distanceClamp.y);
    inJump = true;
    StopParticle();
    // Copied before the tween starts, because the tween writes _compress as it runs.
    float start = _compress;
    Tweens::Kill(this);
    Tweens::To([start] { return start; }, [this](float v) { SetCompress(v); }, 0.0f, 1.0f)
        ->SetEase(Ease::OutElastic, OutElasticFactor * (timeFactor + 1))
        ->SetTarget(this);

    Vector3 center = next->transform()->position();
    if (auto* logic = next->GetComponent<CubeLogic>()) center = logic->CenterPosition();
    Vector3 from = transform()->position();
    Vector3 dir = center - from;
    dir.y = 0;
    // Standing right over the centre leaves no direction to normalise, so the course's current
    // direction is used.
    dir = dir.SqrMagnitude() > 1e-8f ? dir.Normalized() : blocks->curDir;
    // The hop covers the charged distance along the line to the centre and may fall short or
    // overshoot; just the height is taken from the next block.
    Vector3 target = Vector3{from.x, center.y + offsetY.y, from.z} + dir * (2.0f * (distanceFactor + 1.0f));
    // With the default factor of 0.5, a time factor of 0.5 gives a hop of 0.75 seconds.
    float duration = OutElasticFactor * (timeFactor + 1.0f);
    float apex = height * (0.25f * distanceFactor + 1.0f);
    // Set at once, not left to LateUpdate, so physics cannot pull on the body while the tween
    // moves it.
    _kinematic = true;
    if (mRig) mRig->SetIsKinematic(true);
    _hop = Tweens::Jump(transform(), target, apex, 1, duration)->SetEase(Ease::InOutQuint)->SetOwner(this);
    Vector3 axis = blocks->dirEnum == BlockManager::DIR::LEFT ? Vector3{0, 0, 1} : Vector3{1, 0, 0};
    Tweens::RotateAdd(transform(), axis, rotateAngle, duration, Space::World)->SetEase(Ease::OutCirc)->SetOwner(this);
}

void Jump::LateUpdate() {
    // Kinematic while the press or the hop moves the body; physics everywhere else.
    bool wantKinematic = _charging || IsHopping();
    // Writes to the body on a change of mode alone, so velocities are not cleared on every frame.
    if (wantKinematic == _kinematic || !mRig) return;
    _kinematic = wantKinematic;
    mRig->SetIsKinematic(wantKinematic);
    if (!wantKinematic) {
        // Old speed is dropped so that the body falls straight down from where the hop ended.
        mRig->SetVelocity(Vector3::Zero());
        mRig->SetAngularVelocity(Vector3::Zero());
    }
}

void Jump::LandingTail(GameObject* block) {
    inJump = false;
    SetOrignalPos();
    FreezeRig(false);
    ColldierObj = block;
}

void Jump::PlaceOn(Vector3 point) {
    // Movement and squash tweens must stop before the position is set, or a running hop would
    // carry the character away again. The fallen flag is left to the caller.
    Tweens::Kill(transform());
    Tweens::Kill(this);
    _hop.reset();
    _charging = false;
    inJump = false;
    SetCompress(0);
    transform()->SetPosition(point + offsetY);
    transform()->SetLocalRotation(Quaternion::Identity());
    if (mRig) {
        mRig->SetIsKinematic(false);
        mRig->SetVelocity(Vector3::Zero());
        mRig->SetAngularVelocity(Vector3::Zero());
    }
    _kinematic = false;
    StopParticle();
}

void Jump::AIPress(Vector3 endPos) {
    Vector3 d = endPos - transform()->position();
    d = d.SqrMagnitude() > 1e-8f ? d.Normalized() : Vector3{0, 0, 1};
    // Rivals turn to face +z or -x; another heading keeps the present rotation.
    if (d.z > 0.5f) Tweens::LocalRotate(transform(), {0, 0, 0}, 0.5f)->SetOwner(this);
    else if (d.x < -0.5f) Tweens::LocalRotate(transform(), {0, -90, 0}, 0.5f)->SetOwner(this);
    float start = _compress;
    Tweens::To([start] { return start; }, [this](float v) { SetCompress(v); }, maxCompressLength, 2.0f)
        ->SetEase(Ease::Linear)
        ->SetTarget(this);
    // The delay equals the two seconds of the squash, so the rival leaves at full compression.
    Invoke("AIJump", [this, endPos] {
        float from = _compress;
        Tweens::Kill(this);
        Tweens::To([from] { return from; }, [this](float v) { SetCompress(v); }, 0.0f, 1.0f)
            ->SetEase(Ease::OutElastic, OutElasticFactor * (timeFactor + 1))
            ->SetTarget(this);
        AIJump(endPos);
    }, 2.0f);
}

void Jump::AIJump(Vector3 endPos) {
    float duration = OutElasticFactor * (timeFactor + 1.0f);
    _kinematic = true;
    if (mRig) mRig->SetIsKinematic(true);
    // Unlike the player's hop, this one ends exactly on the given point, and its length comes from
    // timeFactor, not from a press.
    _hop = Tweens::Jump(transform(), endPos + offsetY, height, 1, duration)->SetEase(Ease::InOutQuint)->SetOwner(this);
    GameObject* last = ColldierObj.Get();
    auto* logic = last ? last->GetComponent<CubeLogic>() : nullptr;
    // The spin axis comes from the block last landed on; without its CubeLogic the rival hops
    // without a spin.
    if (!logic) return;
    Vector3 axis;
    if (Vector3::Dot(logic->direction, {0, 0, 1}) > 0) axis = {1, 0, 0};
    else if (Vector3::Dot(logic->direction, {-1, 0, 0}) > 0) axis = {0, 0, 1};
    else return;
    Tweens::RotateAdd(transform(), axis, rotateAngle, duration, Space::World)->SetEase(Ease::OutCirc)->SetOwner(this);
}

}  // namespace meadow
