/*
 * Turns the text of the block catalogue into templates and draw-rate rows, and answers the lookups
 * the course makes in them. Loading and checking share one Parse, which gathers problems instead
 * of stopping at the first, so both apply the same rules. LoadJson parses into a fresh BlockData
 * and replaces the current one when no problem was found, then Init builds the lists by difficulty
 * that GetRandomBlock draws from. Draws and lookups therefore need a successful load, or a call of
 * Init after arr_block was filled by hand.
 */
#include "jump/BlockData.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <nlohmann/json.hpp>

#include "jump/JumpRandom.h"
#include "platform/storage/JsonRead.h"

namespace meadow {
namespace {

using json = nlohmann::json;

// The order has to match BlockData::Difficulty, because the position in this table is cast to the
// enum and back.
const char* kDifficultyNames[] = {"Easy", "Normal", "Hard", "Hell", "EndCube"};

// The match is exact, capitals included. On false `out` is left as it was.
bool ParseDifficulty(const std::string& s, BlockData::Difficulty& out) {
    for (int i = 0; i < int(BlockData::Difficulty::Count); ++i)
        if (s == kDifficultyNames[i]) {
            out = BlockData::Difficulty(i);
            return true;
        }
    return false;
}

bool ParseShape(const std::string& s, BlockTemplate::Shape& out) {
    static const std::pair<const char*, BlockTemplate::Shape> shapes[] = {
        {"box", BlockTemplate::Shape::Box},   {"round", BlockTemplate::Shape::Round},
        {"hex", BlockTemplate::Shape::Hex},   {"gift", BlockTemplate::Shape::Gift},
        {"stack", BlockTemplate::Shape::Stack}};
    for (auto& [name, shape] : shapes)
        if (s == name) {
            out = shape;
            return true;
        }
    return false;
}

// Every problem of the document; the parsed data goes to `data` when given.
void Parse(const json& doc, std::vector<std::string>& problems, BlockData* data, int* minBlock, int* maxBlock) {
    auto bad = [&](const std::string& where, const std::string& what) {
        problems.push_back(std::string(BlockData::File) + ": " + where + ": " + what);
    };
    // Members read by kind: a missing one gives `fallback`; one of another kind
    // is a problem that names it (a text of another kind reads as "", which the
    // field's own check then names).
    auto text = [](const json& o, const char* key, const char* fallback) {
        std::string v = fallback;
        if (!JsonRead::OptionalText(o, key, v)) v.clear();
        return v;
    };
    // Gives the fallback for a missing member without a complaint. Values that do not fit an int
    // are reported as well, since the accepted range is that of int.
    auto whole = [&](const json& o, const char* key, int fallback, const std::string& where) {
        int v = fallback;
        if (auto it = o.find(key); it != o.end() && !JsonRead::Whole(*it, INT_MIN, INT_MAX, v))
            bad(where, std::string("\"") + key + "\" must be a whole number");
        return v;
    };
    // A missing rate counts as 0, so a row may name just the rates it uses: {"easy": 1} is
    // complete.
    auto number = [&](const json& o, const char* key, const std::string& where) {
        auto it = o.find(key);
        if (it == o.end()) return 0.0f;
        if (!it->is_number()) {
            bad(where, std::string("\"") + key + "\" must be a number");
            return 0.0f;
        }
        return it->get<float>();
    };
    if (!doc.is_object()) {
        bad("top", "expected an object");
        return;
    }
    int lo = whole(doc, "minBlock", 10, "top"), hi = whole(doc, "maxBlock", 30, "top");
    if (lo < 2 || hi < lo) bad("minBlock/maxBlock", "need 2 <= minBlock <= maxBlock");
    // Both limits are handed out as soon as they are read, before the rest is checked, so a caller
    // should rely on them after LoadJson has returned true.
    if (minBlock) *minBlock = lo;
    if (maxBlock) *maxBlock = hi;

    // Points into `doc`, which saves a copy of the list. Without a usable list the function
    // returns early, because the rate checks further down need the template counts.
    const json* templates = doc.contains("templates") ? &doc["templates"] : nullptr;
    if (!templates || !templates->is_array() || templates->empty()) {
        bad("templates", "a non-empty list is required");
        return;
    }
    // Templates per difficulty, indexed by the enum's value. The checks on the ranges need it, so
    // templates have to be read first.
    int counts[int(BlockData::Difficulty::Count)] = {};
    for (size_t i = 0; i < templates->size(); ++i) {
        const json& t = (*templates)[i];
        // Positions in messages count from 1: the first entry is templates[1].
        std::string where = "templates[" + std::to_string(i + 1) + "]";
        BlockTemplate bt;
        // Starts as Easy. An entry with an unreadable difficulty is then counted as Easy, but its
        // problem is already recorded, so LoadJson will not keep the data.
        BlockData::Difficulty diff{};
        if (!t.is_object()) {
            bad(where, "expected an object");
            continue;
        }
        bt.name = text(t, "name", "");
        if (bt.name.empty()) bad(where, "\"name\" is required");
        if (!ParseDifficulty(text(t, "difficulty", ""), diff))
            bad(where, "\"difficulty\" must be Easy, Normal, Hard, Hell or EndCube");
        if (!ParseShape(text(t, "shape", "box"), bt.shape))
            bad(where, "\"shape\" must be box, round, hex, gift or stack");
        // A missing size becomes a null value, which fails the array test and gets the same
        // message as a malformed one.
        const json& size = t.contains("size") ? t["size"] : json();
        if (!size.is_array() || size.size() != 3 || !size[0].is_number() || !size[1].is_number() ||
            !size[2].is_number()) {
            bad(where, "\"size\" must be [width, height, depth]");
        } else {
            bt.size = {size[0].get<float>(), size[1].get<float>(), size[2].get<float>()};
            if (bt.size.x < 0.8f || bt.size.z < 0.8f || bt.size.x > 8 || bt.size.z > 8)
                bad(where, "\"size\" width and depth must be 0.8..8 (a character must fit, a gap must stay)");
            if (bt.size.y < 0.2f || bt.size.y > 3) bad(where, "\"size\" height must be 0.2..3");
        }
        // Colours are optional; a missing one keeps the template's default of white.
        for (auto [key, color] : {std::pair{"top", &bt.top}, {"side", &bt.side}, {"accent", &bt.accent}})
            if (t.contains(key) && !JsonRead::HexColor(t[key], *color)) bad(where, std::string("\"") + key + "\" must be #rrggbb");
        if (!JsonRead::OptionalText(t, "deco", bt.deco)) bad(where, "\"deco\" must be a text");
        ++counts[int(diff)];
        if (data) {
            // The index is taken before the template is added, so it is the place the template is
            // about to get: the first entry receives 0. Swapping these two lines would shift each
            // index by one.
            data->arr_block.push_back({diff, int(data->templates.size())});
            data->templates.push_back(bt);
        }
    }
    if (counts[int(BlockData::Difficulty::EndCube)] == 0) bad("templates", "at least one EndCube template is required");

    const json* ranges = doc.contains("ranges") ? &doc["ranges"] : nullptr;
    if (!ranges || !ranges->is_array() || ranges->empty()) {
        bad("ranges", "a non-empty list is required");
        return;
    }
    int previousX = -1;
    for (size_t i = 0; i < ranges->size(); ++i) {
        const json& r = (*ranges)[i];
        std::string where = "ranges[" + std::to_string(i + 1) + "]";
        if (!r.is_object()) {
            bad(where, "expected an object");
            continue;
        }
        BlockData::DiffRange row;
        row.blockCountRange.x = whole(r, "from", 0, where);
        row.blockCountRange.y = whole(r, "to", 0, where);
        row.easyRate = number(r, "easy", where);
        row.normalRate = number(r, "normal", where);
        row.hardRate = number(r, "hard", where);
        row.hellRate = number(r, "hell", where);
        if (row.blockCountRange.y < row.blockCountRange.x) bad(where, "\"to\" must not be below \"from\"");
        // Equal "from" values pass. GetDiffByRange relies on this order, as it takes the last row
        // for the highest one.
        if (row.blockCountRange.x < previousX) bad(where, "rows must be ordered by \"from\"");
        previousX = row.blockCountRange.x;
        float rates[] = {row.easyRate, row.normalRate, row.hardRate, row.hellRate};
        float sum = 0;
        // Covers Easy to Hell. EndCube has no rate, and its presence was checked after the
        // template loop.
        for (int d = 0; d < 4; ++d) {
            if (rates[d] < 0 || rates[d] > 1) bad(where, "rates must be 0..1");
            sum += rates[d];
            if (rates[d] > 0 && counts[d] == 0)
                bad(where, std::string("a ") + kDifficultyNames[d] + " rate needs at least one " + kDifficultyNames[d] +
                               " template");
        }
        // Float sums are seldom exact, so a row such as 0.7 + 0.2 + 0.1 needs this tolerance to
        // pass.
        if (std::fabs(sum - 1.0f) > 0.001f) bad(where, "the four rates must add up to 1");
        if (data) data->arrRange.push_back(row);
    }
}

}  // namespace

const char* DifficultyName(BlockData::Difficulty d) {
    int i = int(d);
    return i >= 0 && i < int(BlockData::Difficulty::Count) ? kDifficultyNames[i] : "?";
}

// Clears first, so calling it again rebuilds the lists instead of doubling them.
void BlockData::Init() {
    dic_block.clear();
    for (const SingleBlock& b : arr_block) dic_block[b.difficultyFactor].push_back(b);
}

int BlockData::GetRandomBlock(Difficulty diff, JumpRandom& rng) const {
    auto it = dic_block.find(diff);
    // No list and an empty list both give -1, which Template answers with nullptr.
    if (it == dic_block.end() || it->second.empty()) return -1;
    const auto& list = it->second;
    int index = rng.Range(0, int(list.size()) - 1);
    return list[size_t(index)].block;
}

int BlockData::GetEndBlock(JumpRandom& rng) const { return GetRandomBlock(Difficulty::EndCube, rng); }

// With rows 0-9, 10-19 and 30-39, the key 45 gives the last row because it is past 39, 12 gives
// the second by a direct match, 25 lies in the hole and also gives the second, and -1 gives the
// first. Where rows overlap the later one wins, as both searches run backwards.
void BlockData::GetDiffByRange(int n, DiffRange& range) const {
    if (arrRange.empty()) {
        range = DiffRange();
        return;
    }
    const DiffRange& last = arrRange.back();
    if (n >= last.blockCountRange.y) {
        range = last;
        return;
    }
    // The test comes before the decrement, so the body sees size - 1 down to 0 and the unsigned
    // index does not wrap inside the loop.
    for (size_t i = arrRange.size(); i-- > 0;) {
        const DiffRange& row = arrRange[i];
        if (row.blockCountRange.x <= n && n <= row.blockCountRange.y) {
            range = row;
            return;
        }
    }
    // A key in a hole of the table (or below its first row).
    for (size_t i = arrRange.size(); i-- > 0;)
        if (arrRange[i].blockCountRange.x <= n) {
            range = arrRange[i];
            return;
        }
    range = arrRange.front();
}

// The pointer leads into `templates` and is good until that vector changes, for example through
// another LoadJson.
const BlockTemplate* BlockData::Template(int index) const {
    return index >= 0 && index < int(templates.size()) ? &templates[size_t(index)] : nullptr;
}

// A failed load leaves this object's data untouched. `error` receives the first problem alone;
// Check returns the full list.
bool BlockData::LoadJson(const std::string& text, std::string& error, int* minBlock, int* maxBlock) {
    json doc;
    if (!JsonRead::Parse(text, doc)) {
        error = std::string(File) + ": not valid JSON";
        return false;
    }
    std::vector<std::string> problems;
    BlockData loaded;
    Parse(doc, problems, &loaded, minBlock, maxBlock);
    if (!problems.empty()) {
        error = problems.front();
        return false;
    }
    *this = std::move(loaded);
    // Parse does not fill dic_block, so without this call the draws would find no list and give
    // -1.
    Init();
    return true;
}

// Runs the same Parse without a target, so nothing is stored.
std::vector<std::string> BlockData::Check(const std::string& text) {
    std::vector<std::string> problems;
    json doc;
    if (!JsonRead::Parse(text, doc)) return {std::string(File) + ": not valid JSON"};
    Parse(doc, problems, nullptr, nullptr, nullptr);
    return problems;
}

}  // namespace meadow
