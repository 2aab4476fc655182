/*
 * Reads and writes the level list as text, one JSON object per line, and builds new lists from a
 * seeded random source. Load hands the resource's text to Parse, while Save writes what ToText
 * makes of a list. A level is known only by its position, so both parsing and building keep a slot
 * even for an empty one.
 */
#include "FlipJump/RandomLevelsData.h"

#include <climits>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/storage/JsonRead.h"
#include "platform/storage/Resources.h"

namespace meadow {
namespace {

bool ParseLine(const std::string& line, RandomLevel& out) {
    nlohmann::json j;
    if (!JsonRead::Parse(line, j) || !j.is_object()) return false;
    out.roomsIndexes.clear();
    auto it = j.find("roomsIndexes");
    if (it == j.end() || it->is_null()) return true;  // a missing member keeps the empty list
    if (!it->is_array()) return false;
    for (const auto& v : *it) {
        int n = 0;
        // One bad entry rejects the whole line; entries already added stay in out, and Parse
        // clears them.
        if (!JsonRead::Whole(v, INT_MIN, INT_MAX, n)) return false;
        out.roomsIndexes.push_back(n);
    }
    return true;
}

}  // namespace

std::vector<RandomLevel> RandomLevelsData::Load() {
    std::string text;
    if (!Resources::Exists(ResourcePath) || !Resources::LoadText(ResourcePath, text)) {
        Log::Warning("[RandomLevelsData] no level list; only the hand-made levels can be played");
        return {};
    }
    return Parse(text);
}

std::vector<RandomLevel> RandomLevelsData::Parse(const std::string& text, std::vector<int>* malformed) {
    std::vector<RandomLevel> levels;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // getline leaves the carriage return of a Windows line ending in place.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        RandomLevel level;
        if (!ParseLine(line, level)) {
            Log::Error("[RandomLevelsData] line " + std::to_string(number) + " is not a level; it plays as an empty one");
            if (malformed) malformed->push_back(number);
            level.roomsIndexes.clear();
        }
        // A malformed line is still added as an empty level, or the levels after it would move
        // down by one.
        levels.push_back(std::move(level));
        ++number;
    }
    return levels;
}

// Rooms 3 and 7 give {"roomsIndexes":[3,7]}, the form ParseLine reads.
std::string RandomLevelsData::ToLine(const RandomLevel& level) {
    std::string s = "{\"roomsIndexes\":[";
    for (size_t i = 0; i < level.roomsIndexes.size(); ++i) {
        if (i) s += ',';
        s += std::to_string(level.roomsIndexes[i]);
    }
    return s + "]}";
}

std::string RandomLevelsData::ToText(const std::vector<RandomLevel>& levels) {
    std::string s;
    for (const RandomLevel& l : levels) s += ToLine(l) + "\n";
    return s;
}

bool RandomLevelsData::Save(const std::vector<RandomLevel>& levels, const std::string& path) {
    // Binary mode keeps the line ends as written on each platform; trunc replaces the old content.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        Log::Error("[RandomLevelsData] cannot write " + path);
        return false;
    }
    out << ToText(levels);
    return bool(out);
}

RandomLevelsBuilder::RandomLevelsBuilder(int roomCount, int randomSeed)
    : roomCount(roomCount), randomSeed(randomSeed), _random(std::make_unique<SubtractiveRandom>(randomSeed)) {}

RandomLevelsBuilder::~RandomLevelsBuilder() = default;

void RandomLevelsBuilder::CreateLevel() {
    RandomLevel level;
    // Levels 0 and 1 are empty (an unsigned test: a negative index counts as large).
    if (unsigned(curIndex) > 1u) {
        // The length grows with the index, rounded down and capped at maxBlock: with a factor of
        // 0.5, index 5 gets 2 rooms.
        int length = std::min(maxBlock, int(float(curIndex) * levelFactor));
        std::string line = "index = " + std::to_string(curIndex) + ":";
        for (int i = 0; i < length; ++i) {
            // The levels share one random sequence, so a level's rooms depend on the draws made
            // before it.
            int r = _random->Next(0, roomCount);
            level.roomsIndexes.push_back(r);
            line += std::to_string(r) + ",";
        }
        Log::Info(line);
    }
    _levels.push_back(std::move(level));
    ++curIndex;
    if (curIndex > endIndex) beginCreate = false;
}

std::vector<RandomLevel> RandomLevelsBuilder::CreateAll() {
    beginCreate = true;
    while (beginCreate && curIndex <= endIndex) CreateLevel();
    beginCreate = false;
    return _levels;
}

}  // namespace meadow
