#pragma once
// BlockData: the course's content, read from data/jump/blocks.json: the block
// catalogue (what each template looks like and how hard it is) and the
// difficulty table (rows of draw rates by block count, or by stage key in the
// limited variant). GameData draws from it; BlockBuilder turns a template into
// a block object.
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace meadow {

class JumpRandom;

// What one block template looks like, in world units (the top face is at `size.y`).
struct BlockTemplate {
    enum class Shape : uint8_t { Box, Round, Hex, Gift, Stack };
    std::string name;
    Shape shape = Shape::Box;
    Vector3 size{3, 1, 3};
    Color top = Color::White();
    Color side = Color::White();
    Color accent = Color::White();
    // Decoration on top: "", "grass", "flowers", "stripes", "dots", "bow", "spikes", "crystal", "flag".
    std::string deco;
};

class BlockData {
public:
    enum class Difficulty { Easy = 0, Normal = 1, Hard = 2, Hell = 3, EndCube = 4, Count = 5 };

    struct SingleBlock {
        Difficulty difficultyFactor = Difficulty::Easy;
        int block = -1;  // index into templates; -1 none
    };

    struct DiffRange {
        struct Span {
            int x = 0, y = 0;
        };
        Span blockCountRange;  // x first, y last
        float easyRate = 1, normalRate = 0, hardRate = 0, hellRate = 0;
        int limitCount = 0;
        DiffRange() = default;
        // A row taken from the table is always a copy of every field.
        DiffRange(const DiffRange& other) = default;
        DiffRange& operator=(const DiffRange& other) = default;
    };

    std::vector<BlockTemplate> templates;
    std::vector<SingleBlock> arr_block;
    std::vector<DiffRange> arrRange;
    std::map<Difficulty, std::vector<SingleBlock>> dic_block;

    // Groups arr_block by difficulty, catalogue order kept.
    void Init();
    // An entry drawn from 0 up to but excluding Count - 1 (a list of one always gives it);
    // -1 when the difficulty has no list.
    int GetRandomBlock(Difficulty diff, JumpRandom& rng) const;
    int GetEndBlock(JumpRandom& rng) const;
    // Copies the row for `blockCount` into `range`: the last row from its y on, else the
    // last row (searching backwards) with x <= n <= y. With no match the last row whose
    // x <= n, else the first row; an empty table gives the built-in all-easy row.
    void GetDiffByRange(int blockCount, DiffRange& range) const;

    const BlockTemplate* Template(int index) const;

    // Reads the JSON text; false with a message naming the field.
    bool LoadJson(const std::string& text, std::string& error, int* minBlock = nullptr, int* maxBlock = nullptr);
    // The problems of the file (empty when sound), each "jump/blocks.json: ...".
    static std::vector<std::string> Check(const std::string& text);
    static constexpr const char* File = "jump/blocks.json";
};

const char* DifficultyName(BlockData::Difficulty d);

}  // namespace meadow
