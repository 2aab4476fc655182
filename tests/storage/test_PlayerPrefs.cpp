/*
 * Tests the key-value store kept in prefs.db: typed reads, exact round trips, deletes, recovery
 * from unusable files, and what is left when a writing process is killed. The store is reached
 * through static calls and shared by the whole process, so the fixture opens it on a scratch
 * folder before a test and closes it afterwards. Closing and opening again makes later reads
 * depend on the file instead of on values left in memory. Tests that edit the file by hand or let
 * a child process write it close the store first.
 */
#include "platform/storage/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>

#include "platform/engine/Log.h"
#include "storage/StorageTestSupport.h"

namespace meadow {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// "n12" and the like (built by appending: GCC 12 warns wrongly about "n" + string).
std::string Key(const char* prefix, int n) {
    std::string key = prefix;
    key += std::to_string(n);
    return key;
}

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        // A fatal failure in SetUp keeps the test body from running against a store that did not
        // open.
        ASSERT_TRUE(PlayerPrefs::Open(_folder.Path()));
    }
    void TearDown() override {
        // Some tests end with the store already closed, so Close has to accept a second call.
        PlayerPrefs::Close();
        Log::SetQuiet(false);
    }
    void Reopen() {
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(_folder.Path()));
    }
    // Names of the files moved aside in the folder.
    std::vector<std::string> Aside() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(_folder.Path())) {
            std::string name = e.path().filename().string();
            // rfind with position 0 is a prefix test; it also matches the side files, whose names
            // only add an ending.
            if (name.rfind("prefs.db.corrupt-", 0) == 0) names.push_back(name);
        }
        // Directory order is unspecified. Sorting puts a moved database ahead of the same name
        // with "-wal" added, which the damaged file test relies on.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder _folder;
};

// A key read with another type than it was stored with gives the default, and the
// type survives a reopen (it is stored, not guessed from the value).
TEST_F(PlayerPrefsTest, ReadingWithAnotherTypeGivesTheDefault) {
    enum Kind { Int, Float, String };
    struct Case {
        Kind stored;
        Kind read;
    };
    const Case cases[] = {{Int, Int},       {Int, Float},    {Int, String},   {Float, Int},   {Float, Float},
                          {Float, String}, {String, Int},   {String, Float}, {String, String}};
    // Gives each pair its own key from the enum values: stored Float (1) and read String (2) make
    // "k12".
    auto key = [](const Case& c) { return Key("k", c.stored * 10 + c.read); };
    for (const Case& c : cases) {
        if (c.stored == Int) PlayerPrefs::SetInt(key(c), 5);
        if (c.stored == Float) PlayerPrefs::SetFloat(key(c), 1.5f);
        if (c.stored == String) PlayerPrefs::SetString(key(c), "x");
    }
    // The first pass reads what was just set, the second what came back from the file.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            SCOPED_TRACE(key(c) + (pass ? " after reopen" : ""));
            // The defaults differ from the stored values, so a silent conversion would show: the
            // integer 5 read as a float must give 7.25, not 5.
            const bool same = c.stored == c.read;
            switch (c.read) {
                case Int: EXPECT_EQ(PlayerPrefs::GetInt(key(c), 7), same ? 5 : 7); break;
                case Float: EXPECT_EQ(PlayerPrefs::GetFloat(key(c), 7.25f), same ? 1.5f : 7.25f); break;
                case String: EXPECT_EQ(PlayerPrefs::GetString(key(c), "def"), same ? "x" : "def"); break;
            }
            // A type mismatch hides the value but not the key.
            EXPECT_TRUE(PlayerPrefs::HasKey(key(c)));
        }
        Reopen();
    }
    // Writing another type replaces the entry and its type.
    PlayerPrefs::SetInt("k0", 3);
    PlayerPrefs::SetString("k0", "now text");
    Reopen();
    // The text replaced the integer 3 and its type, so an integer read falls back to -1.
    EXPECT_EQ(PlayerPrefs::GetInt("k0", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("k0"), "now text");
    EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("missing"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
}

// Awkward keys and values come back exactly, from memory and from the file; keys
// that look like SQL are data.
TEST_F(PlayerPrefsTest, ValuesRoundTripExactly) {
    // The length is given because construction from a plain C string would stop at the zero byte
    // and leave just "a".
    const std::string nul("a\0b", 3);
    const std::string big(1 << 20, 'z');
    const std::string sqlKey = "x'); DROP TABLE prefs; --";
    PlayerPrefs::SetInt("min", INT_MIN);
    PlayerPrefs::SetInt("max", INT_MAX);
    // The smallest positive float turns into zero if it is rounded or flushed anywhere on the way.
    PlayerPrefs::SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    PlayerPrefs::SetFloat("inf", -std::numeric_limits<float>::infinity());
    // SQLite stores a NaN bound as a double as NULL, so this value needs care to come back. It is
    // unequal even to itself, hence isnan in the check below.
    PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetString("", "empty key");
    PlayerPrefs::SetString("empty", "");
    PlayerPrefs::SetString(nul, nul);
    PlayerPrefs::SetString("utf8 ключ 鍵", "värde 値");
    PlayerPrefs::SetString("big", big);
    PlayerPrefs::SetInt(sqlKey, 1);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass ? "after reopen" : "in memory");
        EXPECT_EQ(PlayerPrefs::GetInt("min"), INT_MIN);
        EXPECT_EQ(PlayerPrefs::GetInt("max"), INT_MAX);
        EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
        EXPECT_EQ(PlayerPrefs::GetFloat("inf"), -std::numeric_limits<float>::infinity());
        EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
        EXPECT_EQ(PlayerPrefs::GetString(""), "empty key");
        EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
        // A stored empty string is a value, so the default must not replace it.
        EXPECT_EQ(PlayerPrefs::GetString("empty", "def"), "");
        EXPECT_EQ(PlayerPrefs::GetString(nul), nul);
        // Would be true if the key with the zero byte had been cut off at that byte.
        EXPECT_FALSE(PlayerPrefs::HasKey("a"));
        EXPECT_EQ(PlayerPrefs::GetString("utf8 ключ 鍵"), "värde 値");
        // Compared inside EXPECT_TRUE so that a failure does not print two strings of a megabyte.
        EXPECT_TRUE(PlayerPrefs::GetString("big") == big);
        EXPECT_EQ(PlayerPrefs::GetInt(sqlKey), 1);
        Reopen();
    }
}

TEST_F(PlayerPrefsTest, DeletesAreDurable) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetFloat("b", 2.0f);
    PlayerPrefs::SetString("c", "3");
    PlayerPrefs::DeleteKey("b");
    // Deleting a key that does not exist must do no harm to the others.
    PlayerPrefs::DeleteKey("never there");
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    Reopen();
    EXPECT_TRUE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_TRUE(PlayerPrefs::HasKey("c"));

    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    // Written after DeleteAll, so it has to survive the reopen while "a" and "c" stay gone; a
    // delete applied late would take it too.
    PlayerPrefs::SetInt("after", 9);
    EXPECT_TRUE(PlayerPrefs::Save());
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
    EXPECT_EQ(PlayerPrefs::GetInt("after"), 9);
}

// Every kind of unusable file is moved aside with its side files, logged once, and
// the store starts empty and keeps working.
TEST_F(PlayerPrefsTest, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    // The cases replace the file on disk, which must not happen under an open connection.
    PlayerPrefs::Close();
    const std::string db = _folder / "prefs.db";
    // A fixed seed gives the same garbage on every run.
    std::mt19937 random(42);
    std::string garbage(8192, '\0');
    for (char& c : garbage) c = char(random());

    struct Case {
        // One way to spoil the file: make puts the bad file in place, and needsPermissions marks a
        // case that depends on file modes being enforced.
        const char* name;
        std::function<void()> make;
        bool needsPermissions;
    };
    const Case cases[] = {
        {"garbage bytes",
         [&] {
             WriteFile(db, garbage);
             // This side file makes hadWal true below, so two files must be moved instead of one.
             WriteFile(db + "-wal", "not a wal either");
         },
         false},
        {"a text file", [&] { WriteFile(db, "volume=3\nname=player\n"); }, false},
        {"a folder", [&] { std::filesystem::create_directory(db); }, false},
        {"another program's table",
         [&] {
             // A sound SQLite database whose prefs table has other columns, so it is the table
             // layout that has to be rejected.
             sqlite3* other = nullptr;
             sqlite3_open(db.c_str(), &other);
             sqlite3_exec(other, "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('a', x'00')",
                          nullptr, nullptr, nullptr);
             sqlite3_close(other);
         },
         false},
        {"a damaged page",
         [&] {
             ASSERT_TRUE(PlayerPrefs::Open(_folder.Path()));
             // The values alone take 400 * 100 = 40000 bytes, well above the 16384 that the size
             // check below asks for.
             for (int i = 0; i < 400; ++i) PlayerPrefs::SetString(Key("old", i), std::string(100, 'v'));
             PlayerPrefs::Close();
             std::string bytes = ReadFile(db);
             ASSERT_GT(bytes.size(), 4u * 4096);
             // Overwrites bytes 4196 to 8191, the second 4096-byte block without its first 100
             // bytes. The start of the file is untouched, so it still looks like a database and
             // the damage lies deeper.
             std::fill(bytes.begin() + 4096 + 100, bytes.begin() + 2 * 4096, char(0x5a));
             WriteFile(db, bytes);
         },
         false},
        {"an unreadable file",
         [&] {
             WriteFile(db, "");
             ::chmod(db.c_str(), 0);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsPermissions && ::geteuid() == 0) continue;  // root reads anything
        // Clears what the previous case left, so the counts below belong to this case alone.
        // remove_all is needed because one case leaves a folder.
        for (const std::string& name : Aside()) std::filesystem::remove_all(_folder / name);
        std::filesystem::remove_all(db);
        std::filesystem::remove(db + "-wal");
        std::filesystem::remove(db + "-shm");
        c.make();
        // Has to be noted before Open, which moves the side file away.
        const bool hadWal = std::filesystem::exists(db + "-wal");
        // A folder counts as empty text here, and an unreadable file reads as empty too; the same
        // rule is applied after the move, so the comparison still holds for both.
        const std::string before = std::filesystem::is_regular_file(db) ? ReadFile(db) : "";

        Log::Capture capture;
        ASSERT_TRUE(PlayerPrefs::Open(_folder.Path()));
        EXPECT_EQ(capture.Count(LogLevel::Error), 1);
        EXPECT_TRUE(capture.Contains("moved aside"));
        std::vector<std::string> aside = Aside();
        ASSERT_EQ(aside.size(), hadWal ? 2u : 1u);
        const std::string moved = std::filesystem::is_regular_file(_folder / aside[0]) ? ReadFile(_folder / aside[0]) : "";
        EXPECT_TRUE(moved == before) << "the moved file differs from the damaged one";
        if (hadWal) {
            // SQLite finds a write-ahead log by adding "-wal" to the database name, so the moved
            // pair has to keep matching names.
            EXPECT_EQ(aside[1], aside[0] + "-wal");
        }

        // The damaged page case stored "old0"; rows from a file moved aside are not carried into
        // the new store.
        EXPECT_FALSE(PlayerPrefs::HasKey("old0"));
        EXPECT_TRUE(PlayerPrefs::SetInt("fresh", 1));
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(_folder.Path()));
        EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
        // Still the error from the first Open: the second one found a sound file and added none.
        EXPECT_EQ(capture.Count(LogLevel::Error), 1);
        PlayerPrefs::Close();
    }
}

// Rows edited by hand so that the value does not fit the type are skipped, the rest load.
TEST_F(PlayerPrefsTest, MismatchedRowsAreSkipped) {
    PlayerPrefs::SetInt("good", 4);
    PlayerPrefs::Close();
    sqlite3* other = nullptr;
    sqlite3_open((_folder / "prefs.db").c_str(), &other);
    // The columns are key, type and value, with type 1 for integers and 2 for floats. 9999999999
    // is a number but does not fit an int, whose largest value is 2147483647.
    ASSERT_EQ(sqlite3_exec(other,
                           "INSERT INTO prefs VALUES('int as text', 1, 'seven');"
                           "INSERT INTO prefs VALUES('float as text', 2, 'x');"
                           "INSERT INTO prefs VALUES('too big', 1, 9999999999);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    Log::Capture capture;
    ASSERT_TRUE(PlayerPrefs::Open(_folder.Path()));
    // Three bad rows give one warning between them, and skipping them does not count as an error.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("good"), 4);
    EXPECT_FALSE(PlayerPrefs::HasKey("int as text"));
    EXPECT_FALSE(PlayerPrefs::HasKey("too big"));
}

// Without a usable folder (or before Open) the store still answers from memory and
// says so; nothing is written anywhere.
TEST_F(PlayerPrefsTest, WithoutAFileTheStoreKeepsValuesInMemory) {
    PlayerPrefs::Close();
    const std::string blocked = _folder / "blocked";
    WriteFile(blocked, "a file where the folder should be");
    Log::Capture capture;
    // The parent of this path is a regular file, so the folder cannot be created.
    EXPECT_FALSE(PlayerPrefs::Open(blocked + "/meadow"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);  // the folder, then the store's consequence
    EXPECT_FALSE(PlayerPrefs::IsPersistent());
    // False means the value was not saved; it is still kept, as the read that follows shows.
    EXPECT_FALSE(PlayerPrefs::SetInt("a", 3));
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 3);
    EXPECT_FALSE(PlayerPrefs::Save());

    // Second half: the store is now closed and has no folder at all. The write and the read
    // together give a single warning.
    PlayerPrefs::Close();
    capture.Clear();
    EXPECT_FALSE(PlayerPrefs::SetString("b", "x"));
    EXPECT_EQ(PlayerPrefs::GetString("b"), "x");
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(capture.Contains("before Open"));
}

// A child writes numbered keys and reports each one after its write returned; it
// is killed at a random moment. Every reported key must be in the file.
TEST_F(PlayerPrefsTest, CommittedWritesSurviveSigkill) {
    // An open SQLite connection must not be carried across a fork, so the parent lets go of the
    // store and the child opens it itself.
    PlayerPrefs::Close();
    // Seeded differently on each run, so repeated runs kill the writer at different moments; the
    // round number in the messages tells which round failed.
    std::mt19937 random(std::random_device{}());
    int next = 0;
    for (int round = 0; round < 4; ++round) {
        const int first = next;
        // Wait for a random number of commits (enough to run background checkpoints),
        // then a random few microseconds more, then kill.
        const int wanted = std::uniform_int_distribution<int>(50, 6000)(random);
        const int delay = std::uniform_int_distribution<int>(0, 300)(random);
        test::KilledWriter run = test::KilledWriter::Run(
            first, wanted, delay, [&] { return PlayerPrefs::Open(_folder.Path()); },
            [&](int i) {
                // Each step makes two writes: a new "n" key, and one of 50 "s" keys used over and
                // over. The file therefore sees both added and overwritten rows.
                if (!PlayerPrefs::SetInt(Key("n", i), i) ||
                    !PlayerPrefs::SetString(Key("s", i % 50), std::string(200, char('a' + i % 26))))
                    return false;
                // Mixes in an explicit Save after steps 999, 1999 and so on, so a kill may also
                // land in or near one.
                if (i % 1000 == 999) PlayerPrefs::Save();
                return true;
            });
        ASSERT_TRUE(run.killed) << "the writer ended on its own";
        const int last = run.last;
        ASSERT_GE(last, first);

        ASSERT_TRUE(PlayerPrefs::Open(_folder.Path()));
        // Starts at 0 and not at first, so keys from earlier rounds must also outlive the later
        // kills.
        for (int i = 0; i <= last; ++i) ASSERT_EQ(PlayerPrefs::GetInt(Key("n", i), -1), i) << "round " << round;
        // At most the write in flight when the kill came can be there beyond the last report.
        EXPECT_FALSE(PlayerPrefs::HasKey(Key("n", last + 2)));
        PlayerPrefs::Close();
        // If the kill came at last = 120, the next round starts at 121. Should "n121" have reached
        // the file already, it is just written again with the same value.
        next = last + 1;
    }
}

// Batched changes reach the file only with Commit, all of them or none: a child
// moves a total between two keys (and deletes and restores a third) in batches
// and is killed at a random moment; the file always holds a whole batch.
TEST_F(PlayerPrefsTest, BatchesCommitWholeOrNotAtAll) {
    PlayerPrefs::SetBatching(true);
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::DeleteKey("gone");
    EXPECT_TRUE(PlayerPrefs::HasPending());
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);  // reads see the batch at once
    // Order inside a batch counts: this drops the pending "a" as well, and "b" comes after it, so
    // the commit leaves "b" alone.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("b", 2);
    ASSERT_TRUE(PlayerPrefs::Commit());
    EXPECT_FALSE(PlayerPrefs::HasPending());
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(_folder.Path()));
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
    PlayerPrefs::Close();

    std::mt19937 random(std::random_device{}());
    for (int round = 0; round < 3; ++round) {
        test::KilledWriter run = test::KilledWriter::Run(
            0, std::uniform_int_distribution<int>(20, 2000)(random), std::uniform_int_distribution<int>(0, 300)(random),
            [&] {
                // Open must succeed before batching is switched on; from then on the steps below
                // reach the file only through Commit.
                if (!PlayerPrefs::Open(_folder.Path())) return false;
                PlayerPrefs::SetBatching(true);
                return true;
            },
            [&](int i) {
                // Each step moves one unit from "x" to "y", so their sum stays 1000, with the
                // defaults 1000 and 0 standing in before the first batch. Between the two writes
                // the sum is off by one, which a partly written batch could expose.
                int x = PlayerPrefs::GetInt("x", 1000);
                PlayerPrefs::SetInt("x", x - 1);
                int y = PlayerPrefs::GetInt("y", 0) + 1;
                PlayerPrefs::SetInt("y", y);
                // Ties "z" to "y": it is absent exactly when y % 3 is 1, so y = 4 has none while y
                // = 2 and y = 3 do.
                if (y % 3 == 1) PlayerPrefs::DeleteKey("z");
                else PlayerPrefs::SetString("z", std::string(300, char('a' + i % 26)));
                // Commits after i = 3, 7, 11 and so on, so a batch holds four steps. The committed
                // "y" runs 4, 8, 12, 16, leaving "z" absent, present, present, absent; the other
                // steps just report success.
                return i % 4 != 3 || PlayerPrefs::Commit();
            });
        ASSERT_TRUE(run.killed);
        ASSERT_TRUE(PlayerPrefs::Open(_folder.Path()));
        // After one batch the file holds x = 996 and y = 4. The check does not care which batch
        // was last, only that it is whole.
        EXPECT_EQ(PlayerPrefs::GetInt("x", 1000) + PlayerPrefs::GetInt("y", 0), 1000) << "round " << round;
        EXPECT_EQ(PlayerPrefs::HasKey("z"), PlayerPrefs::GetInt("y", 0) % 3 != 1) << "round " << round;
        PlayerPrefs::Close();
    }
}

}  // namespace
}  // namespace meadow
