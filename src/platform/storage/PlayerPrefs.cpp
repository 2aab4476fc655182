#include "platform/storage/PlayerPrefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"

// Durability. Each write is its own transaction in WAL mode with
// synchronous=NORMAL: the commit is written to prefs.db-wal before the call
// returns, so the operating system holds it even if the process is killed right
// after. Syncing the WAL to the disk on every commit (synchronous=FULL) would
// also cover power loss but costs milliseconds per write; instead the WAL is
// synced when it is checkpointed: by Save(), by the background checkpointer and
// at Close(). A power cut can lose the commits since then, never corrupt the file.
//
// Checkpoints. SQLite's automatic checkpoint would run on the writing thread and
// stall it for milliseconds (two fsyncs) every thousand writes or so. It is off;
// a thread with its own connection checkpoints once the WAL passes a small size.
// The WAL starts over only after a checkpoint that caught up with every commit,
// which a long uninterrupted burst of writes never allows; then the writer runs
// one catch-up checkpoint right after a background one (little left to copy, a
// few milliseconds once per few thousand writes), so the WAL stays bounded.

namespace meadow {
namespace {

// Stored in the "type" column; the value column holds INTEGER, REAL or TEXT.
enum class PrefType : int { Int = 1, Float = 2, String = 3 };

// variant index + 1 == PrefType
using Value = std::variant<int, float, std::string>;

struct Entry {
    Value value;
    bool unsaved = false;  // the last write of this key failed; Save() retries it
};

struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

using Cache = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

constexpr int kBackgroundCheckpointPages = 128;  // about 512 KB of WAL
constexpr int kCatchUpPages = 2048;              // about 8 MB: a long burst of writes
constexpr int kBusyTimeoutMs = 2000;             // another process holding the write lock
constexpr const char* kFileName = "prefs.db";

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL CHECK(type BETWEEN 1 AND 3),"
    " value) WITHOUT ROWID";

// Binds text without copying; an empty view may have a null pointer, which SQLite
// would store as NULL instead of "".
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    return sqlite3_bind_text(stmt, index, text.data() ? text.data() : "", int(text.size()), SQLITE_STATIC);
}

// Runs one statement and keeps the first column of the first row, if any.
int ExecFirst(sqlite3* db, const char* sql, std::string* first = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW && first) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        *first = text ? reinterpret_cast<const char*>(text) : "";
    }
    while (rc == SQLITE_ROW) rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Copies the WAL back into the database on a thread of its own, so that the
// fsyncs of a checkpoint never stall the thread that writes preferences.
class Checkpointer {
public:
    bool Start(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
                SQLITE_OK ||
            ExecFirst(_db, "PRAGMA synchronous=NORMAL") != SQLITE_OK) {
            sqlite3_close(_db);
            _db = nullptr;
            return false;
        }
        _stopping = false;
        _requested = false;
        _catchUpDue = false;
        _thread = std::thread([this] { Run(); });
        return true;
    }

    void Stop() {
        if (!_thread.joinable()) return;
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _wake.notify_one();
        _thread.join();
        sqlite3_close(_db);
        _db = nullptr;
    }

    bool Running() const { return _db != nullptr; }

    // Cheap enough for the WAL hook: a lock and, once per request, a wake-up.
    void Request() {
        std::lock_guard lock(_mutex);
        if (_requested) return;
        _requested = true;
        _wake.notify_one();
    }

    // Held while any connection runs a checkpoint: SQLite refuses a second one at
    // the same time instead of waiting for it.
    std::mutex& RunMutex() { return _runMutex; }

    // Set after a background checkpoint that could not catch up with a long burst
    // of writes; the writer then checkpoints once itself and clears it.
    bool CatchUpDue() const { return _catchUpDue.load(std::memory_order_acquire); }
    void CatchUpDone() { _catchUpDue.store(false, std::memory_order_release); }

private:
    void Run() {
        for (;;) {
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [this] { return _requested || _stopping; });
                if (_stopping) return;
                _requested = false;
            }
            if (CatchUpDue()) continue;  // the writer's turn
            int walFrames = 0, copiedFrames = 0;
            std::lock_guard run(_runMutex);
            if (sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &walFrames, &copiedFrames) ==
                    SQLITE_OK &&
                walFrames >= kCatchUpPages && copiedFrames < walFrames)
                _catchUpDue.store(true, std::memory_order_release);
        }
    }

    sqlite3* _db = nullptr;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _requested = false;
    std::atomic<bool> _stopping{false};
    std::atomic<bool> _catchUpDue{false};
    std::mutex _runMutex;
};

enum class Mode { Closed, File, Memory };
enum class OpenResult { Ok, Damaged, Unavailable };

struct Store {
    std::mutex mutex;  // held by every call
    Mode mode = Mode::Closed;
    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    Cache cache;
    Checkpointer checkpointer;
    bool writeFailing = false;
    // Batching: changes wait here (key; absent from the cache = deleted) until Commit.
    bool batching = false;
    std::unordered_set<std::string, KeyHash, std::equal_to<>> pending;
    bool pendingDeleteAll = false;

    ~Store() { CloseFile(); }

    void CloseFile() {
        checkpointer.Stop();
        for (sqlite3_stmt** stmt : {&upsert, &remove, &removeAll}) {
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
        }
        if (db) sqlite3_close(db);  // the last connection checkpoints and removes the WAL
        db = nullptr;
    }
};

Store& TheStore() {
    static Store store;
    return store;
}

int OnWalCommit(void* context, sqlite3*, const char*, int pages) {
    Store& s = *static_cast<Store*>(context);
    if (pages >= kBackgroundCheckpointPages && s.checkpointer.Running()) s.checkpointer.Request();
    return SQLITE_OK;
}

// Which failures mean the file itself is bad (move it aside) and which mean it
// cannot be used right now (locked, disk full, folder read-only: leave it alone).
OpenResult Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: return OpenResult::Damaged;
        case SQLITE_IOERR:
            return rc == SQLITE_IOERR_READ || rc == SQLITE_IOERR_SHORT_READ ? OpenResult::Damaged
                                                                            : OpenResult::Unavailable;
        default: return OpenResult::Unavailable;
    }
}

std::string Describe(sqlite3* db, int rc) {
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// Reads every row into the cache; rows that do not fit their type are skipped.
int LoadRows(Store& s, int& skipped) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(s.db, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(keyText ? keyText : "", std::size_t(sqlite3_column_bytes(stmt, 0)));
        int type = sqlite3_column_int(stmt, 1);
        int storage = sqlite3_column_type(stmt, 2);
        if (type == int(PrefType::Int) && storage == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            if (v < INT_MIN || v > INT_MAX) {
                ++skipped;
                continue;
            }
            s.cache[std::move(key)] = Entry{Value(std::in_place_index<0>, int(v))};
        } else if (type == int(PrefType::Float) &&
                   (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER || storage == SQLITE_NULL)) {
            // SQLite keeps NaN as NULL.
            float v = storage == SQLITE_NULL ? NAN : float(sqlite3_column_double(stmt, 2));
            s.cache[std::move(key)] = Entry{Value(std::in_place_index<1>, v)};
        } else if (type == int(PrefType::String) && (storage == SQLITE_TEXT || storage == SQLITE_BLOB)) {
            const char* text = static_cast<const char*>(sqlite3_column_blob(stmt, 2));
            std::string v(text ? text : "", std::size_t(sqlite3_column_bytes(stmt, 2)));
            s.cache[std::move(key)] = Entry{Value(std::in_place_index<2>, std::move(v))};
        } else {
            ++skipped;
        }
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

OpenResult TryOpen(Store& s, std::string& reason) {
    // A path that exists but is no readable regular file is bad input as well.
    struct stat info {};
    if (::stat(s.path.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            reason = "not a regular file";
            return OpenResult::Damaged;
        }
        int fd = ::open(s.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            reason = std::string("unreadable: ") + std::strerror(errno);
            return errno == EACCES || errno == EPERM || errno == EIO ? OpenResult::Damaged
                                                                     : OpenResult::Unavailable;
        }
        // Checked before SQLite sees the file: closing a connection to a file that
        // is not a database still deletes its -wal, which belongs to the evidence.
        char header[16] = {};
        ssize_t got = ::read(fd, header, sizeof header);
        int readError = errno;
        ::close(fd);
        if (got != 0 && (got != ssize_t(sizeof header) || std::memcmp(header, "SQLite format 3", 16) != 0)) {
            reason = got < 0 ? std::string("unreadable: ") + std::strerror(readError) : "not a database";
            return OpenResult::Damaged;
        }
    }
    bool created = info.st_mode == 0;

    int rc = sqlite3_open_v2(s.path.c_str(), &s.db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto fail = [&](const char* step, int code) {
        reason = std::string(step) + ": " + Describe(s.db, code);
        return Classify(code);
    };
    if (rc != SQLITE_OK) return fail("cannot open", rc);
    sqlite3_extended_result_codes(s.db, 1);
    sqlite3_busy_timeout(s.db, kBusyTimeoutMs);

    // Nothing is changed in the file until it has passed the checks, so a file that
    // gets moved aside is moved as it was found.
    std::string check;
    if ((rc = ExecFirst(s.db, "PRAGMA quick_check", &check)) != SQLITE_OK) return fail("cannot read", rc);
    if (check != "ok") {
        reason = "failed the quick check: " + check;
        return OpenResult::Damaged;
    }
    if ((rc = ExecFirst(s.db, kSchema)) != SQLITE_OK) return fail("cannot create the table", rc);

    // A table of the same name with other columns fails here: not our file.
    const unsigned persistent = SQLITE_PREPARE_PERSISTENT;
    if ((rc = sqlite3_prepare_v3(s.db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1,
                                 persistent, &s.upsert, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(s.db, "DELETE FROM prefs WHERE key = ?1", -1, persistent, &s.remove,
                                 nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(s.db, "DELETE FROM prefs", -1, persistent, &s.removeAll, nullptr)) !=
            SQLITE_OK) {
        reason = std::string("unexpected table layout: ") + sqlite3_errmsg(s.db);
        return (rc & 0xff) == SQLITE_ERROR ? OpenResult::Damaged : Classify(rc);
    }
    int skipped = 0;
    if ((rc = LoadRows(s, skipped)) != SQLITE_OK) {
        s.cache.clear();
        return fail("cannot read the entries", rc);
    }

    std::string mode;
    if ((rc = ExecFirst(s.db, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return fail("cannot configure", rc);
    const bool wal = mode == "wal";
    if (!wal) Log::Warning("PlayerPrefs: WAL mode unavailable (journal mode " + mode + "), writes are slower");
    const bool background = wal && sqlite3_threadsafe() != 0;
    if ((rc = ExecFirst(s.db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK ||
        // Truncating a large WAL at each restart costs the writer milliseconds;
        // keep up to 64 MB of it (it is deleted at Close anyway).
        (rc = ExecFirst(s.db, "PRAGMA journal_size_limit=67108864")) != SQLITE_OK ||
        (background && (rc = ExecFirst(s.db, "PRAGMA wal_autocheckpoint=0")) != SQLITE_OK))
        return fail("cannot configure", rc);
    if (skipped > 0)
        Log::Warning("PlayerPrefs: skipped " + std::to_string(skipped) + " entries whose value does not match its type");

    // A new file's folder entry must reach the disk too.
    if (created) {
        int dir = ::open(s.path.substr(0, s.path.rfind('/') + 1).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    if (wal) sqlite3_wal_hook(s.db, OnWalCommit, &s);
    if (background && !s.checkpointer.Start(s.path)) ExecFirst(s.db, "PRAGMA wal_autocheckpoint=1000");
    return OpenResult::Ok;
}

// Moves prefs.db with its -wal and -shm to prefs.db.corrupt-<stamp>[-n]; returns
// the new name, empty (with error set) when the main file could not be moved.
std::string MoveAside(const std::string& path, int& error) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string target = path + ".corrupt-" + stamp;
    for (int n = 2; AtomicFile::Exists(target) && n < 100; ++n)
        target = path + ".corrupt-" + stamp + "-" + std::to_string(n);
    if (::rename(path.c_str(), target.c_str()) != 0) {
        error = errno;
        return {};
    }
    for (const char* suffix : {"-wal", "-shm"})
        if (::rename((path + suffix).c_str(), (target + suffix).c_str()) != 0 && errno != ENOENT)
            ::unlink((path + suffix).c_str());  // a stale side file must not meet the new database
    return target;
}

// Callers hold the store's lock.
void UseBeforeOpen(Store& s) {
    if (s.mode != Mode::Closed) return;
    s.mode = Mode::Memory;
    Log::Warning("PlayerPrefs: used before Open; values are kept in memory only");
}

void NoteWrite(Store& s, bool ok, std::string_view key) {
    if (ok) {
        if (s.writeFailing) Log::Info("PlayerPrefs: writes succeed again");
        s.writeFailing = false;
        return;
    }
    // A full disk fails every write; one line per run of failures is enough.
    if (!s.writeFailing)
        Log::Error("PlayerPrefs: cannot write \"" + std::string(key) + "\": " + sqlite3_errmsg(s.db) +
                   " (further failures are not logged until a write succeeds)");
    s.writeFailing = true;
}

bool WriteEntry(Store& s, std::string_view key, Entry& entry) {
    if (s.mode != Mode::File) return false;
    sqlite3_stmt* stmt = s.upsert;
    BindText(stmt, 1, key);
    sqlite3_bind_int(stmt, 2, int(entry.value.index()) + 1);
    switch (entry.value.index()) {
        case 0: sqlite3_bind_int(stmt, 3, std::get<0>(entry.value)); break;
        case 1: sqlite3_bind_double(stmt, 3, double(std::get<1>(entry.value))); break;
        default: BindText(stmt, 3, std::get<2>(entry.value)); break;
    }
    bool ok = sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    NoteWrite(s, ok, key);
    entry.unsaved = !ok;
    if (s.checkpointer.CatchUpDue()) {
        std::lock_guard run(s.checkpointer.RunMutex());
        sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        s.checkpointer.CatchUpDone();
    }
    return ok;
}

template <std::size_t Index, typename T>
bool Set(std::string_view key, T&& value) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    UseBeforeOpen(s);
    auto it = s.cache.find(key);
    if (it == s.cache.end()) {
        it = s.cache.emplace(std::string(key), Entry{Value(std::in_place_index<Index>, std::forward<T>(value))})
                 .first;
    } else {
        Entry& entry = it->second;
        // Writing the value already stored costs nothing.
        if (entry.value.index() == Index && std::get<Index>(entry.value) == value && !entry.unsaved)
            return s.mode == Mode::File;
        entry.value.template emplace<Index>(std::forward<T>(value));
    }
    if (s.batching && s.mode == Mode::File) {
        s.pending.emplace(key);
        return true;
    }
    return WriteEntry(s, key, it->second);
}

// Writes every batched change in one transaction: all of them or none. Callers
// hold the store's lock.
bool CommitPending(Store& s) {
    if (s.mode != Mode::File || (s.pending.empty() && !s.pendingDeleteAll)) return true;
    bool ok = ExecFirst(s.db, "BEGIN IMMEDIATE") == SQLITE_OK;
    std::string_view failedKey = "(batch)";
    if (ok && s.pendingDeleteAll) {
        ok = sqlite3_step(s.removeAll) == SQLITE_DONE;
        sqlite3_reset(s.removeAll);
    }
    for (auto it = s.pending.begin(); ok && it != s.pending.end(); ++it) {
        const std::string& key = *it;
        auto found = s.cache.find(key);
        sqlite3_stmt* stmt = found == s.cache.end() ? s.remove : s.upsert;
        BindText(stmt, 1, key);
        if (found != s.cache.end()) {
            const Value& value = found->second.value;
            sqlite3_bind_int(stmt, 2, int(value.index()) + 1);
            switch (value.index()) {
                case 0: sqlite3_bind_int(stmt, 3, std::get<0>(value)); break;
                case 1: sqlite3_bind_double(stmt, 3, double(std::get<1>(value))); break;
                default: BindText(stmt, 3, std::get<2>(value)); break;
            }
        }
        ok = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (!ok) failedKey = key;
    }
    if (ok) ok = ExecFirst(s.db, "COMMIT") == SQLITE_OK;
    if (!ok) {
        // Kept pending: the next commit tries the whole batch again.
        NoteWrite(s, false, failedKey);
        ExecFirst(s.db, "ROLLBACK");
        return false;
    }
    NoteWrite(s, true, failedKey);
    s.pending.clear();
    s.pendingDeleteAll = false;
    if (s.checkpointer.CatchUpDue()) {
        std::lock_guard run(s.checkpointer.RunMutex());
        sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        s.checkpointer.CatchUpDone();
    }
    return true;
}

template <std::size_t Index, typename R, typename D>
R Get(std::string_view key, D&& defaultValue) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    UseBeforeOpen(s);
    auto it = s.cache.find(key);
    if (it == s.cache.end() || it->second.value.index() != Index) return R(std::forward<D>(defaultValue));
    return std::get<Index>(it->second.value);
}

}  // namespace

bool PlayerPrefs::Open(const std::string& folder) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    CommitPending(s);
    s.CloseFile();
    s.cache.clear();
    s.pending.clear();
    s.pendingDeleteAll = false;
    s.writeFailing = false;
    s.mode = Mode::Memory;
    s.path.clear();
    if (folder.empty() || !AtomicFile::CreateDirectories(folder)) {
        Log::Error("PlayerPrefs: no usable folder \"" + folder + "\"; values are kept in memory only");
        return false;
    }
    s.path = folder + (folder.back() == '/' ? "" : "/") + kFileName;

    std::string reason;
    OpenResult result = TryOpen(s, reason);
    if (result == OpenResult::Damaged) {
        s.CloseFile();
        s.cache.clear();
        int error = 0;
        std::string aside = MoveAside(s.path, error);
        if (aside.empty()) {
            Log::Error("PlayerPrefs: " + s.path + " is damaged (" + reason + ") and cannot be moved aside: " +
                       std::strerror(error) + "; values are kept in memory only");
            s.path.clear();
            return false;
        }
        Log::Error("PlayerPrefs: " + s.path + " is damaged (" + reason + "); moved aside as " + aside +
                   ", starting with empty preferences");
        result = TryOpen(s, reason);
    }
    if (result != OpenResult::Ok) {
        Log::Error("PlayerPrefs: cannot use " + s.path + " (" + reason + "); values are kept in memory only");
        s.CloseFile();
        s.cache.clear();
        s.path.clear();
        return false;
    }
    s.mode = Mode::File;
    return true;
}

bool PlayerPrefs::Open() { return Open(DataFolder::Path()); }

void PlayerPrefs::Close() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    CommitPending(s);
    s.CloseFile();
    s.cache.clear();
    s.pending.clear();
    s.pendingDeleteAll = false;
    s.batching = false;
    s.path.clear();
    s.writeFailing = false;
    s.mode = Mode::Closed;
}

bool PlayerPrefs::IsPersistent() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.mode == Mode::File;
}

std::string PlayerPrefs::FilePath() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.mode == Mode::File ? s.path : std::string();
}

bool PlayerPrefs::SetInt(std::string_view key, int value) { return Set<0>(key, value); }
bool PlayerPrefs::SetFloat(std::string_view key, float value) { return Set<1>(key, value); }
bool PlayerPrefs::SetString(std::string_view key, std::string_view value) { return Set<2>(key, std::string(value)); }

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return Get<0, int>(key, defaultValue); }
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) { return Get<1, float>(key, defaultValue); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Get<2, std::string>(key, defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    UseBeforeOpen(s);
    return s.cache.find(key) != s.cache.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    UseBeforeOpen(s);
    auto it = s.cache.find(key);
    if (it == s.cache.end()) return;
    s.cache.erase(it);
    if (s.mode != Mode::File) return;
    if (s.batching) {
        s.pending.emplace(key);
        return;
    }
    BindText(s.remove, 1, key);
    bool ok = sqlite3_step(s.remove) == SQLITE_DONE;
    sqlite3_reset(s.remove);
    sqlite3_clear_bindings(s.remove);
    NoteWrite(s, ok, key);
}

void PlayerPrefs::DeleteAll() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    UseBeforeOpen(s);
    s.cache.clear();
    if (s.mode != Mode::File) return;
    if (s.batching) {
        s.pending.clear();
        s.pendingDeleteAll = true;
        return;
    }
    bool ok = sqlite3_step(s.removeAll) == SQLITE_DONE;
    sqlite3_reset(s.removeAll);
    NoteWrite(s, ok, "(all keys)");
}

bool PlayerPrefs::Save() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    UseBeforeOpen(s);
    if (s.mode != Mode::File) return false;
    // Retry the writes that failed earlier (a disk that was full, say).
    bool ok = CommitPending(s);
    for (auto& [key, entry] : s.cache)
        if (entry.unsaved) ok = WriteEntry(s, key, entry) && ok;
    // A checkpoint syncs the WAL, copies it into the database and syncs that.
    std::lock_guard run(s.checkpointer.RunMutex());
    int rc = sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Log::Error(std::string("PlayerPrefs: flush failed: ") + sqlite3_errmsg(s.db));
        return false;
    }
    return ok;
}

std::vector<PrefsEntry> PlayerPrefs::Entries() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    std::vector<PrefsEntry> entries;
    entries.reserve(s.cache.size());
    for (const auto& [key, entry] : s.cache) {
        PrefsEntry& e = entries.emplace_back();
        e.key = key;
        if (const int* i = std::get_if<int>(&entry.value)) {
            e.type = PrefsEntry::Type::Int;
            e.intValue = *i;
        } else if (const float* f = std::get_if<float>(&entry.value)) {
            e.type = PrefsEntry::Type::Float;
            e.floatValue = *f;
        } else {
            e.type = PrefsEntry::Type::String;
            e.text = std::get<std::string>(entry.value);
        }
    }
    std::sort(entries.begin(), entries.end(), [](const PrefsEntry& a, const PrefsEntry& b) { return a.key < b.key; });
    return entries;
}

void PlayerPrefs::SetBatching(bool on) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    if (!on) CommitPending(s);
    s.batching = on;
}

bool PlayerPrefs::IsBatching() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.batching;
}

bool PlayerPrefs::Commit() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return CommitPending(s);
}

bool PlayerPrefs::HasPending() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.mode == Mode::File && (!s.pending.empty() || s.pendingDeleteAll);
}

bool PlayerPrefs::WritesFailing() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.writeFailing;
}

}  // namespace meadow
