#pragma once
// RandomLevelsData: the level list of the bottle flip, one level a line, each
// line a compact JSON object {"roomsIndexes":[3,0,7]} naming rooms of the
// random catalogue from left to right. RandomLevelsBuilder makes the list
// from a seed with the runtime's subtractive generator, so one seed and one
// catalogue size always give the same file.
#include <memory>
#include <string>
#include <vector>

namespace meadow {

class SubtractiveRandom;

struct RandomLevel {
    std::vector<int> roomsIndexes;
    bool operator==(const RandomLevel&) const = default;
};

class RandomLevelsData {
public:
    // The shipped list's resource path (under the data root).
    static constexpr const char* ResourcePath = "flip/RandomLevels.txt";

    // Reads the shipped list; an absent resource gives an empty list.
    static std::vector<RandomLevel> Load();
    // Reads a list from text. A line that is not a level is logged with its
    // number and read as an empty level, so the levels after it keep their numbers.
    // `malformed` (when given) gets the numbers of those lines.
    static std::vector<RandomLevel> Parse(const std::string& text, std::vector<int>* malformed = nullptr);
    // One line of the list, without the line break.
    static std::string ToLine(const RandomLevel& level);
    // The whole list, a line per level.
    static std::string ToText(const std::vector<RandomLevel>& levels);
    // Writes the list to a file (the level tool); false with a log line when it cannot.
    static bool Save(const std::vector<RandomLevel>& levels, const std::string& path);
};

// Generates levels curIndex ... endIndex, one per CreateLevel() call.
class RandomLevelsBuilder {
public:
    explicit RandomLevelsBuilder(int roomCount, int randomSeed = 1245);
    ~RandomLevelsBuilder();

    int roomCount;       // size of the catalogue the indices are drawn from
    int startIndex = 0;  // carried, not read
    int endIndex = 299;
    int maxBlock = 20;
    float levelFactor = 0.4f;
    int randomSeed;
    int curIndex = 0;
    bool beginCreate = false;

    // Generates level curIndex; clears beginCreate after endIndex.
    void CreateLevel();
    // Every level from curIndex to endIndex.
    std::vector<RandomLevel> CreateAll();
    const std::vector<RandomLevel>& levels() const { return _levels; }

private:
    std::unique_ptr<SubtractiveRandom> _random;
    std::vector<RandomLevel> _levels;
};

}  // namespace meadow
