#pragma once
// BottleControl: the thrown bottle. A tap on the ground kicks it up and to the
// right; a second tap in the air gives one air kick with a full extra turn.
// While airborne it falls under its own stronger gravity and a scripted turn
// brings it round to the next upright position; a contact whose normal points
// up (between 15 and 165 degrees) is a landing, which stops it, and a landing
// on an object named "Floor" ends the attempt. Rules run on the fixed step:
// "steps" below are physics steps (0.02 s).
#include <cstdint>
#include <functional>

#include "FlipJump/BottlesSettings.h"
#include "FlipJump/FlipEvent.h"
#include "platform/engine/Math.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class BoxCollider;
class Rigidbody;
class Transform;

class BottleControl : public Singleton<BottleControl> {
public:
    enum class State { Grounded = 0, InAir = 1, Died = 2, Undefined = 3 };
    struct BottleStatus {
        float travelledDistance = 0;
        bool isLanded = true;
    };

    // Settings.
    float firstKickPower = 1.0f;
    Vector3 firstKickVector{2.615f, 11.138f, 0};
    float secondKickPower = 1.0f;
    Vector3 secondKickVector{2.615f, 11.138f, 0};
    float torqPower = -720;  // degrees per second; the spin cap is its magnitude in radians
    int flips = 2;
    float overshootTimeKoeff = 1.6f;
    float gravity = 25.082f;
    float speedKoeff = 1.0f;
    Rigidbody* body = nullptr;
    Transform* modelRoot = nullptr;
    BoxCollider* box = nullptr;
    const BottlesSettings* bottlesSettings = nullptr;
    // The keyboard slow-motion aid (Left Shift): developer builds only.
    bool developerKeys = false;
    // Steps after a kick before a contact may count as a landing.
    static constexpr int LandingGraceSteps = 3;

    // State.
    bool isInAir = false;
    bool stabilizeArmed = false;
    int jumps = 0;
    int count = 0;
    float jumpTimer = 0, jumpHalfTime = 0;
    float startAngle = 0, finishAngle = 0;
    float startX = 0;
    int64_t lastKickStep = -1000, lastCollideStep = -1000;
    BottleStatus currentStatus;
    int TotalLanded() const { return _totalLanded; }
    int64_t steps() const { return _step; }
    FlipEvent<> OnBottleCrashed;
    // Observers: a kick (1 first, 2 air kick), a landing (on a floor or not).
    FlipEvent<int> OnKicked;
    FlipEvent<bool> OnLanded;

    void Kick();
    void ResetJumps() { jumps = 0; }
    bool IsInAir() const { return isInAir; }
    void SetSpeedKoeff(float v) { speedKoeff = v; }
    void SetOvershootKoeff(float v) { overshootTimeKoeff = v; }
    Vector3 GetVelocity(int jumpNumber) const;
    // Tilt in degrees, 0..360, clockwise counting up.
    float NormBodyAngle() const;
    void SpawnAtPosition(Vector3 worldPos);
    void ReviveAtPosition(Vector3 worldPos);
    void RelifeBegin();
    void UpdateModel();
    void Died();

    void OnSingletonAwake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnSingletonDestroy() override;

private:
    void RefreshStatus();
    int _totalLanded = 0;
    int64_t _step = 0;
    int _recordSubscription = 0;
    bool _slowMotion = false;
};

}  // namespace meadow
