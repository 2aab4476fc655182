/*
 * Throws a bottle on a tap or key press, turns it by script while it flies and decides when it has
 * landed. Update reads input and calls Kick, which sets the launch velocity and plans the turn;
 * FixedUpdate then applies gravity and the rotation until OnCollisionEnter accepts a contact as a
 * landing. They share isInAir, the jump counter that selects the kick's velocity, and a physics
 * step counter that times contacts against kicks. Spawning and reviving reset this flight state.
 */
#include "FlipJump/BottleControl.h"

#include <algorithm>
#include <cmath>

#include "FlipJump/FlipGameData.h"
#include "FlipJump/FlipRelifePosManager.h"
#include "FlipJump/FlipScreens.h"
#include "FlipJump/GamePlayControl.h"
#include "core/ApplicationManager.h"
#include "core/AudioEnums.h"
#include "core/GameConfig.h"
#include "core/PlayerData.h"
#include "core/SoundManager.h"
#include "platform/audio/Haptics.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace meadow {

void BottleControl::OnSingletonAwake() {
    FlipGameData& record = FlipGameData::Instance();
    // The callback holds a Ref and checks it, so a change reported after this object is gone does
    // nothing.
    Ref<BottleControl> self(this);
    _recordSubscription = record.OnCurrentBottleChanged.Subscribe([self] {
        if (BottleControl* b = self.Get()) b->UpdateModel();
    });
}

void BottleControl::OnSingletonDestroy() {
    FlipGameData::Instance().OnCurrentBottleChanged.Unsubscribe(_recordSubscription);
    // The time scale is global, so slow motion still held at destruction would outlive this
    // object.
    if (_slowMotion) Time::SetTimeScale(1.0f);
}

void BottleControl::Start() {
    UpdateModel();
    std::string key(Global::Key_flipRelifeCount);
    if (PlayerData::Read<int>(key, 1) == 0) PlayerData::Save<int>(key, 1);
    SoundManagerExtension::PlayAudioMusic(this, AudioEnums::MusicId::ChallengeBackground, true, true);
}

// Jump 1 uses the first kick; every other number gets the second. Kick passes jumps + 1 before
// counting, FixedUpdate passes the count already raised.
Vector3 BottleControl::GetVelocity(int jumpNumber) const {
    return jumpNumber == 1 ? firstKickVector * firstKickPower : secondKickVector * secondKickPower;
}

// Gives the tilt about z with its sign flipped, in [0, 360): z = 30 becomes -30, then 330. The
// last check is needed because adding 360 to a tiny negative float can round to exactly 360.
float BottleControl::NormBodyAngle() const {
    Quaternion q = body ? body->rotation() : transform()->rotation();
    float z = q.EulerAngles().z;
    float a = std::fmod(-z, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

void BottleControl::RefreshStatus() {
    // The maximum keeps the distance from shrinking when the bottle moves back.
    currentStatus.travelledDistance = std::max(currentStatus.travelledDistance, transform()->position().x - startX);
    currentStatus.isLanded = !isInAir;
}

void BottleControl::Update() {
    ApplicationManager* app = ApplicationManager::Instance();
    if (app && app->IsJump) return;
    RefreshStatus();
    if (developerKeys) {
        if (Input::GetKeyDown(KeyCode::LeftShift)) {
            Time::SetTimeScale(0.01f);
            _slowMotion = true;
        } else if (Input::GetKeyUp(KeyCode::LeftShift)) {
            Time::SetTimeScale(1.0f);
            _slowMotion = false;
        }
    }
    // Only a playing attempt throws: not behind the end screens.
    GamePlayControl* play = GamePlayControl::Instance();
    if (play && !play->IsPlaying()) return;
    bool tap = Input::GetMouseButtonDown(0) && !Input::IsPointerOverUI();
    if (isInAir) {
        // One extra kick per flight, by tap only; count returns to 0 on landing.
        if (tap && count == 0) {
            Kick();
            count = 1;
        }
    } else if (Input::GetKeyDown(KeyCode::Space) || tap) {
        Kick();
    }
}

void BottleControl::Kick() {
    if (!body) return;
    bool airKick = isInAir;
    body->ResetInertiaTensor();
    Vector3 v = GetVelocity(jumps + 1);
    body->SetVelocity(v);
    body->SetMaxAngularVelocity(torqPower * Mathf::PI / 180.0f);
    jumpTimer = 0;
    // Time for the launch speed to fall to zero under gravity, scaled: v.y = 10, gravity = 20 and
    // a factor of 1.5 give 0.75 s. The whole turn is spread over it.
    jumpHalfTime = std::fabs(v.y / gravity) * overshootTimeKoeff;
    startAngle = NormBodyAngle();
    // finishAngle is the amount to turn, not the target. A tilt of 30 turns 330 and ends at 360; a
    // tilt of 300 leaves only 60, so it becomes 420 and ends at 720. An air kick always gets the
    // additional turn.
    finishAngle = 360.0f - NormBodyAngle();
    if (finishAngle < 90.0f || airKick) finishAngle += 360.0f;
    isInAir = true;
    stabilizeArmed = false;
    currentStatus.isLanded = false;
    jumps += 1;
    lastKickStep = _step;
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::Backward);
    OnKicked.Invoke(airKick ? 2 : 1);
}

void BottleControl::FixedUpdate() {
    // Counted before the body check, so the steps compared in OnCollisionEnter advance even
    // without a body.
    ++_step;
    if (!body) return;
    if (!isInAir) {
        body->AddForce({0, -9.8f, 0}, ForceMode::Acceleration);
        return;
    }
    body->AddForce({0, -gravity, 0}, ForceMode::Acceleration);
    Vector3 v = body->velocity();
    // Limits upward speed to that of the current kick, so a contact cannot throw the bottle
    // higher.
    float cap = GetVelocity(jumps).y;
    if (v.y > cap) {
        Log::Warning("Catched vy as " + std::to_string(v.y));
        v.y = cap;
    }
    body->SetVelocity(v);
    // The scripted turn: from the tilt at the kick round to the next upright position.
    float k = speedKoeff > 1.0f ? speedKoeff : 1.0f;
    // A zero half time counts as a finished turn, which avoids dividing by zero.
    float t = jumpHalfTime > 0 ? std::clamp(jumpTimer / jumpHalfTime, 0.0f, 1.0f) : 1.0f;
    // With k = 2, a quarter of the time gives 0.25^(1/2) = half the turn, so it starts fast and
    // slows down; k = 1 is linear.
    float a = finishAngle * std::pow(t, 1.0f / k);
    // Advanced after use, so the first step holds the starting tilt; stopping at jumpHalfTime then
    // holds the bottle upright.
    jumpTimer = std::min(jumpTimer + Time::fixedDeltaTime(), jumpHalfTime);
    body->MoveRotation(Quaternion::Euler(0, 0, -(startAngle + a)));
}

void BottleControl::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other) return;
    int ground = Layers::NameToLayer("Ground");
    if (ground >= 0 && other->layer() == ground) Haptics::Pulse(HapticPulse::Heavy);
    // Contacts in the first steps after a kick come from the surface being left and must not end
    // the jump. The ground pulse above still fires for them.
    if (_step - lastKickStep < LandingGraceSteps) return;
    if (collision.contacts.empty()) return;
    Vector3 n = collision.contacts[0].normal;
    float angle = std::atan2(n.y, n.x) * 180.0f / Mathf::PI;
    // Only surfaces facing mostly upwards count: a flat top gives 90, walls 0 or 180, an underside
    // -90. A second contact in the same step is dropped, so one landing is not counted twice.
    if (!(angle > 15.0f && angle < 165.0f) || lastCollideStep == _step) return;

    Haptics::Pulse(HapticPulse::Medium);
    if (body) {
        Vector3 v = body->velocity();
        v.x = 0;
        body->SetVelocity(v);
        body->ResetInertiaTensor();
        body->SetInertiaTensorRotation(Quaternion::Identity());
        body->SetAngularVelocity(Vector3::Zero());
    }
    // The state is settled before OnLanded runs, so its listeners already see a landed bottle with
    // its jumps reset.
    isInAir = false;
    jumps = 0;
    currentStatus.isLanded = true;
    ++_totalLanded;
    lastCollideStep = _step;
    count = 0;
    // The floor is recognised by "Floor" anywhere in the object's name, case included, so renaming
    // scene objects changes what counts as a floor landing.
    bool floor = other->name().find("Floor") != std::string::npos;
    SoundManagerExtension::PlayAudioSound(this, floor ? AudioEnums::SoundId::hitCar : AudioEnums::SoundId::TapOnCraft);
    OnLanded.Invoke(floor);
    if (floor) {
        if (GamePlayControl* play = GamePlayControl::Instance())
            play->OnFloorLanding();
    }
}

void BottleControl::SpawnAtPosition(Vector3 worldPos) {
    // Set first because reviving recomputes the distance from startX. A revive alone keeps it:
    // spawned at 5 and revived at 12, the distance is 7.
    startX = worldPos.x;
    ReviveAtPosition(worldPos);
}

void BottleControl::ReviveAtPosition(Vector3 worldPos) {
    transform()->SetParent(nullptr);
    // worldPos is where the base stands, so the centre is raised by half the scaled box height:
    // size 2 at scale 0.5 gives 0.5.
    float half = box ? box->size().y * transform()->lossyScale().y * 0.5f : 0.5f;
    Vector3 p = worldPos + Vector3{0, half, 0};
    if (body) {
        body->SetVelocity(Vector3::Zero());
        body->SetAngularVelocity(Vector3::Zero());
        body->ResetInertiaTensor();
        body->SetPosition(p);
        body->SetRotation(Quaternion::Identity());
    }
    // Written to the transform as well as the body, since RefreshStatus below reads the transform.
    transform()->SetPositionAndRotation(p, Quaternion::Identity());
    _totalLanded = 0;
    jumps = 0;
    count = 0;
    isInAir = false;
    jumpTimer = 0;
    currentStatus.travelledDistance = 0;
    RefreshStatus();
}

void BottleControl::RelifeBegin() {
    if (FlipRelifeDialog* dialog = FlipRelifeDialog::Instance()) dialog->EnableHud();
}

void BottleControl::UpdateModel() {
    if (!bottlesSettings || bottlesSettings->bottleList.empty() || !modelRoot) return;
    // LastLevelUnlocked counts from 1, the bottle list from 0. Without a prefab the method returns
    // before the old model is removed, so the bottle keeps its look.
    const BottleData& data = bottlesSettings->GetBottleData(PlayerData::LastLevelUnlocked - 1);
    if (!data.bottlePrefab) return;
    // Iterates over a copy, so destroying children cannot disturb the loop.
    std::vector<Transform*> old = modelRoot->children();
    for (Transform* c : old) GameObject::Destroy(c->gameObject());
    data.bottlePrefab(modelRoot->gameObject());
}

void BottleControl::Died() {
    Log::Info("Bottle died");
    // Listeners are told even without a body, and before the velocities are replaced, so a
    // velocity they set here is overwritten.
    OnBottleCrashed.Invoke();
    if (!body) return;
    body->SetVelocity(Vector3::Zero());
    body->SetAngularVelocity({Random::Range(-150.0f, 150.0f), Random::Range(-150.0f, 150.0f), Random::Range(-150.0f, 150.0f)});
}

}  // namespace meadow
