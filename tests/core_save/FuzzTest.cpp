// A seeded fuzz run of the save files (preference values and the database
// itself, the animal file, the folder's settings) and of the content tables:
// every input loads without a crash, a hang or a sanitizer report, and what is
// refused is named in one log line.
//
// MEADOW_FUZZ_INPUTS (default 2400) and MEADOW_FUZZ_SEED choose the run;
// scripts/fuzz-saves.sh runs any number.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameTables.h"
#include "core/PlayerData.h"
#include "core/Unit.h"
#include "core/XmlUtil.h"
#include "platform/device/Settings.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "storage/StorageTestSupport.h"

namespace meadow {
namespace {

namespace fs = std::filesystem;
using Rng = std::mt19937_64;

// An unset and an empty variable both give the fallback. Text that does not begin with a number
// reads as 0.
int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// The result lies between 0 and n - 1, so n must be at least 1; callers with a possibly empty
// range check that first.
int Pick(Rng& r, int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(r)); }

// Keys the game reads, with the kind it stores under each (0 int, 1 float, 2 text).
struct KeyKind {
    const char* key;
    int kind;
};
const KeyKind kKeys[] = {
    {"PlayerCoins", 2}, {"PlayerCoinsUnit", 0}, {"PlayerCoca", 2}, {"PlayerCocaUnit", 0},
    {"PlayerLevelUnlocked", 0}, {"PlayerDiamonds", 0}, {"PlayerLevel", 0}, {"PlayerTime", 0},
    {"PlayerTotalTimeMultiRewardCoins", 0}, {"PlayerExp", 0}, {"ShopTotalBuyTimeSaved", 0},
    {"ShopBuyTimeItem-3", 0}, {"PlayerTimeOnline", 2}, {"PlayerTimeSpin", 2}, {"PlayerNumberTurnSpin", 0},
    {"PlayerTimeWatchAdsFreeDiamonds", 2}, {"PlayerAppearBonus", 2}, {"PlayerMultiRewardCoins", 2},
    {"TutorialId-2", 0}, {"PlayerLanguage", 2}, {"PlayerFlightMultiRewardCoins", 2},
    {"PlayerTotalTimeFlightMultiRewardCoins", 0}, {"ShowCarLv", 0}, {"BestScore", 0}, {"CurLevel", 0},
    {"RelifeCount", 0}, {"EndlessCount", 0}, {"KeyEndlessTime", 2}, {"KeyEndlessDay", 0}, {"ad_network", 2},
    {"Quit", 0}, {"AnimalDataLevels", 2}, {"currentlevel", 0}, {"Key_VIPCoins", 2}, {"JumpRewardx3", 0},
    {"EndlessCoins", 1}, {"EndlessCoinUnits", 0},
};

// The bytes may include zeros and sequences that are not UTF-8, and a length of 0 gives an empty
// text.
std::string RandomBytes(Rng& r, size_t n) {
    std::string s(n, '\0');
    for (char& c : s) c = char(Pick(r, 256));
    return s;
}

std::string RandomText(Rng& r) {
    // These texts sit at the edges of what the readers accept: numbers that overflow or are not
    // finite, a date that does not exist, moments far ahead and far back, lists with empty or
    // negative entries, and bytes that are not UTF-8.
    static const char* const pieces[] = {"20000", "1e308", "-1", "NaN", "inf", "1,5", "0x10", "3,3,7", ",,",
                                         "99999999999999999999", "12/31/9999 23:59:59", "02/30/2026 10:00:00",
                                         "01/01/2000", "03/14/2100 09:00:00", "01/01/1900 00:00:00", "ko",
                                         "xx-YY", "", " ", "\xff\xfe", "1,-4,2", "30,30,30,30,30,30,30"};
    // The four shapes are equally likely: a known piece, up to 39 random bytes, one digit repeated
    // up to 200000 times, and a known piece followed by up to three random bytes.
    switch (Pick(r, 4)) {
        case 0: return pieces[Pick(r, int(std::size(pieces)))];
        case 1: return RandomBytes(r, size_t(Pick(r, 40)));
        case 2: return std::string(size_t(1 + Pick(r, 200000)), char('0' + Pick(r, 10)));
        default: return std::string(pieces[Pick(r, int(std::size(pieces)))]) + RandomBytes(r, size_t(Pick(r, 4)));
    }
}

int RandomInt(Rng& r) {
    static const int extremes[] = {0, -1, 1, 201, 1000, 100001, std::numeric_limits<int>::max(),
                                   std::numeric_limits<int>::min(), 2147483646, -2147483647};
    // Half the draws are extremes. The others keep the low 32 bits of the generator's output, so
    // any int can come up.
    return Pick(r, 2) ? extremes[Pick(r, int(std::size(extremes)))] : int(r());
}

float RandomFloat(Rng& r) {
    // Infinity and NaN do not survive ordinary range comparisons, and 1e-40f is below the smallest
    // normal float.
    static const float extremes[] = {0.0f, -1.0f, 1e30f, std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::quiet_NaN(), 1e-40f, 5.5f};
    return extremes[Pick(r, int(std::size(extremes)))];
}

// Changes a few bytes, cuts, duplicates or inserts pieces of a text.
std::string Mutate(Rng& r, std::string s) {
    // Each of the one to six edits works on the result of the one before. The text may still be
    // valid at the end, so callers ask a parser whether it should be refused instead of assuming
    // it.
    int edits = 1 + Pick(r, 6);
    for (int e = 0; e < edits; ++e) {
        // For an empty text the position is 0, which insert, substr and resize accept. Overwriting
        // and erasing check for emptiness themselves.
        size_t at = s.empty() ? 0 : size_t(Pick(r, int(s.size())));
        switch (Pick(r, 6)) {
            case 0: if (!s.empty()) s[at] = char(Pick(r, 256)); break;
            // The text is cut at the position. Position 0 leaves nothing, which the following
            // edits must cope with.
            case 1: s.resize(at); break;
            // substr returns a copy, so the text can be inserted into itself. Up to 63 bytes are
            // doubled, fewer near the end.
            case 2: s.insert(at, s.substr(at, size_t(Pick(r, 64)))); break;
            // The cut to 64 bytes matters because RandomText can return 200000 characters.
            case 3: s.insert(at, RandomText(r).substr(0, 64)); break;
            case 4: if (!s.empty()) s.erase(at, size_t(Pick(r, 16))); break;
            default: {
                // Structural pieces of both XML and JSON are mixed, since the same function
                // damages both. They break nesting, declare and use an entity, overflow a number,
                // or leave a UTF-8 sequence unfinished.
                static const char* const tokens[] = {"<", ">", "</", "\"", "{", "}", "[", "]", ",", ":", "null",
                                                     "-", "1e999", "<!DOCTYPE a [<!ENTITY x \"y\">]>", "&x;",
                                                     "<animalnode>0</animalnode>", "\\u0000", "\xc3"};
                s.insert(at, tokens[Pick(r, int(std::size(tokens)))]);
            }
        }
    }
    return s;
}

// The levels 3, 3 and 7 are the ones WritePlayedSave stores, so before any damage the file agrees
// with the committed copy.
const std::string kAnimals =
    "<animaldata xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n  <datalist>\n    <animalnode>3</animalnode>\n"
    "    <animalnode>3</animalnode>\n    <animalnode>7</animalnode>\n  </datalist>\n</animaldata>";
// The text holds both keys that the main loop reads back after loading, so damage can reach those
// values.
const std::string kSettings =
    "{\"houseVideo\": {\"readiness\": \"always\", \"seconds\": 5, \"cooldownSeconds\": 30},"
    " \"ads\": {\"targetFrameRate\": 60, \"showBannerAd\": true}}";

// A played save to damage: the values a few hours of play leave.
void WritePlayedSave(const std::string& dir) {
    // The store has to be open before Load reads it, and the reset clears the static values left
    // by the previous input.
    PlayerPrefs::Open(dir);
    PlayerData::ResetToDefaults();
    PlayerData::Load();
    PlayerData::Coins = 12.5;
    PlayerData::CoinUnit = 3;
    PlayerData::Diamonds = 40;
    PlayerData::LastLevelUnlocked = 9;
    PlayerData::SaveItemProfitCoefficient(3, 12);
    // Save takes the animal levels from this hook. It is cleared right afterwards so that no later
    // save in the run collects these fixed levels.
    PlayerData::CollectAnimalLevels = [](std::vector<int>& out) { out = {3, 3, 7}; };
    PlayerData::Save();
    PlayerData::CollectAnimalLevels = nullptr;
    // Closing the store lets the caller read and overwrite prefs.db as an ordinary file.
    PlayerPrefs::Close();
}

// Info lines do not count: a refusal has to be reported at a higher level to be found here.
bool Mentions(const Log::Capture& log, const std::string& what) {
    for (const auto& line : log.Lines())
        if (line.level != LogLevel::Info && line.text.find(what) != std::string::npos) return true;
    return false;
}

TEST(SaveFuzzTest, DamagedSavesAndContentNeverCrashHangOrGoUnnamed) {
    const int inputs = EnvInt("MEADOW_FUZZ_INPUTS", 2400);
    // The seed fixes the sequence of draws, and it is printed with failures, hangs and the summary
    // so that a run can be repeated.
    const unsigned seed = unsigned(EnvInt("MEADOW_FUZZ_SEED", 1225));
    Log::SetQuiet(true);
    // With the time fixed, whether a stored date lies ahead or behind does not depend on when the
    // test runs.
    Clock::Freeze(DateTime::FromCivil(2026, 3, 14, 9, 26, 53).ms);
    // In memory when the system offers it: the run is about parsing, not the disk's syncs.
    std::string base = fs::is_directory("/dev/shm") ? "/dev/shm/meadow-fuzz-XXXXXX" : "/tmp/meadow-fuzz-XXXXXX";
    // mkdtemp writes the real name over the X characters, so base holds the path of the new folder
    // from here on.
    ASSERT_NE(::mkdtemp(base.data()), nullptr);
    // This is declared before the watchdog and its guard, so it is destroyed after them and the
    // folder goes last. The error_code form keeps the destructor from throwing.
    struct Cleanup {
        std::string path;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } cleanup{base};
    const std::string dir = base + "/save";
    const std::string data = base + "/data";
    const char* shipped = std::getenv("MEADOW_DATA_DIR");
    ASSERT_TRUE(shipped && *shipped);
    fs::copy(shipped, data, fs::copy_options::recursive);
    std::vector<fs::path> tables;
    for (auto& e : fs::recursive_directory_iterator(data + "/tables"))
        if (e.path().extension() == ".json") tables.push_back(e.path());
    // units.json lies beside the tables folder, not in it, so the walk above does not find it.
    tables.push_back(data + "/units.json");
    ASSERT_FALSE(tables.empty());

    // A watchdog: an input that takes more than 20 s is a hang.
    std::atomic<int> done{0};
    std::atomic<bool> finished{false};
    // The thread looks five times a second whether the counter has moved, and restarts its timing
    // when it has. A call that hangs cannot be interrupted from another thread, so the process is
    // aborted.
    std::thread watchdog([&] {
        int last = -1;
        auto since = std::chrono::steady_clock::now();
        while (!finished) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (done != last) {
                last = done;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > std::chrono::seconds(20)) {
                // The counter rises together with the loop index, so the last value seen is the
                // number of the input still being worked on.
                std::fprintf(stderr, "fuzz input %d (seed %u) hangs\n", last, seed);
                std::abort();
            }
        }
    });
    // The guard stops the thread on every way out of the test, including the early return of a
    // failed ASSERT. Destroying a std::thread that has not been joined would terminate the
    // process.
    struct Join {
        std::atomic<bool>& finished;
        std::thread& thread;
        ~Join() {
            finished = true;
            thread.join();
        }
    } join{finished, watchdog};

    // One generator serves the whole run, so an input depends on the draws of those before it. To
    // repeat input 500, the inputs before it must run again from the same seed.
    Rng r(seed);
    int refusedNamed = 0, refusedTotal = 0, contentRefused = 0, contentInputs = 0;
    // The loop ends after the first input with a failure, and the trace names that input.
    for (int i = 0; i < inputs && !HasFailure(); ++i, ++done) {
        SCOPED_TRACE("fuzz input " + std::to_string(i) + " of seed " + std::to_string(seed));
        if (i % 8 == 7) {
            // Content: one table damaged in a copy of the shipped data.
            ++contentInputs;
            const fs::path& table = tables[size_t(Pick(r, int(tables.size())))];
            // The intact text is read from the shipped folder by its relative path, so damage
            // never builds up from one content input to the next.
            const std::string original = test::ReadFile((fs::path(shipped) / fs::relative(table, data)).string());
            test::WriteFile(table.string(), Mutate(r, original));
            ::setenv("MEADOW_DATA_DIR", data.c_str(), 1);
            std::string error;
            // Unit::LoadGame has no error text to hand back, so the check for the file's name
            // covers only the other tables. A damaged table that still loads is no failure.
            bool ok = table.filename() == "units.json" ? Unit::LoadGame() : GameTables::Load(error);
            if (!ok) {
                ++contentRefused;
                if (table.filename() != "units.json") {
                    EXPECT_NE(error.find(table.filename().string()), std::string::npos) << error.substr(0, 300);
                }
            }
            // The table is restored before the next input: a leftover fault could otherwise be met
            // first and reported in place of the new one.
            test::WriteFile(table.string(), original);
            ::setenv("MEADOW_DATA_DIR", shipped, 1);
            continue;
        }
        // Starting from an empty folder keeps files damaged by an earlier input out of this one.
        fs::remove_all(dir);
        fs::create_directories(dir);
        DataFolder::SetOverride(dir);
        WritePlayedSave(dir);
        // Index 7 of each eight has been dealt with above, so kinds 0, 1 and 2 come up twice in
        // eight inputs and kind 3 once. For 2400 inputs that makes 600, 600, 600 and 300, next to
        // 300 content inputs.
        const int kind = i % 8 % 4;
        bool animalsRefused = false, settingsRefused = false;
        if (kind == 0) {
            // Preference values: any key, any type, any content.
            PlayerPrefs::Open(dir);
            for (int n = 1 + Pick(r, 5); n > 0; --n) {
                const KeyKind& k = kKeys[Pick(r, int(std::size(kKeys)))];
                // One write in four draws its type at random, and a third of those hit the right
                // one by chance, so about one write in six stores a type the game does not expect.
                switch (Pick(r, 4) == 0 ? Pick(r, 3) : k.kind) {
                    case 0: PlayerPrefs::SetInt(k.key, RandomInt(r)); break;
                    case 1: PlayerPrefs::SetFloat(k.key, RandomFloat(r)); break;
                    default: PlayerPrefs::SetString(k.key, RandomText(r)); break;
                }
            }
            PlayerPrefs::Close();
        } else if (kind == 1) {
            // The database file itself.
            std::string bytes = test::ReadFile(dir + "/prefs.db");
            // Two times in three the real database is damaged, which keeps much of its structure;
            // otherwise the file is pure noise of up to 8191 bytes.
            test::WriteFile(dir + "/prefs.db", Pick(r, 3) ? Mutate(r, bytes) : RandomBytes(r, size_t(Pick(r, 8192))));
        } else if (kind == 2) {
            std::string text = Mutate(r, kAnimals);
            S_AnimalData parsed;
            // A trial run of the parser decides beforehand whether the file counts as refused, and
            // the log is held to that answer after loading.
            animalsRefused = !XmlUtil::Deserialize(text, parsed);
            test::WriteFile(dir + "/animaldata.xml", text);
            // Without the committed copy the file alone decides.
            if (Pick(r, 2)) {
                PlayerPrefs::Open(dir);
                PlayerPrefs::DeleteKey(PlayerData::Key_animalField);
                PlayerPrefs::Close();
            }
        } else {
            std::string text = Mutate(r, kSettings);
            try {
                nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
                // Valid JSON is not enough: a number or a list at the top level counts as refused
                // too.
                settingsRefused = doc.is_discarded() || !doc.is_object();
            } catch (const nlohmann::json::exception&) {
                settingsRefused = true;
            }
            test::WriteFile(dir + "/settings.json", text);
        }

        // The capture starts after the save has been written and damaged, so only lines from
        // loading and using it can count as naming the file.
        Log::Capture log;
        PlayerPrefs::Open(dir);
        PlayerData::ResetToDefaults();
        PlayerData::Load();
        PlayerData::ClampToTables(GameTables::Levels().GetMaxLevel(), GameTables::Items().GetMaxLevel());
        Settings::Reset();
        Settings::Load();
        (void)Settings::GetDouble("houseVideo.cooldownSeconds", 5, 0, 3600);
        (void)Settings::GetInt("ads.targetFrameRate", 60, 1, 240);
        (void)PlayerData::RefreshEndlessAllowance();
        (void)PlayerData::TakeNewDay("Key_VIPCoins", "Key_VIPCoinsDay", true);
        (void)PlayerData::MomentDigest();
        // What loaded can be played on and saved again.
        EXPECT_TRUE(std::isfinite(PlayerData::Coins) && PlayerData::Coins >= 0);
        // These are the limits the rest of the game relies on after any load: a finite balance
        // that is not negative, a unit from 0 to 200, and at most 64 animals however many the file
        // lists.
        EXPECT_TRUE(PlayerData::CoinUnit >= 0 && PlayerData::CoinUnit <= 200);
        EXPECT_LE(PlayerData::animalData.l_animalData.size(), 64u);
        // Saving again is part of the test, so it happens while the store is still open and the
        // folder override still set.
        PlayerData::CommitMoment(true);
        PlayerPrefs::Close();
        DataFolder::SetOverride("");
        if (animalsRefused || settingsRefused) {
            ++refusedTotal;
            // At most one of the two flags can be set, because an input damages only one kind of
            // file.
            bool named = Mentions(log, animalsRefused ? "animaldata.xml" : "settings.json");
            refusedNamed += named;
            EXPECT_TRUE(named) << (animalsRefused ? "animaldata.xml" : "settings.json") << " refused without a line";
        }
    }
    // Settings, clock and log level are shared by the whole process and are put back for the tests
    // that follow. A failed input only ends the loop, so this part still runs.
    Settings::Reset();
    Clock::Unfreeze();
    std::printf("fuzz run: %d inputs (seed %u): %d damaged save files refused (%d named), %d of %d content "
                "inputs refused\n",
                inputs, seed, refusedTotal, refusedNamed, contentRefused, contentInputs);
    Log::SetQuiet(false);
}

}  // namespace
}  // namespace meadow
