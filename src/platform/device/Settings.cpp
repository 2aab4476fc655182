/*
 * Keeps one process-wide store of dotted key names and text values, filled from the settings.json
 * under the data root and then from the one in the persistent folder, whose entries overwrite
 * matching keys. The getters look a key up through Find, which loads the files on first use and
 * tries the in-memory values before the file values. Values stay text until a typed getter parses
 * them, so a value of the wrong kind is reported when it is read, not when it is loaded.
 */
#include "platform/device/Settings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/JsonRead.h"
#include "platform/storage/Resources.h"

namespace meadow {
namespace {

constexpr const char* kFileName = "settings.json";
// 1 MiB, passed as the limit when the persistent folder's file is read.
constexpr std::size_t kMaxFileBytes = std::size_t(1) << 20;

struct Store {
    bool loaded = false;
    std::map<std::string, std::string, std::less<>> values;     // files: defaults, then the data folder's
    std::map<std::string, std::string, std::less<>> overrides;  // Set()
};

// Built on the first call, so a getter that runs during static initialisation still finds a
// constructed store.
Store& S() {
    static Store store;
    return store;
}

// Nested objects become dotted names, arrays indexed names; texts stay as
// they are, numbers and booleans take their JSON text.
void Flatten(const nlohmann::json& node, const std::string& prefix,
             std::map<std::string, std::string, std::less<>>& out) {
    // {"a":{"b":[5,true]}} gives "a.b.0" = "5" and "a.b.1" = "true". Empty objects and arrays
    // leave no entry.
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it)
            Flatten(it.value(), prefix.empty() ? it.key() : prefix + "." + it.key(), out);
    } else if (node.is_array()) {
        for (std::size_t i = 0; i < node.size(); ++i) Flatten(node[i], prefix + "." + std::to_string(i), out);
    } else if (node.is_string()) {
        out[prefix] = node.get<std::string>();
    } else if (!node.is_null()) {
        // A null writes nothing, so a null in the second file leaves the value of the first in
        // place.
        out[prefix] = node.dump();
    }
}

// Parse errors name the file and the byte offset only: the text around the
// error may be a key.
void ReadInto(const std::string& text, const std::string& where, std::map<std::string, std::string, std::less<>>& out) {
    nlohmann::json doc;
    if (!JsonRead::Parse(text, doc) || !doc.is_object()) {
        Log::Error("[Settings] " + where + " is not a JSON object; its values are ignored");
        return;
    }
    // Adds to what out already holds. Array elements merge by index: [1,2,3] followed by [9] from
    // the second file reads as 9, 2, 3.
    Flatten(doc, "", out);
}

void EnsureLoaded() {
    if (!S().loaded) Settings::Load();
}

// The pointer leads into one of the maps and is good only until that entry is changed or erased,
// or the store is loaded again or reset. Null means the key is in neither map; an empty text still
// counts as found.
const std::string* Find(std::string_view key) {
    EnsureLoaded();
    Store& s = S();
    if (auto it = s.overrides.find(key); it != s.overrides.end()) return &it->second;
    if (auto it = s.values.find(key); it != s.values.end()) return &it->second;
    return nullptr;
}

void WrongKind(std::string_view key, const char* kind) {
    Log::Error("[Settings] '" + std::string(key.substr(0, 64)) + "' is not " + kind + "; the default is used");
}

}  // namespace

void Settings::Load() {
    Store& s = S();
    s.values.clear();
    // Stays set even when neither file can be read, so the getters do not go back to the disk on
    // every call.
    s.loaded = true;
    std::string text;
    if (Resources::Exists(kFileName) && Resources::LoadText(kFileName, text))
        ReadInto(text, std::string("data/") + kFileName, s.values);
    else
        Log::Warning("[Settings] no settings.json under the data root: every service setting is empty");
    std::string folder = DataFolder::Path();
    if (!folder.empty()) {
        std::string path = folder + "/" + kFileName;
        // Must come after the data root's file, since the later write to a key wins. A failed read
        // is not logged here, and the defaults stand.
        if (AtomicFile::ReadAll(path, text, kMaxFileBytes)) ReadInto(text, path, s.values);
    }
}

void Settings::Reset() {
    Store& s = S();
    s.values.clear();
    s.overrides.clear();
    s.loaded = false;
}

bool Settings::Has(std::string_view key) { return Find(key) != nullptr; }

std::string Settings::GetString(std::string_view key, std::string_view fallback) {
    const std::string* v = Find(key);
    return v ? *v : std::string(fallback);
}

int Settings::GetInt(std::string_view key, int fallback) {
    const std::string* v = Find(key);
    if (!v) return fallback;
    int out = 0;
    auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
    // The whole text must be used up: "12abc" and "3.0" give the fallback, as does a number too
    // large for int.
    if (ec != std::errc() || end != v->data() + v->size()) {
        WrongKind(key, "a whole number");
        return fallback;
    }
    return out;
}

double Settings::GetDouble(std::string_view key, double fallback) {
    const std::string* v = Find(key);
    if (!v) return fallback;
    char* end = nullptr;
    double out = std::strtod(v->c_str(), &end);
    // For an empty text strtod stops where it began, which is also the end of the text, so only
    // the separate test catches it.
    if (v->empty() || end != v->c_str() + v->size()) {
        WrongKind(key, "a number");
        return fallback;
    }
    return out;
}

// The fallback for a missing key goes through the same range test, so pass one within lo..hi.
int Settings::GetInt(std::string_view key, int fallback, int lo, int hi) {
    int v = GetInt(key, fallback);
    if (v >= lo && v <= hi) return v;
    Log::Error("[Settings] '" + std::string(key).substr(0, 64) + "' is outside " + std::to_string(lo) + ".." +
               std::to_string(hi) + "; the default is used");
    return fallback;
}

double Settings::GetDouble(std::string_view key, double fallback, double lo, double hi) {
    double v = GetDouble(key, fallback);
    // strtod accepts "inf" and "nan", so the finite test is needed even when a bound is infinite.
    if (std::isfinite(v) && v >= lo && v <= hi) return v;
    char range[64];
    std::snprintf(range, sizeof range, "%g..%g", lo, hi);
    Log::Error("[Settings] '" + std::string(key).substr(0, 64) + "' is outside " + range + "; the default is used");
    return fallback;
}

bool Settings::GetBool(std::string_view key, bool fallback) {
    const std::string* v = Find(key);
    if (!v) return fallback;
    // The match is exact: a JSON true or 1 arrives as this text, while "True" or "yes" gives the
    // fallback.
    if (*v == "true" || *v == "1") return true;
    if (*v == "false" || *v == "0") return false;
    WrongKind(key, "true or false");
    return fallback;
}

void Settings::Set(std::string_view key, std::string_view value) {
    S().overrides[std::string(key)] = std::string(value);
}

void Settings::Unset(std::string_view key) {
    auto& o = S().overrides;
    if (auto it = o.find(key); it != o.end()) o.erase(it);
}

}  // namespace meadow
