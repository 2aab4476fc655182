#pragma once
// GameData: the scene's holder of the block catalogue and the two stage-length
// bounds, and the draws of the course: which difficulty row is in force and
// which template comes next. The course variant and stage come from the
// BlockManager that asks.
#include "jump/BlockData.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class JumpRandom;

// The course variant, stored under "JumpMode" (0 endless, 1 stages).
enum class InstanceMode { Infinite = 0, Limited = 1 };

class GameData : public Singleton<GameData> {
public:
    BlockData blockData;
    int minBlock = 10;
    int maxBlock = 30;

    // The catalogue groups its entries (done when the component wakes).
    void OnSingletonAwake() override;

    // The difficulty row for a block count (endless) or for the stage (stages); it also
    // sets the stage length. Returns Easy (kept for callers that ignore it).
    BlockData::Difficulty JudgeDifficulty(int blockCount, BlockData::DiffRange& range, InstanceMode mode,
                                          int level) const;
    // The template of the next block and whether it is the stage's end block. Never
    // none while the catalogue holds any template: a roll beyond the row's rates takes
    // the hardest difficulty the row draws, a difficulty without templates the nearest
    // one that has some, and a stage without end blocks ends on an ordinary block.
    int RandomBlock(int blockCount, BlockData::DiffRange& range, bool& isFinale, InstanceMode mode, int level,
                    JumpRandom& rng) const;
    // The difficulty a roll 0..99 draws in a row (the thresholds in single precision,
    // truncated); a roll beyond them gives the hardest difficulty with a rate above 0.
    static BlockData::Difficulty DifficultyOfRoll(const BlockData::DiffRange& range, int roll);
    // The stage length for a stage number.
    int LimitCount(int level) const;
    // The key of the difficulty table for a stage: level + (int)(level * 0.3).
    static int StageKey(int level);

private:
    int Nearest(BlockData::Difficulty diff, JumpRandom& rng) const;
};

}  // namespace meadow
