/*
 * Makes the props react to the bottle through trigger and collision callbacks that check for the
 * "Player" tag; ToasterKick sits on the bottle's side and checks for the toaster's tag instead. An
 * entry may start a delayed call or a tween, or store the bottle for the physics step to push.
 * That work outlives the callback, so the OnDisable methods kill tweens and drop the tracked
 * bottle. The moving shelf needs no bottle: it starts when enabled.
 */
#include "FlipJump/RoomProps.h"

#include <algorithm>
#include <cmath>

#include "FlipJump/BottleControl.h"
#include "core/AudioEnums.h"
#include "core/SoundManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/Tweens.h"

namespace meadow {
namespace {

bool IsPlayer(Collider* c) { return c && c->gameObject()->CompareTag("Player"); }

}  // namespace

void RoomToaster::OnTriggerEnter(Collider* other) {
    if (!IsPlayer(other)) return;
    // The call runs popDelay seconds later, when the toaster may already be destroyed; the Ref
    // then yields null and nothing pops.
    Ref<RoomToaster> self(this);
    _pop = Tweens::DelayedCall(popDelay, [self] {
        RoomToaster* t = self.Get();
        if (!t) return;
        for (Rigidbody* toast : {t->firstToast, t->secondToast})
            if (toast) toast->AddForce({0, 5, 0}, ForceMode::Acceleration);
        SoundManagerExtension::PlayAudioSound(t, AudioEnums::SoundId::BoxOpen);
    });
    _pop->SetTarget(this);
}

// Cancels a pop still waiting, then makes the toasts kinematic so that forces no longer move them.
// A negative layer number means the layer is not defined, and the toasts then keep the one they
// have.
void RoomToaster::OnDisable() {
    if (_pop) _pop->Kill();
    int ignore = Layers::NameToLayer("IgnoreCollision");
    for (Rigidbody* toast : {firstToast, secondToast}) {
        if (!toast) continue;
        toast->SetIsKinematic(true);
        if (ignore >= 0) toast->gameObject()->SetLayer(ignore);
    }
}

void ToasterKick::OnTriggerEnter(Collider* other) {
    if (!other || !other->gameObject()->CompareTag("Toaster") || !bottle) return;
    bottle->ResetJumps();
    // Relaunched like a first jump: the air kick is there again.
    bottle->count = 0;
    bottle->Kick();
}

// Falls linearly from 1 at the fan to 0 at maxDistance. With the fan at 0 and a reach of 2, a
// bottle at 0.5 gets 0.75 and one at 3 gets -0.5, out of reach. Left of the fan the value is
// capped at 1, so it never turns negative there. A reach of zero or less counts as out of reach
// everywhere.
double DeskFanBlow::Power(double bottleX, double fanX, double maxDistance) {
    if (maxDistance <= 0) return -1;
    return std::min(1.0, 1.0 - (bottleX - fanX) / maxDistance);
}

void DeskFanBlow::OnEnable() {
    if (windBlowParticles) windBlowParticles->Play();
}

void DeskFanBlow::OnDisable() {
    if (windBlowParticles) windBlowParticles->Stop();
    trackingBottle = nullptr;
    bodyBottle = nullptr;
    _tracked = nullptr;
}

void DeskFanBlow::OnTriggerEnter(Collider* other) {
    if (!other) return;
    Log::Info("Enter tro trigger: " + other->gameObject()->name());
    if (!IsPlayer(other)) return;
    Log::Info("Fan catched player bottle...");
    _tracked = other->gameObject();
    trackingBottle = other->transform();
    bodyBottle = other->gameObject()->GetComponentInParent<Rigidbody>();
}

void DeskFanBlow::FixedUpdate() {
    if (!trackingBottle) return;
    // The Ref notices when the bottle's object is destroyed; the two raw pointers cannot, so they
    // must be dropped before the position is read below.
    if (!_tracked) {
        trackingBottle = nullptr;
        bodyBottle = nullptr;
        return;
    }
    double power = Power(trackingBottle->position().x, (fan ? fan : transform())->position().x, maxDistance);
    // Tracking ends by distance, not by leaving the trigger. Once lost, the bottle is pushed again
    // only after a new trigger entry.
    if (power < 0) {
        Log::Info("Lost tracking bottle for power " + std::to_string(power));
        trackingBottle = nullptr;
        bodyBottle = nullptr;
        _tracked = nullptr;
        return;
    }
    if (bodyBottle) bodyBottle->AddForce({float(blowPower * power), 0, 0}, ForceMode::Acceleration);
}

void SkateboardMover::Awake() {
    if (!thisTransform) thisTransform = transform();
    startPosition = thisTransform->position();
}

void SkateboardMover::OnTriggerEnter(Collider* other) {
    if (!IsPlayer(other) || !thisTransform) return;
    // The flag stays set after the ride ends and is cleared only in OnDisable, so the board runs
    // once per enabling; a later entry just attaches the bottle.
    if (!moving) {
        startTime = Time::time();
        moving = true;
        float endX = destination ? destination->position().x : thisTransform->position().x;
        tweener = Tweens::MoveX(thisTransform, endX, duration);
        SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::Backward);
    }
    // The bottle rides the board (its body, the bottle's root).
    Transform* bottle = other->attachedRigidbody() ? other->attachedRigidbody()->transform() : other->transform();
    bottle->SetParent(thisTransform);
}

void SkateboardMover::OnTriggerExit(Collider* other) {
    if (!IsPlayer(other)) return;
    Transform* bottle = other->attachedRigidbody() ? other->attachedRigidbody()->transform() : other->transform();
    // Detaches the bottle only while this board is still its parent, so a bottle that has since
    // been attached elsewhere keeps its new parent.
    if (bottle->parent() == thisTransform) bottle->SetParent(nullptr);
}

void SkateboardMover::OnDisable() {
    if (tweener) tweener->Kill();
    moving = false;
}

float VerticalMover::LocalYAt(double t, float minY, float maxY, float period) {
    if (period <= 0) return minY;
    double cycles = t / period;
    double whole = std::floor(cycles);
    double u = cycles - whole;
    if (int64_t(whole) % 2 == 1) u = 1.0 - u;
    double eased = 0.5 - 0.5 * std::cos(u * Mathf::PI);  // in-out sine
    return float(minY + (maxY - minY) * eased);
}

void VerticalMover::OnEnable() {
    body = gameObject()->GetComponent<Rigidbody>();
    initLocalPos = transform()->localPosition();
    Transform* parent = transform()->parent();
    initGlobalPos = parent ? parent->position() : Vector3::Zero();
    if (mover) mover->Kill();
    localY = minY;
    // The bias spreads the period both ways: 2 with a bias of 0.5 gives 1.5 to 2.5 seconds. The
    // floor of 0.05 used below keeps the duration positive when the bias exceeds the base time.
    float period = timeAnim + (timeAnimRndBias > 0 ? Random::Range(-timeAnimRndBias, timeAnimRndBias) : 0.0f);
    Ref<VerticalMover> self(this);
    mover = Tweens::To([self] { return self ? self->localY : 0.0f; },
                       [self](float y) {
                           if (VerticalMover* m = self.Get()) {
                               m->localY = y;
                               m->Place();
                           }
                       },
                       maxY, std::max(0.05f, period));
    mover->SetEase(Ease::InOutSine)->SetLoops(-1, LoopType::Yoyo)->SetTarget(this);
    ++_started;
    // Puts the shelf at minY right away instead of leaving it where it was until the tween's first
    // step.
    Place();
}

// The height is added to the parent's position with no x or z offset, so the parent must stand
// where the shelf belongs.
void VerticalMover::Place() {
    Transform* parent = transform()->parent();
    Vector3 at = (parent ? parent->position() : Vector3::Zero()) + Vector3{0, localY, 0};
    if (body)
        body->MovePosition(at);
    else
        transform()->SetPosition(at);
}

void VerticalMover::OnDisable() {
    if (mover) mover->Kill();
}

void RoomMicrowave::OnCollisionEnter(const Collision& collision) {
    if (collision.gameObject && collision.gameObject->CompareTag("Player") && microwaveMesh && microwaveOnMat)
        microwaveMesh->SetSharedMaterial(microwaveOnMat);
}

void RoomMicrowave::OnCollisionExit(const Collision& collision) {
    if (collision.gameObject && collision.gameObject->CompareTag("Player") && microwaveMesh && microwaveOffMat)
        microwaveMesh->SetSharedMaterial(microwaveOffMat);
}

// Switches the light off even if the bottle was still on top and no exit was reported.
void RoomMicrowave::OnDisable() {
    if (microwaveMesh && microwaveOffMat) microwaveMesh->SetSharedMaterial(microwaveOffMat);
}

void RoomObjectResetter::Awake() {
    initialPosition = transform()->localPosition();
    initialRotation = transform()->localRotation();
}

// The pose is kept in local coordinates, so the object returns to its place within the room even
// if the room was moved after Awake.
void RoomObjectResetter::OnDisable() {
    if (resetPosition) transform()->SetLocalPosition(initialPosition);
    if (resetRotation) transform()->SetLocalRotation(initialRotation);
    if (resetRigidbody && thisRigidbody) {
        thisRigidbody->SetVelocity(Vector3::Zero());
    }
}

}  // namespace meadow
