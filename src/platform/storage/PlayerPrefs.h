#pragma once
// PlayerPrefs: the typed key-value preference store (int, float, string) kept in
// "prefs.db", a SQLite database in WAL mode inside the persistent data folder.
// Reads come from an in-memory copy; every write is committed before the call
// returns, so it survives the process being killed at any moment. Against power
// loss or an OS crash the last commits are safe once Save() returned (or the
// background checkpoint ran); the file itself stays consistent either way.
#include <string>
#include <string_view>
#include <vector>

namespace meadow {

// One stored value with its type (a copy, for snapshots of the whole store).
struct PrefsEntry {
    enum class Type { Int, Float, String };
    std::string key;
    Type type = Type::Int;
    int intValue = 0;
    float floatValue = 0;
    std::string text;
};

class PlayerPrefs {
public:
    // Start-up and shutdown: opens (or creates) folder/prefs.db. A damaged file is
    // moved aside as prefs.db.corrupt-<yyyyMMdd-HHmmss> and the store starts empty.
    // Returns false when the store could not be backed by a file (it then keeps
    // values in memory only, with an error logged). Open() uses DataFolder::Path().
    // Used before Open, the store keeps values in memory (one warning); Open drops them.
    static bool Open(const std::string& folder);
    static bool Open();
    static void Close();
    // True while writes go to the file (false when closed or memory-only).
    static bool IsPersistent();
    // Full path of the database file, empty when not backed by a file.
    static std::string FilePath();

    // Writes: true once the value is committed to the file (false when memory-only
    // or the write failed; the in-memory value is updated in every case).
    static bool SetInt(std::string_view key, int value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetString(std::string_view key, std::string_view value);

    // Reads: a missing key, or a key stored with another type, gives the default.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Every stored value, sorted by key.
    static std::vector<PrefsEntry> Entries();

    // Batching: while on, writes and deletes change the in-memory copy and wait
    // for Commit(), which stores all of them in one transaction, so a kill leaves
    // the file at one commit or the next, never between. Turning it off commits.
    // Save() and Close() commit too. A failed commit keeps the changes for the next.
    static void SetBatching(bool on);
    static bool IsBatching();
    static bool Commit();
    static bool HasPending();
    // True after a write or commit failed and none has succeeded since (a full
    // disk, a read-only folder).
    static bool WritesFailing();

    // Flush: syncs everything committed so far to the disk (power-loss safe).
    // Costs a few milliseconds; call it on pause and quit, not every frame.
    static bool Save();
};

}  // namespace meadow
