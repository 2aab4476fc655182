#pragma once
// AIManager: the two rivals. They are made beside the first block's drop
// point (AI1 after 0.6 s, AI2 after 1.0 s) from random character templates;
// each time the player reaches a new block, each rival is given one turn
// towards the new block: a 2 s press and a hop to its centre, missing it by
// up to 14/15 of a unit along each axis half of the time.
#include <functional>

#include "jump/JumpRandom.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class GameObject;
class Jump;
class JumpScore;

class AIManager : public Singleton<AIManager> {
public:
    enum class AIIndex { AI1 = 0, AI2 = 1, AIPrincess = 2 };

    Ref<GameObject> mAI1, mAI2, mPrincess;
    Ref<Jump> AI1_Jump, AI2_Jump;
    Ref<JumpScore> AI1_Score, AI2_Score;
    // The rivals' own draws.
    JumpRandom rng;

    void OnSingletonAwake() override;
    void Start() override;
    void CreateAI();
    void CreatePrincess();
    void InitRole(Vector3 beginRolePos, AIIndex index, float waitTime, bool isPrincess);
    // One turn of both rivals towards a block centre.
    void BeginAI(float waitTime, Vector3 nextBlockCenter);
    void CalJumpPos(Vector3 nextBlockCenter, AIIndex index);
    void ResetScore();

private:
    Vector3 SpawnOffset();
};

}  // namespace meadow
