#pragma once
// Unit: the table of big-number suffixes ("K", "M", ...), game content read from
// data/units.json. Entry 0 belongs to unit 1 (thousands); every unit beyond the
// table shows the last entry. One table, Unit::Game(), serves the whole game:
// the start-up loads it, and every renderer and number form reads it.
#include <string>
#include <string_view>
#include <vector>

namespace meadow {

struct UnitProperty {
    int Id = 0;  // kept from the data, not used by the lookup
    std::string Extension;
};

class Unit {
public:
    std::vector<UnitProperty> _UnitProperties;

    // The suffix at table position id; the last one when id is past the end;
    // empty for a negative id or an empty table.
    const std::string& GetExtensionWithIndex(int id) const;
    int Count() const { return int(_UnitProperties.size()); }

    // Loading: replaces the table only when the whole file is valid; otherwise
    // logs one line naming the file and the field and returns false.
    bool LoadFromFile(const std::string& path);
    bool LoadFromText(std::string_view json, std::string_view sourceName);

    // The game's table, and its start-up loader: dataRoot empty means the
    // game's data root (Resources::Root()), else "data" below the working folder.
    static Unit& Game();
    static bool LoadGame(const std::string& dataRoot = {});
    static std::string DataPath(const std::string& dataRoot = {});
};

}  // namespace meadow
