#pragma once
// The components of a block of the course. CubeLogic is at the root of every
// block: the centre of its top face (the landing target and the reference of
// scoring), its successor, the direction towards it, and whether its drop has
// ended. CubeJump squashes the block under the character while the player
// charges. BlockInfo is a marker of the template's kind.
#include "jump/BlockData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace meadow {

class CubeJump;
class GameObject;
class Transform;

class CubeLogic : public Component {
public:
    Transform* mTrans = nullptr;
    Transform* centerTrans = nullptr;
    CubeJump* mcj = nullptr;
    bool isCurBlock = false;
    Ref<GameObject> nextBlock;
    Vector3 direction{0, 0, 1};
    // Set when the drop into place has ended; only a settled block takes an arrival.
    bool settled = false;
    bool isEnd = false;
    BlockData::Difficulty difficulty = BlockData::Difficulty::Easy;

    void Awake() override;
    // The successor, set once: the direction towards it, and the rivals' turn towards its final centre.
    void SetNextBlock(GameObject* next);
    // The player stands on it: its squash follows the press.
    void SetCurBlock(bool cur);
    Vector3 CenterPosition() const;
};

class CubeJump : public Component {
public:
    // The part that squashes (the block's top); scaled about its own origin.
    Transform* squashTarget = nullptr;
    float touchStartTime = 0, touchTime = 0, timeFactor = 1;
    float targetCompressLength = 0;
    float minCompressLength = 0, maxCompressLength = 0.5f;
    float OutElasticFactor = 0.5f, timeScale = 3;
    float distanceFactor = 1;

    void Update() override;
    // The squash amount ("_CompressLengthInZ"): the top sinks as the character does,
    // and a negative amount (the spring-back overshoot) stretches it.
    void SetCompress(float amount);
    float compress() const { return _compress; }

private:
    float _compress = 0;
    bool _pressed = false;
};

class BlockInfo : public Component {
public:
    enum class BlockCate { Easy = 0, Normal = 1, Hard = 2, Hell = 3 };
    Transform* mTrans = nullptr;
    Transform* mCenter = nullptr;
    BlockCate mCate = BlockCate::Easy;
    void Awake() override;
};

}  // namespace meadow
