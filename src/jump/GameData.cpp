/*
 * Chooses the next block of the course in two steps: a roll against the current row's rates gives
 * a difficulty, then a template of that difficulty is drawn. The row lives in the caller's
 * DiffRange, which JudgeDifficulty fills and RandomBlock reads, so the caller must keep it between
 * calls.
 */
#include "jump/GameData.h"

#include <algorithm>

#include "jump/JumpRandom.h"
#include "platform/engine/Log.h"

namespace meadow {

void GameData::OnSingletonAwake() {
    blockData.Init();
}

// The fraction is cut off: stage 7 gives 7 + 2 = 9.
int GameData::StageKey(int level) { return level + int(float(level) * 0.3f); }

int GameData::LimitCount(int level) const {
    // hi is never below lo, as std::clamp requires. With the default bounds stage 5 gives 15
    // blocks and stage 25 is capped at 30.
    int lo = std::max(2, minBlock), hi = std::max(lo, maxBlock);
    // Stage numbers come from the store; keep the sum far from overflowing.
    int64_t n = int64_t(std::clamp(level, 1, 100000)) + lo;
    return int(std::clamp<int64_t>(n, lo, hi));
}

BlockData::Difficulty GameData::JudgeDifficulty(int blockCount, BlockData::DiffRange& range, InstanceMode mode,
                                                int level) const {
    int key = mode == InstanceMode::Infinite ? blockCount : StageKey(std::clamp(level, 1, 100000));
    blockData.GetDiffByRange(key, range);
    range.limitCount = LimitCount(level);
    return BlockData::Difficulty::Easy;
}

BlockData::Difficulty GameData::DifficultyOfRoll(const BlockData::DiffRange& range, int r) {
    float e = range.easyRate, n = range.normalRate, h = range.hardRate, l = range.hellRate;
    // Running totals in percent: rates 0.5, 0.25, 0.25 and 0 give 50, 75, 100 and 100, so a roll
    // of 74 is Normal and 75 is Hard.
    int t1 = int(e * 100.0f);
    int t2 = int((e + n) * 100.0f);
    int t3 = int((e + n + h) * 100.0f);
    int t4 = int((e + n + h + l) * 100.0f);
    if (r < t1) return BlockData::Difficulty::Easy;
    if (r < t2) return BlockData::Difficulty::Normal;
    if (r < t3) return BlockData::Difficulty::Hard;
    if (r < t4) return BlockData::Difficulty::Hell;
    // Rates that add to 1 may sum to a hair below it in single precision.
    if (l > 0) return BlockData::Difficulty::Hell;
    if (h > 0) return BlockData::Difficulty::Hard;
    if (n > 0) return BlockData::Difficulty::Normal;
    return BlockData::Difficulty::Easy;
}

int GameData::Nearest(BlockData::Difficulty diff, JumpRandom& rng) const {
    int block = blockData.GetRandomBlock(diff, rng);
    if (block >= 0) return block;
    // The nearest difficulty that has templates, easier first on a tie, then Easy.
    int d = int(diff);
    // From Normal the order is Easy, Hard, Hell; three steps reach every difficulty from either
    // end.
    for (int step = 1; step < 4; ++step)
        for (int cand : {d - step, d + step})
            if (cand >= 0 && cand < 4)
                if ((block = blockData.GetRandomBlock(BlockData::Difficulty(cand), rng)) >= 0) return block;
    // Index 0 covers a catalogue whose templates no difficulty draw returned; -1 means it is
    // empty.
    return blockData.templates.empty() ? -1 : 0;
}

int GameData::RandomBlock(int blockCount, BlockData::DiffRange& range, bool& isFinale, InstanceMode mode, int level,
                          JumpRandom& rng) const {
    isFinale = false;
    if (mode == InstanceMode::Limited) {
        // With a limit of 12, a count of 11 asks for the end block.
        if (blockCount >= range.limitCount - 1) {
            isFinale = true;
            int end = blockData.GetEndBlock(rng);
            if (end >= 0) return end;
            Log::Warning("[GameData] no end block in the catalogue; the stage ends on an ordinary block");
            return Nearest(BlockData::Difficulty::Easy, rng);
        }
    } else if (blockCount < range.blockCountRange.x || blockCount >= range.blockCountRange.y) {
        blockData.GetDiffByRange(blockCount, range);
        // Set again after the row lookup, as in JudgeDifficulty, so the new row carries this
        // stage's length.
        range.limitCount = LimitCount(level);
    }
    int r = rng.Range(0, 100);
    return Nearest(DifficultyOfRoll(range, r), rng);
}

}  // namespace meadow
