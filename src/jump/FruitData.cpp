/*
 * Reads the bonus fruit table from JSON, checks it and draws boosts from it by weight. LoadJson
 * and Check share one parser, which gathers problems as it goes instead of stopping at the first
 * bad field. Buffs name their fruit in the file but keep an index into the parsed kinds, so the
 * fruits have to be read before the buffs. DrawBuff picks a buff and KindOf turns its index back
 * into a fruit.
 */
#include "jump/FruitData.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "jump/JumpRandom.h"
#include "platform/storage/JsonRead.h"

namespace meadow {
namespace {

using json = nlohmann::json;

// Every problem of the document; the parsed data goes to `data` when given.
void Parse(const json& doc, std::vector<std::string>& problems, FruitData* data) {
    auto bad = [&](const std::string& where, const std::string& what) {
        problems.push_back(std::string(FruitData::File) + ": " + where + ": " + what);
    };
    if (!doc.is_object()) {
        bad("top", "expected an object");
        return;
    }
    // Members read by kind: a text of another kind reads as "", which the field's own check names.
    auto text = [](const json& o, const char* key, const char* fallback) {
        std::string v = fallback;
        if (!JsonRead::OptionalText(o, key, v)) v.clear();
        return v;
    };
    // A number in [lo, hi] (`fallback` when missing); false for another kind or one outside.
    auto number = [](const json& o, const char* key, double fallback, double lo, double hi, float& out) {
        auto it = o.find(key);
        // A value that is not a number becomes lo - 1, which the range test below then refuses.
        // That test is written as a negation so that NaN fails as well.
        double v = it == o.end() ? fallback : it->is_number() ? it->get<double>() : lo - 1;
        if (!(v >= lo && v <= hi)) return false;
        out = float(v);
        return true;
    };
    FruitData out;
    // A missing chance is no problem and keeps the default of FruitData.
    if (auto it = doc.find("chance"); it != doc.end() && !JsonRead::Whole(*it, 0, 100, out.chance))
        bad("chance", "must be a whole percent 0..100");
    if (!number(doc, "reach", 14.0 / 15.0, 0, 1.5, out.reach)) bad("reach", "must be 0..1.5 world units");

    const json* kinds = doc.contains("fruits") ? &doc["fruits"] : nullptr;
    if (!kinds || !kinds->is_array() || kinds->empty()) {
        bad("fruits", "a non-empty list is required");
        // Without fruits no buff could be matched to a name, so parsing ends here and data is not
        // written.
        return;
    }
    for (size_t i = 0; i < kinds->size(); ++i) {
        const json& k = (*kinds)[i];
        // List positions in messages count from 1, so the first entry is reported as fruits[1].
        std::string where = "fruits[" + std::to_string(i + 1) + "]";
        FruitData::Kind kind;
        if (!k.is_object()) {
            bad(where, "expected an object");
            continue;
        }
        kind.name = text(k, "name", "");
        if (kind.name.empty()) bad(where, "\"name\" is required");
        kind.shape = text(k, "shape", "apple");
        if (kind.shape != "apple" && kind.shape != "pear" && kind.shape != "berry")
            bad(where, "\"shape\" must be apple, pear or berry");
        if (!k.contains("body") || !JsonRead::HexColor(k["body"], kind.body)) bad(where, "\"body\" must be #rrggbb");
        if (k.contains("leaf") && !JsonRead::HexColor(k["leaf"], kind.leaf)) bad(where, "\"leaf\" must be #rrggbb");
        if (!number(k, "size", 0.5, 0.2, 1.2, kind.size)) bad(where, "\"size\" must be 0.2..1.2 world units");
        // A fruit with a bad field is still added, so buffs that name it do not raise a second,
        // misleading problem. Entries that are not objects were skipped above, so an index in
        // out.kinds can be lower than the position in the file.
        out.kinds.push_back(kind);
    }

    const json* buffs = doc.contains("buffs") ? &doc["buffs"] : nullptr;
    if (!buffs || !buffs->is_array()) {
        bad("buffs", "a list is required (an empty one drops no fruit)");
        return;
    }
    for (size_t i = 0; i < buffs->size(); ++i) {
        const json& b = (*buffs)[i];
        std::string where = "buffs[" + std::to_string(i + 1) + "]";
        FruitData::Buff buff;
        if (!b.is_object()) {
            bad(where, "expected an object");
            continue;
        }
        std::string ability = text(b, "ability", "");
        if (!EquipmentEnums::TryParse(ability, buff.ability) ||
            (buff.ability != EquipmentEnums::AbilityId::IncreaseEarnCoins &&
             buff.ability != EquipmentEnums::AbilityId::DiscountBuy))
            bad(where, "\"ability\" must be IncreaseEarnCoins or DiscountBuy");
        if (!b.contains("weight") || !JsonRead::Whole(b["weight"], 0, 1000000, buff.weight))
            bad(where, "\"weight\" must be a whole number 0..1000000");
        std::string fruit = text(b, "fruit", "");
        // The first fruit of that name wins if names repeat. The index counts within out.kinds:
        // with apple and pear parsed in that order, "pear" gives 1.
        auto it =
            std::find_if(out.kinds.begin(), out.kinds.end(), [&](const FruitData::Kind& k) { return k.name == fruit; });
        if (it == out.kinds.end()) bad(where, "\"fruit\" must name one of \"fruits\"");
        else buff.fruit = int(it - out.kinds.begin());
        out.buffs.push_back(buff);
    }
    if (data) *data = std::move(out);
}

}  // namespace

// Draws a buff with a chance proportional to its weight, or returns null when the weights add up
// to 0, as with an empty list. The result points into buffs, so it must not be kept after the list
// changes.
const FruitData::Buff* FruitData::DrawBuff(JumpRandom& rng) const {
    int64_t total = 0;
    for (const Buff& b : buffs) total += std::max(0, b.weight);
    if (total <= 0) return nullptr;
    // The sum is held in 64 bits and capped here to the largest int before the cast, so a very
    // long list cannot overflow it.
    int r = rng.Range(0, int(std::min<int64_t>(total, 0x7fffffff)));
    int64_t running = 0;
    for (const Buff& b : buffs) {
        running += std::max(0, b.weight);
        // Takes the first buff whose running sum passes r. With weights 3, 0 and 1, r = 2 gives
        // the first buff and r = 3 the third. A weight of 0 does not raise the sum, so that buff
        // is never drawn.
        if (running > r) return &b;
    }
    return nullptr;
}

const FruitData::Kind* FruitData::KindOf(const Buff& buff) const {
    // An index outside the list gives null, so callers have to test the result.
    return buff.fruit >= 0 && buff.fruit < int(kinds.size()) ? &kinds[size_t(buff.fruit)] : nullptr;
}

bool FruitData::LoadJson(const std::string& text, std::string& error) {
    json doc;
    std::vector<std::string> problems;
    if (!JsonRead::Parse(text, doc)) problems.push_back(std::string(File) + ": not valid JSON");
    else Parse(doc, problems, this);
    if (problems.empty()) return true;
    // Only the first problem is passed on, and error is left untouched on success. Check returns
    // the whole list.
    error = problems.front();
    return false;
}

std::vector<std::string> FruitData::Check(const std::string& text) {
    json doc;
    std::vector<std::string> problems;
    if (!JsonRead::Parse(text, doc)) problems.push_back(std::string(File) + ": not valid JSON");
    else Parse(doc, problems, nullptr);
    return problems;
}

}  // namespace meadow
