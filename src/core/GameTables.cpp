/*
 * Reads the game's content tables from JSON files, checks their fields and keeps the accepted set
 * for the accessors at the end. Load and Check both go through ReadAll, which runs one reader
 * function per file into a TableSet. A reader opens its file with FileProblems::ReadList, walks
 * the records with ForEachRecord and a RecordReader, checks the list as a whole and fills its
 * output only if the file gave no problem. Items are read first, because their top level limits
 * the item levels other tables may name. Load publishes a set only when all files passed.
 */
#include "core/GameTables.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/storage/Resources.h"

namespace meadow {
namespace {

using json = nlohmann::json;

// One complete set of tables, default-constructed and then filled by ReadAll. Keeping them
// together lets Load replace them all in one assignment, so a failed file cannot leave new items
// beside old levels.
struct TableSet {
    ItemNodeGroupData items;
    LevelData levels;
    OfflineData offline;
    RandomReward rewards;
    RandomReward touchBox;
    RewardIcon icons;
    WheelLuckyData wheel;
    BonusData bonus;
    MissionTables missions;
    EquipmentGroupData equipment;
    ItemShopDetail shopDetails;
    ItemDiamondPrices diamondPrices;
};

// The set the accessors read from. As a function-local static it is built on first use and lives
// until the program ends. Load and Clear assign to it in place, so a reference to a table stays
// bound to the same object while its contents change.
TableSet& InUse() {
    static TableSet tables;
    return tables;
}

// Tells an accepted set from the default-constructed tables that InUse holds before the first Load
// and after Clear.
bool& Loaded() {
    static bool loaded = false;
    return loaded;
}

std::string Quote(const std::string& key) { return "\"" + key + "\""; }

// Short form of a limit for messages: %g drops trailing zeros, so 600 prints as "600", where
// std::to_string would give "600.000000".
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// The problems of one file. Every line reads "<file>: <where>: <what>", where
// <where> names the record by its 1-based position in the file's list.
class FileProblems {
public:
    // Keeps a reference to the shared problem list, so that list must outlive this object. The
    // list collects over all files, while _count covers only this one, which lets a reader accept
    // its own table even if an earlier file failed.
    FileProblems(std::string file, std::vector<std::string>& problems) : _file(std::move(file)), _problems(problems) {}

    // An empty where leaves out the middle part of the line, for problems that concern the file as
    // a whole and not one record.
    void Add(const std::string& where, const std::string& what) {
        _problems.push_back(_file + ": " + (where.empty() ? "" : where + ": ") + what);
        ++_count;
    }
    int Count() const { return _count; }
    const std::string& File() const { return _file; }

    // Reads the file and returns its list under listKey (non-empty), or null;
    // `other` names further members the root may hold.
    const json* ReadList(json& root, const char* listKey, const char* other = nullptr) {
        // The returned pointer leads into root, so the caller must keep its json alive while it
        // uses the list. Each return of null has added exactly one problem, so callers can simply
        // stop there.
        std::string text;
        if (!Resources::LoadText(_file, text)) {
            Add("", "cannot be read (missing file or no data folder)");
            return nullptr;
        }
        try {
            root = json::parse(text);
        } catch (const json::parse_error& e) {
            // Point at the line and column of the failing byte.
            size_t line = 1, column = 1;
            for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
                if (text[i] == '\n') {
                    ++line;
                    column = 1;
                } else {
                    ++column;
                }
            }
            Add("", "not valid JSON (line " + std::to_string(line) + ", column " + std::to_string(column) + ")");
            return nullptr;
        } catch (const json::exception&) {
            // Syntax errors were caught above; what arrives here is a number too large to hold,
            // such as 1e999.
            Add("", "not valid JSON (a number out of range)");
            return nullptr;
        }
        if (!root.is_object()) {
            Add("", "must hold an object with " + Quote(listKey));
            return nullptr;
        }
        auto list = root.find(listKey);
        if (list == root.end()) {
            Add("", Quote(listKey) + " is missing");
            return nullptr;
        }
        if (!list->is_array()) {
            Add("", Quote(listKey) + " must be a list");
            return nullptr;
        }
        if (list->empty()) {
            Add("", Quote(listKey) + " must not be empty");
            return nullptr;
        }
        // An unknown member is only logged, so the list is still returned.
        if (other)
            WarnUnknown(root, "", {listKey, other});
        else
            WarnUnknown(root, "", {listKey});
        return &*list;
    }

    // Members that are neither known nor notes (names starting with "_") are
    // most likely typos: say so, and carry on without them.
    void WarnUnknown(const json& object, const std::string& where, std::initializer_list<const char*> known) {
        // Works on objects only: it.key() throws for other JSON types, so callers make sure of the
        // type first. Nothing is added to the problem list, so an unknown field does not reject
        // the file.
        for (auto it = object.begin(); it != object.end(); ++it) {
            const std::string& key = it.key();
            if (!key.empty() && key[0] == '_') continue;
            bool isKnown = false;
            for (const char* k : known) isKnown = isKnown || key == k;
            if (!isKnown)
                Log::Warning(_file + ": " + (where.empty() ? "" : where + ": ") + "unknown field " + Quote(key) +
                             " ignored");
        }
    }

private:
    std::string _file;
    std::vector<std::string>& _problems;
    int _count = 0;
};

// Joins names for a "must be one of" message: A and B become "A, B".
std::string Choices(const auto& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + std::string(names[i]);
    return text;
}

// The fields of one record (a JSON object), each read with its rule. A failed
// read adds one problem naming the field and leaves the output unchanged.
class RecordReader {
public:
    // Holds references to the file's problems and to the JSON object, so a reader must not outlive
    // either of them. ForEachRecord makes a new one for each record.
    RecordReader(FileProblems& file, std::string where, const json& object)
        : _file(file), _where(std::move(where)), _object(object) {}

    // The key serves both for the lookup and as the name shown in a problem; IntAt keeps the two
    // apart for entries nested in a list.
    bool Int(const std::string& key, int min, int max, int& out) { return IntAt(_object, key, key, min, max, out); }

    // A number in [min, max]; minExclusive makes the lower bound strict.
    template <typename T>
    bool Float(const std::string& key, double min, bool minExclusive, double max, T& out) {
        const json* v = Find(_object, key, key);
        if (!v) return false;
        std::string rule;
        // A maximum of 1e30 or more reads as "no upper limit" in the message, though the value is
        // still compared with it. Limits of 0.1 and 600 give "in 0.1..600"; an amount's value
        // gives "> 0".
        if (max >= 1e30)
            rule = (minExclusive ? "> " : ">= ") + Number(min);
        else
            rule = "in " + Number(min) + ".." + Number(max);
        if (!v->is_number()) return Fail(key, "must be a number " + rule);
        double d = v->get<double>();
        // The tests run from left to right, so d is known to be finite and within its limits
        // before the cast to T. The result of the cast is tested as well, since T may be narrower
        // than double.
        bool ok = std::isfinite(d) && (minExclusive ? d > min : d >= min) && d <= max &&
                  std::isfinite(static_cast<T>(d));
        if (!ok) return Fail(key, "must be a number " + rule);
        out = static_cast<T>(d);
        return true;
    }

    bool Text(const std::string& key, std::string& out) {
        const json* v = Find(_object, key, key);
        if (!v) return false;
        // is_string() must come first, because get_ref throws when the value has another type.
        if (!v->is_string() || v->get_ref<const std::string&>().empty()) return Fail(key, "must be a non-empty text");
        out = v->get<std::string>();
        return true;
    }

    // A big number {"value": mantissa > 0, "unit": whole >= 0}.
    template <typename T>
    bool Amount(const std::string& key, T& value, int& unit) {
        const json* v = Find(_object, key, key);
        if (!v) return false;
        if (!v->is_object()) return Fail(key, "must be an amount {\"value\": ..., \"unit\": ...}");
        _file.WarnUnknown(*v, _where + ": " + Quote(key), {"value", "unit"});
        // inner keeps the file and the record's name but looks up its keys in the amount object.
        // The prefix makes its problems read "price.unit" instead of a bare "unit", which would
        // not tell which amount is meant.
        RecordReader inner(_file, _where, *v);
        inner._prefix = key + ".";
        bool ok = inner.Float("value", 0, true, 1e30, value);
        // Int stands before && so that the unit is read even when the value failed, and both
        // problems show up in one run. One half may have been written by then; the readers discard
        // the whole table in that case because the file has a problem.
        ok = inner.Int("unit", 0, GameTables::MaxUnit, unit) && ok;
        return ok;
    }

    // One of the names of an enumeration.
    template <typename Parse, typename T>
    bool Name(const std::string& key, const std::string& choices, Parse parse, T& out) {
        const json* v = Find(_object, key, key);
        if (!v) return false;
        // The parser writes to a local first, so one that fills its output and then refuses the
        // name leaves out untouched. The lambdas that turn down Cash or Lock after a successful
        // TryParse depend on this.
        T parsed{};
        if (!v->is_string() || !parse(v->get_ref<const std::string&>(), parsed))
            return Fail(key, "must be one of " + choices);
        out = parsed;
        return true;
    }

    // Returns a pointer into the record's JSON, or null after adding a problem. An empty list
    // counts as a problem, so a non-null result has at least one element.
    const json* List(const std::string& key) {
        const json* v = Find(_object, key, key);
        if (!v) return nullptr;
        if (!v->is_array() || v->empty()) {
            Fail(key, "must be a non-empty list");
            return nullptr;
        }
        return v;
    }

    // A whole number inside an element of a list, named "list[k].key".
    bool IntAt(const json& object, const std::string& key, const std::string& shown, int min, int max, int& out) {
        const json* v = Find(object, key, shown);
        if (!v) return false;
        // INT_MAX as the maximum shortens the rule to ">= min"; limits of 1 and 30 give "in
        // 1..30".
        std::string rule = max == INT_MAX ? ">= " + std::to_string(min)
                                          : "in " + std::to_string(min) + ".." + std::to_string(max);
        if (!v->is_number()) return Fail(shown, "must be a whole number " + rule);
        // Read as a double so that 3 and 3.0 both pass as whole while 3.5 does not. The range test
        // comes before the cast, because converting a double that does not fit into an int is
        // undefined behaviour.
        double d = v->get<double>();
        if (!std::isfinite(d) || d != std::floor(d) || d < min || d > max)
            return Fail(shown, "must be a whole number " + rule);
        out = static_cast<int>(d);
        return true;
    }

    // The name of an icon the reward views know.
    bool Icon(std::string& out) {
        // The key is fixed to "icon" for all records that have one, and RewardIcon decides which
        // names are valid.
        return Name(
            "icon", Choices(RewardIcon::KnownIcons),
            [](const std::string& name, std::string& icon) {
                if (!RewardIcon::IsKnownIcon(name)) return false;
                icon = name;
                return true;
            },
            out);
    }

    // Warns of the record's members that are not among `known` (see WarnUnknown).
    void Known(std::initializer_list<const char*> known) { _file.WarnUnknown(_object, _where, known); }

    // Returns false so that a read can report and leave in one statement. _prefix is empty except
    // inside an Amount.
    bool Fail(const std::string& key, const std::string& what) {
        _file.Add(_where, Quote(_prefix + key) + " " + what);
        return false;
    }

    const std::string& Where() const { return _where; }
    const json& Object() const { return _object; }

private:
    // key is the bare member name to look up, while shown is the path used in problems, such as
    // "weights[0].itemLevel". The type is tested first so that an entry of the wrong type is told
    // apart from one that lacks the member.
    const json* Find(const json& object, const std::string& key, const std::string& shown) {
        if (!object.is_object()) {
            Fail(shown, "is missing (the entry is not an object)");
            return nullptr;
        }
        auto it = object.find(key);
        if (it == object.end()) {
            Fail(shown, "is missing");
            return nullptr;
        }
        return &*it;
    }

    FileProblems& _file;
    std::string _where;
    const json& _object;
    std::string _prefix;
};

// Levels (or start hours) of a list, in file order, with the record position
// of each; used for the duplicate and gap checks after sorting.
struct Keyed {
    int key;
    int position;  // 1-based position in the file
};

// Sorted keys must run 1, 2, 3, ... : reports the first duplicate or gap.
void CheckRunFromOne(FileProblems& file, std::vector<Keyed> keys, const char* label, const char* fieldName) {
    // keys is a copy, so sorting leaves the caller's order alone. The sort is stable, so of two
    // equal keys the one later in the file is reported, together with the position of the earlier
    // one.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0 && keys[i].key == keys[i - 1].key) {
            file.Add(std::string(label) + " " + std::to_string(keys[i].position),
                     Quote(fieldName) + " " + std::to_string(keys[i].key) + " appears twice (also " + label + " " +
                         std::to_string(keys[i - 1].position) + ")");
            return;
        }
    }
    // No duplicates are left at this point, so the first mismatch is a gap: keys 1, 2, 4 pass for
    // 1 and 2, then 4 meets an expected 3, and 3 is reported as missing. Readers start this check
    // only after all records were read without a problem, since a record whose level failed would
    // show up as a false gap.
    int expected = 1;
    for (const Keyed& k : keys) {
        if (k.key != expected) {
            file.Add("", Quote(fieldName) + " " + std::to_string(expected) +
                             " is missing (levels must run from 1 without gaps)");
            return;
        }
        ++expected;
    }
}

// Turns a 0-based index into the 1-based position used in messages: index 0 gives "item 1".
std::string Entry(const char* label, size_t index) { return std::string(label) + " " + std::to_string(index + 1); }

// A record that is not an object is one problem, not one per field.
bool IsRecord(FileProblems& file, const json& object, const std::string& where) {
    if (object.is_object()) return true;
    file.Add(where, "must be an object");
    return false;
}

// Reads every entry of a list with `read(reader, index)`, the reader naming the
// entry "<label> <index + 1>"; an entry that is not an object is one problem
// and is passed over.
template <typename Read>
void ForEachRecord(FileProblems& file, const json& list, const char* label, Read read) {
    // i counts passed-over entries too, so it stays the position in the file. A vector filled by
    // read can fall behind it, but only when a problem was added. The later checks that use a
    // vector index as a file position therefore run only while the file has no problems.
    for (size_t i = 0; i < list.size(); ++i) {
        const json& object = list[i];
        std::string where = Entry(label, i);
        if (!IsRecord(file, object, where)) continue;
        RecordReader r(file, where, object);
        read(r, i);
    }
}

// out is assigned only at the very end, so on false it keeps its former value. The other readers
// follow the same pattern.
bool ReadItems(std::vector<std::string>& problems, ItemNodeGroupData& out) {
    FileProblems file(GameTables::ItemsFile, problems);
    json root;
    const json* list = file.ReadList(root, "items");
    if (!list) return false;
    std::vector<ItemNodeData> records;
    std::vector<Keyed> keys;
    ForEachRecord(file, *list, "item", [&](RecordReader& r, size_t i) {
        ItemNodeData d;
        bool levelOk = r.Int("level", 1, GameTables::MaxItemLevel, d.Level);
        // Results that no later step needs are dropped: reading goes on after a failed field so
        // that one run lists all bad fields, and file.Count() decides at the end.
        r.Text("name", d.Name);
        r.Name("currency", Choices(CurrencyEnums::CurrencyString), CurrencyEnums::TryParse, d.CurrencyId);
        r.Amount("price", d.Prices, d.PricesUnit);
        r.Float("priceGrowth", 1, false, 10, d.PricesCoefficient);
        r.Amount("profitPerSec", d.ProfitPerSec, d.ProfitPerSecUnit);
        r.Float("cycleTime", 0.1, false, 600, d.PerCircleTime);
        r.Int("exp", 0, GameTables::MaxMergeExp, d.Exp);
        // An item may not refer to a level above its own: for level 5, both fields below must lie
        // in 1..5. If the level itself failed, the widest limit is used, so one wrong field does
        // not cause further problems.
        int top = levelOk ? d.Level : GameTables::MaxItemLevel;
        r.Int("buyFromLevel", 1, top, d.BuyFromLevel);
        r.Int("showLevel", 1, top, d.ShowLevel);
        r.Known({"level", "name", "currency", "price", "priceGrowth", "profitPerSec", "cycleTime", "exp",
                 "buyFromLevel", "showLevel"});
        // Only levels that were really read take part in the run check.
        if (levelOk) keys.push_back({d.Level, int(i) + 1});
        records.push_back(std::move(d));
    });
    if (file.Count() == 0) CheckRunFromOne(file, keys, "item", "level");
    if (file.Count() > 0) return false;
    out = ItemNodeGroupData(std::move(records));
    return true;
}

bool ReadLevels(std::vector<std::string>& problems, LevelData& out) {
    FileProblems file(GameTables::LevelsFile, problems);
    json root;
    const json* list = file.ReadList(root, "levels");
    if (!list) return false;
    std::vector<LevelData::LevelProperty> entries;
    std::vector<Keyed> keys;
    ForEachRecord(file, *list, "entry", [&](RecordReader& r, size_t i) {
        LevelData::LevelProperty p;
        bool levelOk = r.Int("level", 1, 1000, p.Level);
        r.Int("levelUpExp", 0, GameTables::MaxLevelUpExp, p.LevelUpExp);
        r.Int("maxItem", 1, GameTables::MaxFieldItems, p.MaxItem);
        r.Int("maxItemInPlay", 1, GameTables::MaxFieldItems, p.MaxItemInPlay);
        r.Known({"level", "levelUpExp", "maxItem", "maxItemInPlay"});
        if (levelOk) keys.push_back({p.Level, int(i) + 1});
        entries.push_back(p);
    });
    if (file.Count() == 0) CheckRunFromOne(file, keys, "entry", "level");
    if (file.Count() == 0) {
        // Only the last level may need no experience (the bar shows "MAX" there).
        int maxLevel = int(entries.size());
        // The run check has passed, so the levels are 1 to n and the number of entries equals the
        // highest level, whatever their order in the file. With three entries, level 3 may have 0
        // while levels 1 and 2 need at least 1. Only the first offender is reported.
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].Level < maxLevel && entries[i].LevelUpExp < 1) {
                file.Add(Entry("entry", i), "\"levelUpExp\" must be a whole number >= 1 below the last level");
                break;
            }
        }
    }
    if (file.Count() > 0) return false;
    out = LevelData(std::move(entries));
    return true;
}

bool ReadOffline(std::vector<std::string>& problems, OfflineData& out) {
    FileProblems file(GameTables::OfflineFile, problems);
    json root;
    const json* list = file.ReadList(root, "brackets");
    if (!list) return false;
    std::vector<OfflineData::OfflineProperty> brackets;
    ForEachRecord(file, *list, "bracket", [&](RecordReader& r, size_t i) {
        OfflineData::OfflineProperty p;
        bool minOk = r.Int("minHours", 0, 167, p.Min_Time);
        // The end must lie at least one hour after the start, so no bracket is empty: a start of 5
        // needs an end of 6 or more. Starts stop at 167 so that an end within 168 is possible for
        // each. If the start failed, the lower limit falls back to 1.
        r.Int("maxHours", minOk ? p.Min_Time + 1 : 1, 168, p.Max_time);
        r.Int("percentProfit", 0, 100, p.PercentProfit);
        r.Known({"minHours", "maxHours", "percentProfit"});
        brackets.push_back(p);
    });
    // By start: from 0 hours, each bracket starting where the previous one
    // ended (or one hour later), paying no smaller a share, since the share
    // applies to the whole absence and a smaller one would pay less for more.
    std::vector<size_t> order(brackets.size());
    // Positions are sorted instead of the brackets, so a problem still names the record by its
    // place in the file, and the table receives the brackets in file order.
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return brackets[a].Min_Time < brackets[b].Min_Time; });
    // The count is tested before each step: a bad record skips the loop altogether, and the first
    // broken link ends it, since later brackets are judged against the ones before them.
    for (size_t k = 0; file.Count() == 0 && k < order.size(); ++k) {
        const auto& p = brackets[order[k]];
        std::string where = Entry("bracket", order[k]);
        if (k == 0) {
            if (p.Min_Time != 0) file.Add(where, "\"minHours\" must be 0 in the first bracket");
            continue;
        }
        const auto& prev = brackets[order[k - 1]];
        // After a bracket of 0 to 4 hours the next one may start at 4 or 5; 3 would overlap and 6
        // would leave a gap. An equal percentage is accepted, so 10 followed by 10 passes and 10
        // followed by 8 does not.
        if (p.Min_Time != prev.Max_time && p.Min_Time != prev.Max_time + 1)
            file.Add(where, "\"minHours\" must be " + std::to_string(prev.Max_time) + " or " +
                                std::to_string(prev.Max_time + 1) + " (where the previous bracket ends)");
        else if (p.PercentProfit < prev.PercentProfit)
            file.Add(where, "\"percentProfit\" must be at least the previous bracket's (a longer absence would "
                            "pay less)");
    }
    if (file.Count() > 0) return false;
    out = OfflineData(std::move(brackets));
    return true;
}

// Serves two files of the same shape, RandomRewardFile and TouchBoxFile, so a rule changed here
// applies to both.
bool ReadRandomReward(std::vector<std::string>& problems, const char* fileName, int maxItemLevel,
                      RandomReward& out) {
    FileProblems file(fileName, problems);
    json root;
    const json* list = file.ReadList(root, "levels");
    if (!list) return false;
    std::vector<RandomReward::RandomRewardProperty> entries;
    std::vector<Keyed> keys;
    ForEachRecord(file, *list, "entry", [&](RecordReader& r, size_t i) {
        RandomReward::RandomRewardProperty p;
        bool levelOk = r.Int("playerLevel", 1, 1000, p.Level);
        if (const json* weights = r.List("weights")) {
            // A single weight may be as large as 1000000, so 2148 of them would already exceed a
            // 32-bit int.
            long long total = 0;
            bool weightsOk = true;
            for (size_t k = 0; k < weights->size(); ++k) {
                const json& w = (*weights)[k];
                // Elements inside a record are numbered from 0 like an index, while records are
                // numbered from 1: the first weight of the second record is shown as
                // "weights[0].weight" of "entry 2".
                std::string at = "weights[" + std::to_string(k) + "].";
                RandomReward::RandomRewardDetails d;
                bool ok = r.IntAt(w, "itemLevel", at + "itemLevel", 1, maxItemLevel, d.ItemLevel);
                ok = r.IntAt(w, "weight", at + "weight", 0, 1000000, d.Percent) && ok;
                // WarnUnknown needs an object; for any other type IntAt has already added the
                // problem.
                if (w.is_object()) file.WarnUnknown(w, r.Where() + ": " + at, {"itemLevel", "weight"});
                weightsOk = weightsOk && ok;
                total += d.Percent;
                p.Details.push_back(d);
            }
            // Single weights may be 0 but not all of them: 0 and 0 fail, 0 and 5 pass. The total
            // is judged only when each weight was read, as it is incomplete otherwise.
            if (weightsOk && total <= 0) r.Fail("weights", "must have a total weight above 0");
        }
        r.Known({"playerLevel", "weights"});
        if (levelOk) keys.push_back({p.Level, int(i) + 1});
        entries.push_back(std::move(p));
    });
    if (file.Count() == 0) CheckRunFromOne(file, keys, "entry", "playerLevel");
    if (file.Count() > 0) return false;
    out = RandomReward(std::move(entries));
    return true;
}

bool ReadRewardIcons(std::vector<std::string>& problems, RewardIcon& out) {
    FileProblems file(GameTables::RewardIconFile, problems);
    json root;
    const json* list = file.ReadList(root, "icons");
    if (!list) return false;
    std::vector<RewardIcon::RewardIconProperty> icons;
    // Maps each reward to the index of its first record, so that a repeat can name both places.
    std::map<RewardEnums::RewardId, size_t> seen;
    ForEachRecord(file, *list, "icon", [&](RecordReader& r, size_t i) {
        RewardIcon::RewardIconProperty p;
        bool idOk = r.Name("reward", Choices(RewardEnums::RewardString), RewardEnums::TryParse, p.Id);
        r.Icon(p.Icon);
        r.Known({"reward", "icon"});
        if (idOk) {
            // emplace leaves an existing entry alone and returns fresh as false, so it->second is
            // still the first record's index.
            auto [it, fresh] = seen.emplace(p.Id, i);
            if (!fresh)
                file.Add(r.Where(), "\"reward\" " + std::string(RewardEnums::GetRewardString(p.Id)) +
                                        " appears twice (also " + Entry("icon", it->second) + ")");
        }
        icons.push_back(std::move(p));
    });
    if (file.Count() == 0) {
        // Each name in RewardString needs an icon, its index being taken as the RewardId. A reward
        // added to that list therefore needs a record in this file as well, or the file is
        // rejected. Only the first reward without an icon is reported.
        for (size_t id = 0; id < RewardEnums::RewardString.size(); ++id) {
            if (!seen.count(RewardEnums::RewardId(id))) {
                file.Add("", "no icon for reward " + std::string(RewardEnums::RewardString[id]));
                break;
            }
        }
    }
    if (file.Count() > 0) return false;
    out = RewardIcon(std::move(icons));
    return true;
}

// The sectors of the lucky wheel, in wheel order.
bool ReadWheel(std::vector<std::string>& problems, WheelLuckyData& out) {
    FileProblems file(GameTables::WheelFile, problems);
    json root;
    const json* list = file.ReadList(root, "sectors");
    if (!list) return false;
    // Too many sectors add a problem but do not end the reading, so problems within the records
    // are listed in the same run.
    if (int(list->size()) > GameTables::MaxWheelSectors)
        file.Add("", "\"sectors\" holds " + std::to_string(list->size()) + " sectors; the wheel has room for " +
                         std::to_string(GameTables::MaxWheelSectors));
    std::vector<WheelLuckyData::WheelLuckyProperty> sectors;
    ForEachRecord(file, *list, "sector", [&](RecordReader& r, size_t i) {
        WheelLuckyData::WheelLuckyProperty p;
        r.Name(
            "reward", "X5RewardCoins, Diamonds, SpeedUp, Box",
            [](const std::string& name, RewardEnums::RewardId& id) {
                // Cash is refused even if TryParse knows it. The choices in the message are
                // written by hand, so they must be kept in step with what this lambda lets
                // through.
                return RewardEnums::TryParse(name, id) && id != RewardEnums::RewardId::Cash;
            },
            p.Id);
        r.Int("quantity", 1, 100000, p.Quantity);
        // With the wheel's draw the last sector needs a weight of 2 to be reachable.
        bool last = i + 1 == list->size();
        // last is worked out from the position in the file, so it holds even when earlier entries
        // were passed over. A lone sector is also the last one and needs a weight of 2 too.
        r.Int("weight", last ? 2 : 1, 1000000, p.Percent);
        r.Icon(p.Icon);
        r.Known({"reward", "quantity", "weight", "icon"});
        sectors.push_back(std::move(p));
    });
    if (file.Count() > 0) return false;
    out = WheelLuckyData(std::move(sectors));
    return true;
}

// What the bonus object can give.
bool ReadBonus(std::vector<std::string>& problems, BonusData& out) {
    FileProblems file(GameTables::BonusFile, problems);
    json root;
    const json* list = file.ReadList(root, "bonuses");
    if (!list) return false;
    std::vector<BonusData::BonusProperty> bonuses;
    ForEachRecord(file, *list, "bonus", [&](RecordReader& r, size_t i) {
        BonusData::BonusProperty p;
        // Names go straight to BonusEnums::TryParse, so that function alone decides what is
        // accepted; the list in the message has to be extended by hand when it changes.
        r.Name("bonus", "X5RewardCoins, RandomBox, FreeDiamonds", BonusEnums::TryParse, p.BonusId);
        r.Int("quantity", 1, 100000, p.quantity);
        // The same rule as for the wheel: the last entry needs a weight of at least 2, the others
        // at least 1.
        bool last = i + 1 == list->size();
        r.Int("weight", last ? 2 : 1, 1000000, p.Percents);
        r.Icon(p.Icon);
        r.Known({"bonus", "quantity", "weight", "icon"});
        bonuses.push_back(std::move(p));
    });
    if (file.Count() > 0) return false;
    out = BonusData(std::move(bonuses));
    return true;
}

// The daily and the ordinary missions with their stages.
bool ReadMissions(std::vector<std::string>& problems, int maxItemLevel, MissionTables& out) {
    FileProblems file(GameTables::MissionsFile, problems);
    json root;
    const json* list = file.ReadList(root, "missions");
    if (!list) return false;
    // One list fills two tables: the daily flag sends a mission to DailyQuest or to MissionData.
    // Both are built in this local and moved to out together.
    MissionTables tables;
    ForEachRecord(file, *list, "mission", [&](RecordReader& r, size_t i) {
        MissionData m;
        r.Name(
            "mission", "OwnItem, Merge, GetBonus",
            [](const std::string& name, MissionEnums::MissionId& id) {
                // Each name stands at the index of its MissionId. The loop starts at 1 to skip the
                // blank slot, so an empty name in the file is not accepted. A new id needs a name
                // here and a longer array, because k runs up to Count.
                for (int k = 1; k < int(MissionEnums::MissionId::Count); ++k)
                    if (name == std::array<const char*, 4>{"", "OwnItem", "Merge", "GetBonus"}[size_t(k)]) {
                        id = MissionEnums::MissionId(k);
                        return true;
                    }
                return false;
            },
            m._MissionId);
        bool daily = false;
        // The flag may be left out, which means false. A value of another type is a problem and is
        // not quietly taken as false.
        if (auto it = r.Object().find("daily"); it != r.Object().end()) {
            if (it->is_boolean())
                daily = it->get<bool>();
            else
                r.Fail("daily", "must be true or false");
        }
        bool hasStageZero = false;
        if (const json* stages = r.List("stages")) {
            for (size_t k = 0; k < stages->size(); ++k) {
                const json& s = (*stages)[k];
                std::string at = "stages[" + std::to_string(k) + "].";
                MissionData::MissionProperty p;
                r.IntAt(s, "stage", at + "stage", 0, 1000, p.Level);
                r.IntAt(s, "playerLevel", at + "playerLevel", 0, 1000, p.PlayerLevelUnlock);
                r.IntAt(s, "target", at + "target", 1, 1000000, p.QuantityTarget);
                // Only OwnItem missions need an item level. The list of known fields below names
                // it for all missions, so on the others it is neither read nor warned about.
                if (m._MissionId == MissionEnums::MissionId::OwnItem)
                    r.IntAt(s, "itemLevel", at + "itemLevel", 1, maxItemLevel, p.LevelTarget);
                hasStageZero = hasStageZero || p.Level == 0;
                if (s.is_object()) {
                    file.WarnUnknown(s, r.Where() + ": " + at, {"stage", "playerLevel", "target", "itemLevel", "rewards"});
                    auto rewards = s.find("rewards");
                    if (rewards == s.end() || !rewards->is_array() || rewards->empty()) {
                        r.Fail(at + "rewards", "must be a non-empty list");
                    } else {
                        for (size_t j = 0; j < rewards->size(); ++j) {
                            const json& w = (*rewards)[j];
                            std::string wat = at + "rewards[" + std::to_string(j) + "].";
                            MissionData::MissionReward reward;
                            // For an entry that is not an object, name starts as w.end(), so the
                            // one comparison with end() below covers both a wrong type and a
                            // missing member. name is dereferenced only after that comparison.
                            auto name = w.is_object() ? w.find("reward") : w.end();
                            if (name == w.end() || !name->is_string() ||
                                !RewardEnums::TryParse(name->get<std::string>(), reward.RewardId) ||
                                reward.RewardId == RewardEnums::RewardId::Cash)
                                r.Fail(wat + "reward", "must be one of X5RewardCoins, Diamonds, SpeedUp, Box");
                            r.IntAt(w, "value", wat + "value", 1, 100000, reward.Value);
                            // Added even when a field failed; the problem count then keeps the
                            // whole table from being used.
                            p._MissionReward.push_back(reward);
                        }
                    }
                }
                m._MissionProperties.push_back(std::move(p));
            }
            // Stands inside the branch for a valid list, so a missing or empty list is reported
            // once and not twice. The stages may come in any order; the only demand is that one of
            // them has the number 0.
            if (!hasStageZero) r.Fail("stages", "must hold a stage 0 (the first one shown)");
        }
        r.Known({"mission", "daily", "stages"});
        (daily ? tables.DailyQuest : tables.MissionData).push_back(std::move(m));
    });
    if (file.Count() > 0) return false;
    out = std::move(tables);
    return true;
}

// The ability levels sold in the shop, and the coin boost's strength.
bool ReadEquipment(std::vector<std::string>& problems, EquipmentGroupData& out) {
    FileProblems file(GameTables::EquipmentFile, problems);
    json root;
    // coinBoost is an object beside the list and is read after the records. Naming it here keeps
    // ReadList from warning about it as unknown.
    const json* list = file.ReadList(root, "levels", "coinBoost");
    if (!list) return false;
    std::vector<EquipmentData> records;
    // Levels are grouped by ability because each ability has its own run from 1, so two abilities
    // may both have a level 1. An ability without records never enters the map and passes
    // unchecked.
    std::map<EquipmentEnums::AbilityId, std::vector<Keyed>> levels;
    // Ids, unlike levels, must be unique over the whole file and across abilities.
    std::map<int, size_t> ids;
    const std::string abilities = "IncreaseEarnCoins, DiscountBuy";
    const std::string currencies = "Diamonds, Coca, Cash, Ads";
    ForEachRecord(file, *list, "level", [&](RecordReader& r, size_t i) {
        EquipmentData d;
        bool idOk = r.Int("id", 1, 1000000, d.Id);
        r.Text("name", d.Name);
        bool abilityOk = r.Name(
            "ability", abilities,
            [](const std::string& name, EquipmentEnums::AbilityId& id) {
                // Only these two abilities can be listed; MultiRewardCoins gets its single record
                // from coinBoost below.
                return EquipmentEnums::TryParse(name, id) && (id == EquipmentEnums::AbilityId::IncreaseEarnCoins ||
                                                              id == EquipmentEnums::AbilityId::DiscountBuy);
            },
            d.AbilityId);
        r.Name(
            "currency", currencies,
            [](const std::string& name, CurrencyEnums::CurrencyId& id) {
                return CurrencyEnums::TryParse(name, id) && id != CurrencyEnums::CurrencyId::Lock;
            },
            d.CurrencyId);
        // A discount of 1 or more would make animals free or pay the buyer.
        double maxValue = abilityOk && d.AbilityId == EquipmentEnums::AbilityId::DiscountBuy ? GameTables::MaxDiscount
                                                                                            : 100.0;
        // value must be above 0 while addValue may be 0. Both share the upper limit, which falls
        // back to 100 when the ability could not be read, so a bad ability name does not cause a
        // second problem here.
        r.Float("value", 0, true, maxValue, d.Value);
        r.Float("addValue", 0, false, maxValue, d.AddValue);
        r.Amount("price", d.Price, d.PriceUnit);
        bool levelOk = r.Int("level", 1, 100, d.Level);
        r.Known({"id", "name", "ability", "currency", "value", "addValue", "price", "level"});
        if (idOk) {
            auto [it, fresh] = ids.emplace(d.Id, i);
            if (!fresh)
                file.Add(r.Where(), "\"id\" " + std::to_string(d.Id) + " appears twice (also " +
                                        Entry("level", it->second) + ")");
        }
        // A level counts only together with its ability, so both must have been read.
        if (abilityOk && levelOk) levels[d.AbilityId].push_back({d.Level, int(i) + 1});
        records.push_back(std::move(d));
    });
    if (file.Count() == 0) {
        // A gap in one ability does not stop the check of the next, so this can add one problem
        // per ability.
        for (auto& [id, keys] : levels) CheckRunFromOne(file, keys, "level", "level");
    }
    if (file.Count() == 0) {
        // A higher level never gives less than the one below it.
        for (const EquipmentData& d : records) {
            // Level 1 has nothing below it, and as the runs are complete each higher level finds
            // its lower neighbour in the same ability. With 0.3 at level 1 and 0.2 at level 2, the
            // level 1 record is reported; equal values pass. The break leaves only the inner loop,
            // so several pairs can be reported.
            if (d.Level < 2) continue;
            for (size_t k = 0; k < records.size(); ++k) {
                const EquipmentData& below = records[k];
                if (below.AbilityId == d.AbilityId && below.Level == d.Level - 1 && below.Value > d.Value) {
                    file.Add(Entry("level", k), "\"value\" is above the next level's");
                    break;
                }
            }
        }
    }
    // The boost uses the same record type as the sold levels, but only its value comes from the
    // file. Ability and name are set here and the other fields keep their defaults.
    EquipmentData boost;
    boost.AbilityId = EquipmentEnums::AbilityId::MultiRewardCoins;
    boost.Name = "coin boost";
    auto it = root.find("coinBoost");
    if (it == root.end()) {
        file.Add("", "\"coinBoost\" is missing");
    } else {
        // Float can be called without a type test, since Find reports an entry that is not an
        // object. WarnUnknown below has no such guard and needs the test.
        RecordReader r(file, "coinBoost", *it);
        r.Float("value", 0, true, 100, boost.Value);
        if (it->is_object()) file.WarnUnknown(*it, r.Where(), {"value"});
    }
    if (file.Count() > 0) return false;
    out = EquipmentGroupData(std::move(records), std::move(boost));
    return true;
}

// The name and bars the shop shows per animal level.
bool ReadShopDetails(std::vector<std::string>& problems, int maxItemLevel, ItemShopDetail& out) {
    FileProblems file(GameTables::ShopDetailsFile, problems);
    json root;
    const json* list = file.ReadList(root, "details");
    if (!list) return false;
    std::vector<ItemShopDetail::ItemShopProperty> details;
    std::vector<Keyed> keys;
    ForEachRecord(file, *list, "detail", [&](RecordReader& r, size_t i) {
        ItemShopDetail::ItemShopProperty p;
        bool levelOk = r.Int("level", 1, maxItemLevel, p.Level);
        r.Text("name", p.Name);
        // Both bars are given as a share from 0 to 1, with the two ends allowed.
        r.Float("speed", 0, false, 1, p.Speed);
        r.Float("earning", 0, false, 1, p.Earning);
        r.Known({"level", "name", "speed", "earning"});
        if (levelOk) keys.push_back({p.Level, int(i) + 1});
        details.push_back(std::move(p));
    });
    // The levels must run from 1 but may stop short of maxItemLevel: 20 details for 30 animals
    // pass here, unlike in the diamond prices.
    if (file.Count() == 0) CheckRunFromOne(file, keys, "detail", "level");
    if (file.Count() > 0) return false;
    out = ItemShopDetail(std::move(details));
    return true;
}

// Diamond prices: every level can fall in the diamond-priced band, so every level needs one.
bool ReadDiamondPrices(std::vector<std::string>& problems, int maxItemLevel, ItemDiamondPrices& out) {
    FileProblems file(GameTables::DiamondPricesFile, problems);
    json root;
    const json* list = file.ReadList(root, "prices");
    if (!list) return false;
    std::vector<ItemDiamondPrices::PriceProperty> prices;
    std::vector<Keyed> keys;
    ForEachRecord(file, *list, "price", [&](RecordReader& r, size_t i) {
        ItemDiamondPrices::PriceProperty p;
        bool levelOk = r.Int("level", 1, maxItemLevel, p.Level);
        r.Int("diamonds", 1, 100000, p.Price);
        r.Known({"level", "diamonds"});
        if (levelOk) keys.push_back({p.Level, int(i) + 1});
        prices.push_back(p);
    });
    if (file.Count() == 0) CheckRunFromOne(file, keys, "price", "level");
    // The levels run from 1 without gaps and none lies above maxItemLevel, so a short list lacks
    // its top levels, and size + 1 is the first of them: 28 prices for 30 animals report level 29.
    if (file.Count() == 0 && int(keys.size()) < maxItemLevel)
        file.Add("", "\"level\" " + std::to_string(keys.size() + 1) + " is missing (every animal level needs a price)");
    if (file.Count() > 0) return false;
    out = ItemDiamondPrices(std::move(prices));
    return true;
}

// Reads every table into set; returns every problem, in file order.
std::vector<std::string> ReadAll(TableSet& set) {
    std::vector<std::string> problems;
    // A failed file does not stop the run, so one pass collects the problems of all files. Only
    // this result is kept: after a failure set.items holds just its defaults, and the limit below
    // falls back to MaxItemLevel so that the later files can still be checked.
    bool itemsOk = ReadItems(problems, set.items);
    ReadLevels(problems, set.levels);
    ReadOffline(problems, set.offline);
    // Reward weights may only name animals the item table has.
    int maxItemLevel = itemsOk ? set.items.GetMaxLevel() : GameTables::MaxItemLevel;
    ReadRandomReward(problems, GameTables::RandomRewardFile, maxItemLevel, set.rewards);
    ReadRandomReward(problems, GameTables::TouchBoxFile, maxItemLevel, set.touchBox);
    ReadRewardIcons(problems, set.icons);
    ReadWheel(problems, set.wheel);
    ReadBonus(problems, set.bonus);
    ReadMissions(problems, maxItemLevel, set.missions);
    ReadEquipment(problems, set.equipment);
    ReadShopDetails(problems, maxItemLevel, set.shopDetails);
    ReadDiamondPrices(problems, maxItemLevel, set.diamondPrices);
    return problems;
}

}  // namespace

// Builds the new set apart from the one in use and moves it in only when no file had a problem. A
// failed Load therefore leaves the earlier tables, and the answer of IsLoaded, as they were.
bool GameTables::Load(std::string& error) {
    error.clear();
    auto set = std::make_unique<TableSet>();
    std::vector<std::string> problems = ReadAll(*set);
    if (!problems.empty()) {
        // Only the first problem is handed back and logged; Check returns them all.
        error = problems.front();
        Log::Error("[Tables] " + error);
        return false;
    }
    InUse() = std::move(*set);
    Loaded() = true;
    return true;
}

// Reads the files again into a scratch set that is dropped on return, so the tables in use are not
// touched. Unknown fields are still logged as warnings while it runs.
std::vector<std::string> GameTables::Check() {
    TableSet scratch;
    return ReadAll(scratch);
}

bool GameTables::IsLoaded() { return Loaded(); }

// Puts default-constructed tables back. Callers should not hold pointers into a table's contents
// across this call or a successful Load, because both replace them.
void GameTables::Clear() {
    InUse() = TableSet();
    Loaded() = false;
}

// The accessors have no failure result: before Load and after Clear they return
// default-constructed tables, so ask IsLoaded whether content is present. The tables belong to the
// static set, and callers only borrow them.
const ItemNodeGroupData& GameTables::Items() { return InUse().items; }
const LevelData& GameTables::Levels() { return InUse().levels; }
const OfflineData& GameTables::Offline() { return InUse().offline; }
const RandomReward& GameTables::RandomRewards() { return InUse().rewards; }
const RandomReward& GameTables::RandomTouchBox() { return InUse().touchBox; }
const RewardIcon& GameTables::RewardIcons() { return InUse().icons; }
const WheelLuckyData& GameTables::Wheel() { return InUse().wheel; }
const BonusData& GameTables::Bonus() { return InUse().bonus; }
const MissionTables& GameTables::Missions() { return InUse().missions; }
const EquipmentGroupData& GameTables::Equipment() { return InUse().equipment; }
const ItemShopDetail& GameTables::ShopDetails() { return InUse().shopDetails; }
const ItemDiamondPrices& GameTables::DiamondPrices() { return InUse().diamondPrices; }

}  // namespace meadow
