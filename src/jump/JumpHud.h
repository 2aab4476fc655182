#pragma once
// JumpHud: the HUD of the jump scene, built under its canvas: the stage
// progress (current stage, bar, next stage, "3/11") at the top, the ranking
// rows below it, the hint to hold and release until the first hop, and the
// revive, victory, failure and wait dialogs with their controls wired.
namespace meadow {

class FailedManager;
class FreezeJump;
class GameObject;
class RelifeManager;
class ScoreManager;
class VictoryManager;

struct JumpHud {
    static void BuildRanking(GameObject* canvas, ScoreManager& scores);
    static void BuildHint(GameObject* canvas);
    static void BuildDialogs(GameObject* canvas, RelifeManager& relife, VictoryManager& victory, FailedManager& failed,
                             FreezeJump& freeze);
};

}  // namespace meadow
