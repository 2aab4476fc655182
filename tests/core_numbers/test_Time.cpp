// UTC time texts, the same-day test, the countdown text, and the per-frame hub.
#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "core/DateTime.h"
#include "core/Helper.h"
#include "core/PlayerData.h"
#include "core/TimeManager.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace meadow {
namespace {

// Freezes the wall clock at a calendar moment for one test.
class FrozenClock : public ::testing::Test {
protected:
    // The calendar fields are UTC. They are turned into milliseconds since 1970, the form in which
    // the clock is frozen.
    void FreezeAt(int y, int mo, int d, int h, int mi, int s) {
        Clock::Freeze(DateTime::FromCivil(y, mo, d, h, mi, s).ms);
    }
    // TearDown also runs after a failed assertion, so a frozen clock cannot leak into the next
    // test.
    void TearDown() override { Clock::Unfreeze(); }
};

TEST(DateTimeText, WritesTheInvariantForm) {
    EXPECT_EQ(DateTime::FromCivil(2021, 7, 4, 18, 5, 9).ToText(), "07/04/2021 18:05:09");
    EXPECT_EQ(DateTime::FromCivil(1999, 12, 31, 23, 59, 59).ToText(), "12/31/1999 23:59:59");
    EXPECT_EQ(DateTime::FromMs(0).ToText(), "01/01/1970 00:00:00");
    // Hour, minute and second may be left out and then mean midnight.
    EXPECT_EQ(DateTime::FromCivil(2024, 2, 29).ToText(), "02/29/2024 00:00:00");
}

TEST(DateTimeText, ParsesTheInvariantFormOnly) {
    struct Case {
        const char* text;
        bool ok;
        DateTime expected;
    };
    // Month comes before day. One-digit fields, outer spaces, missing seconds and a missing time
    // are accepted. Refused are dates that do not exist (2021 is no leap year, April has 30 days),
    // hour 24, minute 60, two-digit years, trailing characters and other separators.
    const Case cases[] = {
        {"07/04/2021 18:05:09", true, DateTime::FromCivil(2021, 7, 4, 18, 5, 9)},
        {"01/01/2000", true, DateTime::FromCivil(2000, 1, 1)},  // the "never" default
        {"1/2/2021 3:04:05", true, DateTime::FromCivil(2021, 1, 2, 3, 4, 5)},
        {"  07/04/2021 18:05:09 ", true, DateTime::FromCivil(2021, 7, 4, 18, 5, 9)},
        {"07/04/2021 18:05", true, DateTime::FromCivil(2021, 7, 4, 18, 5, 0)},
        {"02/29/2020 00:00:00", true, DateTime::FromCivil(2020, 2, 29)},
        {"", false, {}},
        {"garbage", false, {}},
        {"13/01/2021 00:00:00", false, {}},
        {"02/29/2021 00:00:00", false, {}},
        {"04/31/2021", false, {}},
        {"07/04/2021 24:00:00", false, {}},
        {"07/04/2021 18:60:00", false, {}},
        {"07/04/2021 18:05:09x", false, {}},
        {"07/04/21 18:05:09", false, {}},
        {"2021-07-04T18:05:09Z", false, {}},
        {"04.07.2021 18:05:09", false, {}},
        {"07/04/2021T18:05:09", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The output starts at -1, a value that no accepted case yields, so the check below can
        // prove that a refused text leaves it untouched.
        DateTime out = DateTime::FromMs(-1);
        EXPECT_EQ(DateTime::TryParse(c.text, out), c.ok);
        EXPECT_EQ(out.ms, c.ok ? c.expected.ms : -1);
    }
}

TEST(DateTimeText, DifferencesInSecondsAndWholeDays) {
    DateTime a = DateTime::FromCivil(2021, 3, 1, 12, 0, 0);
    DateTime b = DateTime::FromCivil(2021, 3, 3, 11, 0, 0);  // 1 day 23 hours later
    // The gap is 47 hours, or 169200 seconds; divided by 86400 that is 1.96 days, cut to 1. In the
    // other direction it is cut to -1, where rounding down would give -2.
    EXPECT_EQ(DateTime::WholeDaysBetween(a, b), 1);
    EXPECT_EQ(DateTime::WholeDaysBetween(b, a), -1);  // truncated toward zero
    EXPECT_DOUBLE_EQ(DateTime::SecondsBetween(a, b), 169200);
    EXPECT_DOUBLE_EQ(DateTime::SecondsBetween(b, a), -169200);
    // 21 years of 365 days make 7665, and the leap days of 2000, 2004, 2008, 2012, 2016 and 2020
    // bring it to 7671.
    EXPECT_EQ(DateTime::WholeDaysBetween(DateTime::FromCivil(2000, 1, 1), DateTime::FromCivil(2021, 1, 1)), 7671);
}

TEST_F(FrozenClock, UtcTimeTextsFollowTheClock) {
    FreezeAt(2021, 7, 4, 18, 5, 9);
    EXPECT_EQ(Helper::GetUtcTimeString(), "07/04/2021 18:05:09");
    // Advance moves the frozen clock by milliseconds, so one second passes and 9 becomes 10.
    Clock::Advance(1000);
    EXPECT_EQ(Helper::GetUtcTime().Second(), 10);
    EXPECT_EQ(Helper::GetDefaultUTCTimeString(), "01/01/2000");
}

TEST_F(FrozenClock, JudgeSameDayComparesTheCalendarDay) {
    // One second past midnight on New Year's Day puts a moment just before it into another day,
    // month and year at once.
    FreezeAt(2021, 1, 1, 0, 0, 1);
    struct Case {
        const char* lastTime;
        bool sameDay;
    };
    // Calendar dates are compared, not elapsed time: 23:59:59 on the same date counts although it
    // lies almost a day ahead of the frozen clock.
    const Case cases[] = {
        {"12/31/2020 23:59:59", false},  // two seconds earlier, but yesterday
        {"01/01/2021 23:59:59", true},
        {"01/01/2021 00:00:00", true},
        {"02/01/2021 00:00:01", false},  // same day of month, other month
        {"01/01/2020 00:00:01", false},  // other year
        {"01/01/2000", false},           // never
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastTime);
        EXPECT_EQ(Helper::JudgeSameDay(c.lastTime), c.sameDay);
    }
    // The game's form reads the saved endless day.
    std::string saved = PlayerData::endlessTime;
    // The saved day is static state shared between tests, so the old value is put back at the end.
    PlayerData::endlessTime = "12/31/2020 23:59:59";
    Log::Capture capture;
    EXPECT_FALSE(Helper::JudgeSameDay());
    EXPECT_TRUE(capture.Contains("DataTime now:01/01/2021 00:00:01, lastTime:12/31/2020 23:59:59"));
    PlayerData::endlessTime = saved;
}

TEST_F(FrozenClock, UnreadableTimeTextCountsAsNow) {
    FreezeAt(2021, 5, 6, 7, 8, 9);
    Log::Capture capture;
    DateTime out;
    // A failed parse still fills the output, with the current moment, so a caller that ignores the
    // result works with a usable time.
    EXPECT_FALSE(Helper::ParseUtcTime("31.12.2020 23:59", out));
    EXPECT_EQ(out, Helper::GetUtcTime());
    // The errors are counted before JudgeSameDay is given a second unreadable text.
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_TRUE(Helper::JudgeSameDay("not a time"));  // no new day granted, no crash
    EXPECT_TRUE(Helper::ParseUtcTime("05/06/2021 07:08:09", out));
}

TEST(ConvertToTime, MinutesAndSeconds) {
    struct Case {
        int seconds;
        const char* text;
    };
    // Minutes are not carried into hours: 3725 is 62 * 60 + 5. The largest int is 35791394 * 60 +
    // 7, so the minutes need more than two digits. Negative input counts as zero.
    const Case cases[] = {
        {59, "00:59"}, {600, "10:00"}, {3725, "62:05"},       {0, "00:00"},
        {61, "01:01"}, {-5, "00:00"},  {INT_MAX, "35791394:07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(Helper::ConvertToTime(c.seconds), c.text);
    }
}

// A headless engine with a TimeManager on one object.
class TimeManagerTest : public ::testing::Test {
protected:
    // Objects can be created here because the engine, a member of the fixture, is already
    // constructed when SetUp runs. Adding the component is what makes it the instance.
    void SetUp() override {
        _manager = GameObject::Create("TimeManager")->AddComponent<TimeManager>();
        ASSERT_EQ(TimeManager::Instance(), _manager);
    }

    Engine _engine;
    TimeManager* _manager = nullptr;
};

TEST_F(TimeManagerTest, CallsEachRegistrationOncePerFrameInOrder) {
    // The last argument is the id by which a registration is later removed, together with its
    // owner. The call returns the manager, which allows the chain.
    std::vector<int> calls;
    _manager->RegisterTimeUpdate(nullptr, [&] { calls.push_back(1); }, 1)
        .RegisterTimeUpdate(nullptr, [&] { calls.push_back(2); }, 2)
        .RegisterTimeUpdate(nullptr, [&] { calls.push_back(1); }, 1);  // twice: runs twice
    _engine.RunFrames(2);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1, 1, 2, 1}));

    calls.clear();
    // Which of the two entries with id 1 goes is visible in the order: removing the later one
    // leaves 1, 2, while removing the first would leave 2, 1.
    _manager->UnregisterTimeUpdate(nullptr, 1);  // the last matching one
    _engine.RunFrames(1);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST_F(TimeManagerTest, CountsGameSecondsSinceStart) {
    _engine.RunFrames(60);
    // Sixty frames amount to one second of game time. The tolerance allows for the rounding of
    // sixty float additions.
    EXPECT_NEAR(_manager->_CurrentTime, 1.0f, 1e-4f);
}

TEST_F(TimeManagerTest, ChangesDuringAPassTakeEffectSafely) {
    std::vector<int> calls;
    // The first callback changes the list while it is being walked. An addition waits for the next
    // frame, but a removal counts at once: 2 is due later in the same pass and must not run any
    // more.
    _manager->RegisterTimeUpdate(nullptr, [&] {
        calls.push_back(1);
        // Added during the pass: waits for the next frame.
        _manager->RegisterTimeUpdate(nullptr, [&] { calls.push_back(3); }, 3);
        _manager->UnregisterTimeUpdate(nullptr, 2);
        // The callback removes itself while it is still executing, so the hub may not destroy it
        // or lose its place in the list before it returns.
        _manager->UnregisterTimeUpdate(nullptr, 1);
    }, 1);
    _manager->RegisterTimeUpdate(nullptr, [&] { calls.push_back(2); }, 2);
    _engine.RunFrames(1);
    EXPECT_EQ(calls, (std::vector<int>{1}));
    _engine.RunFrames(1);
    // In the second frame only the late registration is left, which adds the 3 to the 1 from the
    // first.
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST_F(TimeManagerTest, CallbackOfADestroyedOwnerIsDropped) {
    int calls = 0;
    GameObject* hud = GameObject::Create("Hud");
    // The registration is tied to an owner here, not to an id, so destroying that object is enough
    // to end it and no unregister call follows.
    _manager->RegisterTimeUpdate(hud, [&] { ++calls; });
    _engine.RunFrames(1);
    EXPECT_EQ(calls, 1);
    GameObject::Destroy(hud);
    _engine.RunFrames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(_manager->CallbackCount(), 1);  // the manager's own tick
}

}  // namespace
}  // namespace meadow
