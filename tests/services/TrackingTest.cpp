// Event tracking: unique events, the play-time milestones, the map text, the
// first-start time, the facade's absence, and settings that never reach a log.
#include "ServicesTestSupport.h"

#include <map>

#include "services/ServicesBootstrap.h"
#include "services/tavix/TavixTrackAndroid.h"

namespace meadow::test {
namespace {

// A bridge that counts what reaches it.
class CountingBridge : public tavixTrace {
public:
    // The bridge is moved into CtavixTrace, out of the test's reach, so it counts into a map that
    // the test owns. That map has to outlive the bridge, which holds only a reference.
    explicit CountingBridge(std::map<std::string, int>& counts) : _counts(counts) {}
    void RecordEvent(const std::string& key) override { ++_counts[key]; }
    void RecordEvent(const std::string& key, int count) override { _counts[key] += count; }
    // The map is ignored; what counts here is how often a key arrives, not its details.
    void RecordEvent(const std::string& key, const EventMap&, int count) override { _counts[key] += count; }

private:
    std::map<std::string, int>& _counts;
};

// The native tracker, recording its calls.
class FakeNative : public TavixNativeTracker {
public:
    // Writes into a list owned by the test, because the tracker itself belongs to the bridge. Each
    // call becomes one line of text, so comparing the whole list checks the arguments and the
    // order together.
    explicit FakeNative(std::vector<std::string>& calls) : _calls(calls) {}
    void enableCrashReporting() override { _calls.push_back("enableCrashReporting"); }
    void setLoggingEnabled(bool on) override { _calls.push_back(std::string("setLoggingEnabled ") + (on ? "1" : "0")); }
    void setServerURL(const std::string& url) override { _calls.push_back("setServerURL " + url); }
    void enableParameterTamperingProtection(const std::string& salt) override { _calls.push_back("salt " + salt); }
    void init(const std::string& appKey) override { _calls.push_back("init " + appKey); }
    void setHttpPostForced(bool on) override { _calls.push_back(std::string("post ") + (on ? "1" : "0")); }
    void checkLocation() override { _calls.push_back("checkLocation"); }
    void start() override { _calls.push_back("start"); }
    void stop() override { _calls.push_back("stop"); }
    std::string getReferrer() override { return "store"; }
    bool isInitialized() override { return true; }
    void recordEvent(const std::string& key, int count) override {
        _calls.push_back("recordEvent " + key + " " + std::to_string(count));
    }
    void recordEvent(const std::string& key, const std::string& seg, int count) override {
        // An empty segment text leaves two spaces in a row, which the expected lines rely on.
        _calls.push_back("recordEvent " + key + " " + seg + " " + std::to_string(count));
    }
    void startEvent(const std::string& key) override { _calls.push_back("startEvent " + key); }
    void endEvent(const std::string& key) override { _calls.push_back("endEvent " + key); }
    void endEvent(const std::string& key, const std::string& seg, int count, double) override {
        _calls.push_back("endEvent " + key + " " + seg + " " + std::to_string(count));
    }

private:
    std::vector<std::string>& _calls;
};

class TrackingTest : public ServicesTest {
protected:
    // Goes before StartServices, so the facade already finds this bridge when it starts. TearDown
    // removes it while the map below still exists.
    void UseCountingBridge() { CtavixTrace::SetTavixTrace(std::make_unique<CountingBridge>(bridgeCounts)); }
    std::map<std::string, int> bridgeCounts;
};

TEST_F(TrackingTest, AUniqueEventReachesTheBridgeAndAttributionOnceButAnalyticsEveryTime) {
    UseCountingBridge();
    StartServices();
    // With two arguments the flag is the second one and says whether the event is unique. With
    // three, the count comes between the name and the flag.
    for (int i = 0; i < 2; ++i) CtavixTrace::RecordEvent("PlayerLv8", true);
    for (int i = 0; i < 2; ++i) CtavixTrace::RecordEvent("Rewarded", 1, false);
    EXPECT_EQ(bridgeCounts["PlayerLv8"], 1);
    EXPECT_EQ(Count(Attribution::kFileName, "attribution", "PlayerLv8"), 1u);
    EXPECT_EQ(Count(Analytics::kFileName, "analytics", "PlayerLv8"), 2u);
    // The mark is kept in the preferences under "tavix" plus the event's name, so it lasts beyond
    // the running engine.
    EXPECT_EQ(PlayerPrefs::GetInt("tavixPlayerLv8"), 1);
    // Events that are not unique go everywhere every time.
    EXPECT_EQ(bridgeCounts["Rewarded"], 2);
    EXPECT_EQ(Count(Attribution::kFileName, "attribution", "Rewarded"), 2u);
    auto rich = Lines(Attribution::kFileName, "attribution", "Rewarded").front();
    // Attribution receives the count as text, under the event's own name.
    EXPECT_EQ(rich["map"].dump(), R"({"Rewarded":"1"})");
}

TEST_F(TrackingTest, TheDesktopBridgeKeepsEachEventWithItsCountAndMap) {
    StartServices();
    CtavixTrace::RecordEvent("Unlock", {{"level", "7"}, {"from", "merge"}}, 3, false);
    auto lines = Lines(Analytics::kFileName, "tracker", "Unlock");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["count"], 3);
    // "level" stays in front of "from", the order in which the map was written. The reader uses
    // ordered_json for this reason, since a plain json object would sort its keys.
    EXPECT_EQ(lines[0]["map"].dump(), R"({"level":"7","from":"merge"})");
    EXPECT_EQ(lines[0]["time"], "2026-03-14T09:00:00.000Z");
    // The map overload does not go to the analytics SDK.
    EXPECT_EQ(Count(Analytics::kFileName, "analytics", "Unlock"), 0u);
}

TEST_F(TrackingTest, PlayTimeMilestonesNeedTheirHoursSinceTheFirstStart) {
    UseCountingBridge();
    StartServices();
    // The milestones are measured from this time, so without it the cases below would have nothing
    // to count from.
    ASSERT_TRUE(CtavixTrace::installTimeKnown());
    struct Case {
        int level;
        int hoursLater;
        bool sends;
    };
    // Levels 25 and 20 send after 9 and 4 hours, while 24 and 23 do not after 6. Levels 19 and 31
    // send nothing even after 100 hours, so time alone is not enough.
    const Case cases[] = {
        {24, 6, false}, {25, 9, true}, {20, 4, true}, {23, 6, false}, {19, 100, false}, {31, 100, false},
    };
    const DateTime start = CtavixTrace::installTime();
    for (const Case& c : cases) {
        // Each case counts from the first start and not from the case before, so the clock also
        // moves backwards, from 9 hours to 4. The cast makes the product 64 bits wide; in 32 bits
        // it would overflow from 597 hours on.
        Clock::Freeze(start.ms + int64_t(c.hoursLater) * 3600000);
        std::string name = Settings::GetString("tracking.milestoneEvents." + std::to_string(c.level));
        bridgeCounts.clear();
        CtavixTrace::RecordEventCheckPlayerLv(c.level);
        int sent = 0;
        // Adds up whatever reached the bridge, so an event sent under a wrong name is noticed too,
        // even in the cases that expect silence.
        for (auto& [key, n] : bridgeCounts) sent += n;
        EXPECT_EQ(sent, c.sends ? 1 : 0) << "level " << c.level;
        if (c.sends) {
            EXPECT_EQ(bridgeCounts[name], 1) << "level " << c.level;
        }
    }
}

TEST_F(TrackingTest, TheFirstStartIsStoredOnceAndAnUnreadableOneIsReplaced) {
    StartServices();
    EXPECT_EQ(PlayerPrefs::GetString(CtavixTrace::Key_installTime), "03/14/2026 09:00:00");
    // Ends the first run only. The preferences stay open, as they would on disk between two
    // starts.
    engine.reset();
    // A later run keeps it; a culture-formatted text from an older build is reset to now.
    for (const char* stored : {"03/14/2026 09:00:00", "14.03.2026 09:00:00"}) {
        // The first text has the form that is written, month/day/year. The second has the day
        // first and dots, cannot be read, and is replaced by the present time.
        PlayerPrefs::SetString(CtavixTrace::Key_installTime, stored);
        // Six days later than the first start, so a kept time and a newly written one cannot be
        // confused.
        Clock::Freeze(DateTime::FromCivil(2026, 3, 20, 12, 0, 0).ms);
        engine = std::make_unique<Engine>();
        StartServices();
        bool kept = std::string(stored) == "03/14/2026 09:00:00";
        EXPECT_EQ(PlayerPrefs::GetString(CtavixTrace::Key_installTime),
                  kept ? "03/14/2026 09:00:00" : "03/20/2026 12:00:00");
        engine.reset();
    }
}

// StartServices is left out on purpose, yet a bridge is installed: its silence comes from the
// missing facade and not from a missing bridge.
TEST_F(TrackingTest, WithoutTheFacadeOnlyTheAnalyticsSdkHearsAndTheLogSaysNotInited) {
    UseCountingBridge();
    Log::Capture log;
    CtavixTrace::RecordEvent("total_reward", 1, false);
    CtavixTrace::RecordEventCheckPlayerLv(25);
    EXPECT_TRUE(log.Contains("not inited!"));
    EXPECT_EQ(Count(Analytics::kFileName, "analytics", "total_reward"), 1u);
    EXPECT_TRUE(bridgeCounts.empty());
    EXPECT_EQ(Count(Attribution::kFileName, "attribution", "total_reward"), 0u);
}

TEST_F(TrackingTest, TheNativeBridgeStartsTheSdkAndPassesAMapAsOneText) {
    std::vector<std::string> calls;
    // The factory is static and its lambda refers to the local list, so it must be cleared before
    // the test returns.
    TavixTrackAndroid::createNative = [&] { return std::make_unique<FakeNative>(calls); };
    // The spaces and the dash are there to be removed; the init call below shows the key without
    // them.
    Settings::Set("tracking.appKeyAndroid", " ab-c1 ");
    Settings::Set("tracking.serverUrl", "https://track.example");
    Settings::Set("tracking.saltAndroid", "pepper");
    auto bridge = std::make_unique<TavixTrackAndroid>();
    // Kept because ownership moves to CtavixTrace two lines further on, while the test still has
    // to call the bridge directly.
    TavixTrackAndroid* android = bridge.get();
    CtavixTrace::SetTavixTrace(std::move(bridge));
    StartServices();
    // The order matters as much as the calls: the server address and the salt are set before init.
    EXPECT_EQ(calls, (std::vector<std::string>{"enableCrashReporting", "setLoggingEnabled 0",
                                               "setServerURL https://track.example", "salt pepper", "init abc1",
                                               "post 1", "checkLocation"}));
    calls.clear();
    struct Case {
        EventMap map;
        const char* text;
    };
    // Pairs are written as key=value; in the order of the map, so the second case starts with b.
    // The characters ; and = would break that form, so they are taken out of keys and values:
    // "net;work" with "x=y" becomes network=xy;.
    const Case cases[] = {
        {{{"a", "1"}, {"b", "2"}}, "a=1;b=2;"},
        {{{"b", "2"}, {"a", "1"}}, "b=2;a=1;"},
        {{}, ""},
        {{{"net;work", "x=y"}}, "network=xy;"},
    };
    for (const Case& c : cases) android->RecordEvent("Seg", c.map, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"recordEvent Seg a=1;b=2; 2", "recordEvent Seg b=2;a=1; 2",
                                               "recordEvent Seg  2", "recordEvent Seg network=xy; 2"}));
    calls.clear();
    // Going to the background stops the tracker and coming back starts it, one call each.
    engine->SendApplicationPause(true);
    engine->SendApplicationPause(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"stop", "start"}));
    EXPECT_EQ(CtavixTrace::GetChannel(), "store");
    TavixTrackAndroid::createNative = nullptr;
}

TEST_F(TrackingTest, AFailedNativeStartIsLoggedOnceAndLaterCallsDoNothing) {
    // With no factory there is no native tracker to create, which is how the failed start is
    // brought about.
    TavixTrackAndroid::createNative = nullptr;
    auto bridge = std::make_unique<TavixTrackAndroid>();
    TavixTrackAndroid* android = bridge.get();
    CtavixTrace::SetTavixTrace(std::move(bridge));
    Log::Capture log;
    StartServices();
    EXPECT_TRUE(log.Contains("tavix sdk init failed"));
    EXPECT_FALSE(android->hasTracker());
    CtavixTrace::RecordEvent("Rewarded", false);
    engine->SendApplicationPause(true);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(TrackingTest, KeysAndSaltsFromTheDataFolderNeverReachALogOrARecord) {
    // The data folder's settings override the defaults of data/.
    const std::string secrets[] = {"K3yOfTheTracker", "SaltySaltySalt", "AttrDevKey1234567890xy"};
    // The stream is a temporary, so it is closed at the end of this statement and the file is
    // complete before Load reads it.
    std::ofstream(dir / "settings.json") << R"({"tracking": {"appKeyAndroid": ")" << secrets[0]
                                         << R"(", "saltAndroid": ")" << secrets[1] << R"(", "debug": true},
        "attribution": {"developerKey": ")" << secrets[2] << R"("}, "ads": {"intersIntervalMax": 4}})";
    Settings::Load();
    // This value comes from the file just written, the next one from the defaults: loading lays
    // the file over the defaults and does not replace them as a whole.
    EXPECT_EQ(Settings::GetInt("ads.intersIntervalMax"), 4);
    EXPECT_EQ(Settings::GetString("ads.uadsRewarded"), "singelRewarded0321");  // a default of data/

    Log::Capture log;
    // The start scene's services, as the bootstrap makes them.
    GameObject* services = ServicesBootstrap::Create();
    EXPECT_EQ(ServicesBootstrap::Create(), services);
    // The bootstrap takes the place of StartServices here, so the fixture's pointer has to be set
    // by hand.
    ads = VoboAdManager::Instance();
    ASSERT_NE(ads, nullptr);
    ASSERT_NE(CtavixTrace::Instance(), nullptr);
    Step();
    EXPECT_TRUE(Attribution::IsStarted());
    // Proves that the values did reach the components. Otherwise their absence from the logs could
    // simply mean that they were never loaded.
    EXPECT_EQ(ads->Attribution_key, secrets[2]);
    EXPECT_EQ(CtavixTrace::Instance()->secertSalt_android, secrets[1]);
    // Some ordinary traffic, so that the log and both record files have something in which a key
    // could turn up.
    CtavixTrace::RecordEvent("PlayerLv9", true);
    ads->ShowRewardedAd("FreeEgg", [] {});
    Step(2);
    std::string records;
    for (const char* file : {Analytics::kFileName, Attribution::kFileName})
        for (auto& line : Lines(file)) records += line.dump();
    // Searching an empty text would find nothing and pass without having tested anything.
    ASSERT_FALSE(records.empty());
    for (const std::string& secret : secrets) {
        EXPECT_FALSE(log.Contains(secret)) << secret;
        EXPECT_EQ(records.find(secret), std::string::npos) << secret;
    }
}

}  // namespace
}  // namespace meadow::test
