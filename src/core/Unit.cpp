/*
 * Reads the suffix table from JSON and answers lookups by position. LoadGame works out the path,
 * LoadFromFile reads the whole file into memory, and LoadFromText checks it and then swaps the new
 * table in. A failure at any of these steps leaves the earlier table as it was. Lookups return
 * references into that table, so none may be kept across a reload.
 */
#include "core/Unit.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/storage/JsonRead.h"
#include "platform/storage/Resources.h"

namespace meadow {
namespace {

// A static string outlives the call, which the lookup needs because it returns a reference.
const std::string& Empty() {
    static const std::string empty;
    return empty;
}

bool Fail(std::string_view source, const std::string& what) {
    Log::Error("[Unit] " + std::string(source) + ": " + what);
    return false;
}

}  // namespace

const std::string& Unit::GetExtensionWithIndex(int id) const {
    if (id < 0 || _UnitProperties.empty()) return Empty();
    // With three entries, ids 3 and 50 give the same suffix as id 2.
    if (id >= int(_UnitProperties.size())) return _UnitProperties.back().Extension;
    return _UnitProperties[size_t(id)].Extension;
}

bool Unit::LoadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path, "cannot open the file");
    std::ostringstream text;
    text << in.rdbuf();
    return LoadFromText(text.str(), path);
}

bool Unit::LoadFromText(std::string_view json, std::string_view sourceName) {
    nlohmann::json root;
    if (!JsonRead::Parse(json, root)) return Fail(sourceName, "not valid JSON");
    if (!root.is_object()) return Fail(sourceName, "the root is not an object");
    auto list = root.find("_UnitProperties");
    if (list == root.end() || !list->is_array())
        return Fail(sourceName, "field _UnitProperties is missing or not a list");
    if (list->empty()) return Fail(sourceName, "field _UnitProperties is empty");

    // Entries gather in a local table: if entry 5 is bad, the five good ones before it are dropped
    // too and the live table stays untouched.
    std::vector<UnitProperty> table;
    table.reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& entry = (*list)[i];
        std::string field = "_UnitProperties[" + std::to_string(i) + "]";
        if (!entry.is_object()) return Fail(sourceName, "field " + field + " is not an object");
        auto id = entry.find("Id");
        int idValue = 0;
        // Id must pass this check although lookups go by list position, so reordering the file
        // changes the suffixes even when the Ids stay the same.
        if (id == entry.end() || !JsonRead::Whole(*id, INT_MIN, INT_MAX, idValue))
            return Fail(sourceName, "field " + field + ".Id is missing or not an integer");
        auto ext = entry.find("Extension");
        if (ext == entry.end() || !ext->is_string() || ext->get_ref<const std::string&>().empty())
            return Fail(sourceName, "field " + field + ".Extension is missing or not a non-empty text");
        table.push_back({idValue, ext->get<std::string>()});
    }
    _UnitProperties = std::move(table);
    return true;
}

Unit& Unit::Game() {
    static Unit table;
    return table;
}

std::string Unit::DataPath(const std::string& dataRoot) {
    std::string root = dataRoot;
    if (root.empty()) root = Resources::Root();
    if (root.empty()) root = "data";
    return root + "/units.json";
}

bool Unit::LoadGame(const std::string& dataRoot) { return Game().LoadFromFile(DataPath(dataRoot)); }

}  // namespace meadow
