#pragma once
// Settings: the keys, ids and options of the outside services (ad kit, ad
// networks, tracking, attribution, house video). The defaults are the game's
// settings.json under the data root; a settings.json in the persistent data
// folder overrides them key by key, so a build never carries keys in code.
// Nested objects read as dotted names ("tracking.saltAndroid"). Values are never
// written to the log (many are secrets); only key names and file names are.
#include <string>
#include <string_view>

namespace meadow {

class Settings {
public:
    // Reads both files again (done on first use by the getters).
    static void Load();
    // Forgets the files and the in-memory values (tests).
    static void Reset();

    // A missing key gives the fallback; a value of another kind gives the fallback with one error line.
    static bool Has(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view fallback = "");
    static int GetInt(std::string_view key, int fallback = 0);
    static double GetDouble(std::string_view key, double fallback = 0);
    static bool GetBool(std::string_view key, bool fallback = false);
    // Numbers the game can use only within lo..hi: a value outside (infinite,
    // 1e308, negative) gives the fallback with one error line naming the key.
    static int GetInt(std::string_view key, int fallback, int lo, int hi);
    static double GetDouble(std::string_view key, double fallback, double lo, double hi);

    // In-memory values above both files, kept across Load until Reset (tests, tools).
    static void Set(std::string_view key, std::string_view value);
    static void Unset(std::string_view key);
};

}  // namespace meadow
