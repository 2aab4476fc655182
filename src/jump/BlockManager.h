#pragma once
// BlockManager: the course of one visit of the jump challenge. It makes the
// blocks one at a time (the next one when the player arrives on a new block,
// dropping from above into place, at most five alive), chooses the distance
// and direction of each step, moves the camera along, keeps the stage and
// the centre effects, and starts the end of a run (the revive or failure
// decision, the best score, the revive itself).
#include <functional>
#include <vector>

#include "jump/BlockData.h"
#include "jump/GameData.h"
#include "jump/JumpRandom.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class GameObject;
class Jump;
class ParticleSystem;
class Transform;

class BlockManager : public Singleton<BlockManager> {
public:
    enum class DIR { FORWARD = 0, LEFT = 1, RIGHT = 2 };

    bool isBegin = true;
    // The characters, one per merge level: makes the character of `level` (1-based) at the origin.
    std::function<GameObject*(int level)> roleList;
    int roleCount = 30;
    Transform* mCamTrans = nullptr;
    Ref<GameObject> curdot;
    Vector3 curDir{0, 0, 1};
    Vector3 dirForward{0, 0, 1}, dirLeft{-1, 0, 0}, dirRight{1, 0, 0};
    Vector2 distanceRange{3, 7};
    Vector3 beginHeight{0, 5, 0};
    Ref<GameObject> mRole;
    Ref<GameObject> curBlock;
    Ref<GameObject> nextBlock;
    Vector3 curBlockPos{0, 0, 0};
    DIR dirEnum = DIR::FORWARD;
    Vector3 offsetCamForward;
    Vector3 offsetCamLeft{-3.32f, -10.0f, 5.9f};
    float centerLength = 0.3f;
    InstanceMode mode = InstanceMode::Limited;
    BlockData::DiffRange curRange;
    int level = 1;
    int blockCount = 0;
    std::vector<Ref<GameObject>> l_box;
    int maxBoxCount = 5;

    // The course's own draws (seeded from the game's generator when the manager wakes).
    JumpRandom rng;
    // Counted arrivals of this visit and whether the stage was won (for the run's summary).
    int arrivals = 0;
    bool won = false;

    void OnSingletonAwake() override;
    void Start() override;

    void InitBeginBlock();
    // The player arrived on `block`: it becomes current and the next block is made.
    void CreateBlock(GameObject* block);
    GameObject* CreateNextBlock(Vector3 roleCenter);
    void AdjustCurBlockPos(bool needForward);
    void ChangeDir(bool needForward);
    void AdjustBlock(GameObject* block);
    void UpdateLevel();
    void UpdateProcess();

    void PlayCenterEffect(Vector3 pos);
    void AddAnotherCenterEffect(Vector3 pos, float waitTime);

    void AdjustBestScore();
    void Relife();
    void RelifeAdsComplete();
    void SkipRelifeAds();
    void ResetScore() {}

    // The player's jumper, or null before it exists.
    Jump* PlayerJump() const;
    // The fall decision: the revive while one is left, else the failure.
    void OnPlayerFell();
    // Effects and counts of a counted landing.
    void OnPlayerLanded(int gained, bool onEnd = false);
    // A block's drop has ended.
    void OnBlockSettled(GameObject* block, Vector3 center);
    // Moves the camera over `block` in 1 s, as after every step.
    void FocusCamera(GameObject* block);
    // The block the next block drops from: the difficulty drawn for it.
    BlockData::Difficulty NextDifficulty() const;

private:
    GameObject* MakeBlock(int templateIndex, bool isFinal, Vector3 at);
    void CreateRole();

    Ref<GameObject> _centerEffect;
};

}  // namespace meadow
