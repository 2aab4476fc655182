#pragma once
// Jump: the jumper on every character of the challenge. On the player's
// character (tagged "Player") it reads the press: while held the character
// squashes, sinks and gathers a charge; on release it hops towards the centre
// of the next block, covering 2 × (2.2 × press² + 1) units (clamped). On a
// rival ("AIPlayer") AIManager drives it through AIPress and AIJump. Landing
// is physics: the hop ends where it was aimed, the body falls from there, and
// the block's landing collider decides (CubeTrigger). The body is kinematic
// while the character charges or hops, dynamic otherwise.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace meadow {

class GameObject;
class JumpScore;
class ParticleSystem;
class Rigidbody;
class Transform;

class Jump : public Component {
public:
    JumpScore* jumpScore = nullptr;
    float touchStartTime = 0;
    float touchTime = 0;
    float targetCompressLength = 0;
    float maxCompressLength = 0.5f;
    float OutElasticFactor = 0.5f;
    float timeScale = 3;
    float rotateAngle = 360;
    float height = 5;
    float timeFactor = 1;
    Vector2 timeFactorClamp{0, 0};
    Vector2 distanceClamp{0, 0};
    float distanceFactor = 1;
    Vector3 offsetY{0, 0, 0};
    float minHeightScale = 0.38f;
    bool inJump = false;
    Vector3 orignalPos;
    Ref<GameObject> ColldierObj;
    ParticleSystem* particle = nullptr;
    Transform* mTrans = nullptr;
    Rigidbody* mRig = nullptr;
    // The model under the root that shows the squash (scaled about the feet).
    Transform* model = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    Vector3 GetAdjustPos() const;
    void SetOrignalPos();
    // The sinking while charging: from the base height down to minHeightScale of it.
    void AdjustPos(float deltaTime);
    void FreezeRig(bool value);
    bool EqualColldierObj(const GameObject* obj) const;
    void SetColldierObj(GameObject* obj) { ColldierObj = obj; }
    void StopParticle();
    // The outline: on for the player, off for rivals.
    void SetGlow(bool on);
    void SetMatInAIState();
    void AIPress(Vector3 endPos);
    void AIJump(Vector3 endPos);

    // The squash amount ("_CompressLengthInY"); negative stretches (spring-back overshoot).
    void SetCompress(float amount);
    float compress() const { return _compress; }

    // A counted landing (the end of a hop onto a block): input comes back.
    void LandingTail(GameObject* block);
    // Put back on top of a block (revive).
    void PlaceOn(Vector3 point);
    bool IsPlayer() const;
    bool IsCharging() const { return _charging; }
    bool IsHopping() const;
    // The horizontal distance a press of `seconds` covers, with this jumper's clamps.
    float DistanceForPress(float seconds) const;

    // Set at the first fall decision of a run, cleared by a revive: one dialog per fall.
    bool fallen = false;

private:
    void BeginPress(float now);
    void Release();

    float _compress = 0;
    bool _charging = false;
    bool _kinematic = false;
    TweenHandle _hop;
};

}  // namespace meadow
