// The built-in player: it really plays (buys, merges through the drag, uses
// the touch box), prints one summary a game minute, stops on time, and
// repeats itself exactly under the same seed; it keeps a person's pace, sees
// only what the screen shows, waits out whole videos, and runs the calendar
// on game time.
#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>

#include "core/ApplicationManager.h"
#include "core/DateTime.h"
#include "core/IDialog.h"
#include "core/PlayerData.h"
#include "merge/AnimalBehavior.h"
#include "merge/AutoPlayer.h"
#include "merge/GameManager.h"
#include "merge/MergeHooks.h"
#include "merge/MergeTestSupport.h"
#include "merge/PointManager.h"
#include "merge/TutorialManager.h"
#include "platform/device/AdKit.h"
#include "platform/device/Settings.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/tween/Tweens.h"

namespace meadow {
namespace {

class AutoPlayerTest : public MergeTest {
protected:
    // A fresh save, loaded into a fresh engine.
    void FreshSave() {
        ResetEngine();
        PlayerPrefs::DeleteAll();
        PlayerData::ResetToDefaults();
        PlayerData::Load();
    }
    // The merge world with the game's own tables, its camera fitted to the field.
    void BuildFittedWorld() {
        BuildWorld();
        game->_ItemNodeGroupData = nullptr;
        game->_LevelData = nullptr;
        FitCameraToField();
    }
    // A casual player for `seconds` of game time (the next players start engaged again).
    static AutoPlayer* AttachCasual(double seconds) {
        AutoPlayer::startProfile = AutoPlayProfile::Casual;
        AutoPlayer* player = AutoPlayer::Attach(seconds);
        AutoPlayer::startProfile = AutoPlayProfile::Engaged;
        return player;
    }

    // Plays `seconds` of game time on a fresh save with the game's own tables.
    std::vector<std::string> Play(double seconds, AutoPlayer** out = nullptr) {
        FreshSave();
        Random::InitState(99);
        BuildFittedWorld();
        AutoPlayer* player = AutoPlayer::Attach(seconds);
        std::vector<std::string> lines;
        player->output = [&lines](const std::string& line) { lines.push_back(line); };
        for (int i = 0; i < int(seconds / player->frameSeconds) + 8 && !player->IsFinished(); ++i) Frames(1);
        if (out) *out = player;
        return lines;
    }
};

TEST_F(AutoPlayerTest, PlaysTheMergeWorldAndReportsEveryGameMinute) {
    AutoPlayer* player = nullptr;
    std::vector<std::string> lines = Play(600, &player);
    ASSERT_TRUE(player->IsFinished());
    ASSERT_EQ(lines.size(), 11u);  // ten minutes and the levels line
    std::regex form(R"(t=(\d+) coins=\S+ profit=\S+/s level=\d+ highest=(\d+) animals=(\d+))");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[0], m, form)) << lines[0];
    EXPECT_EQ(m[1], "60");
    ASSERT_TRUE(std::regex_match(lines[9], m, form)) << lines[9];
    EXPECT_EQ(m[1], "600");
    EXPECT_GT(std::stoi(m[2]), 2);  // merges made new levels
    EXPECT_GT(player->merges, 3);
    EXPECT_GT(player->purchases, 0);
    EXPECT_GT(player->touchBoxRewards, 0);
    EXPECT_GT(PlayerData::LastLevelUnlocked, 2);
}

TEST_F(AutoPlayerTest, KeepsAPersonsPaceAndEndsWithTheLevelsLine) {
    AutoPlayer* player = nullptr;
    std::vector<std::string> lines = Play(600, &player);
    ASSERT_EQ(lines.size(), 11u);
    // At most about one action a second, never two within half a second.
    EXPECT_GT(player->actions, 100);
    EXPECT_LE(player->actions, 600);
    EXPECT_GE(player->shortestGap, 0.5);
    // A drag takes a finger's time, press and lift included.
    EXPECT_GT(player->drags, 5);
    EXPECT_GE(player->shortestDrag, 0.25);
    // One time per level from 2 up to the highest, never going back.
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines.back(), m, std::regex(R"(levels=(\d+(,\d+)*))"))) << lines.back();
    std::vector<double> times;
    std::stringstream list(m[1].str());
    for (std::string t; std::getline(list, t, ',');) times.push_back(std::stod(t));
    ASSERT_EQ(int(times.size()), PlayerData::LastLevelUnlocked - 1);
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
    EXPECT_LE(times.back(), 600);
}

// A small animal behind a big one cannot be pressed: its pair waits until the
// big one is out of the way, while the animals a finger reaches are played.
TEST_F(AutoPlayerTest, PressesOnlyWhatTheScreenShows) {
    // No purchases in the way: every animal costs more than the field can earn here.
    std::vector<ItemNodeData> dear = items.Records();
    for (ItemNodeData& record : dear) record.PricesUnit = 9;
    items = ItemNodeGroupData(dear);
    StartWorld();
    FitCameraToField();
    // Tens: far above what the touch box's animals grow to meanwhile.
    AnimalBehavior* hidden = Create(10, 0);
    AnimalBehavior* twin = Create(10, 1);
    AnimalBehavior* big = Create(20, 2);
    ASSERT_TRUE(hidden && twin && big);
    for (AnimalBehavior* a : {hidden, twin, big}) Settle(a);
    // The big one stands between the camera and the small one, three times its size.
    Vector3 eye = Camera::main()->transform()->position();
    Vector3 at = hidden->transform()->position();
    Vector3 toEye{eye.x - at.x, 0, eye.z - at.z};
    float length = std::sqrt(toEye.x * toEye.x + toEye.z * toEye.z);
    big->transform()->SetPosition(Vector3{at.x + toEye.x / length * 1.2f, at.y, at.z + toEye.z / length * 1.2f});
    big->transform()->SetLocalScale(Vector3{3, 3, 3});
    for (AnimalBehavior* a : {hidden, twin, big}) a->SetState(PlayerState::Freeze);
    Frames(2);

    AutoPlayer* player = AutoPlayer::Attach(0);
    player->output = [](const std::string&) {};
    Vector2 spot;
    EXPECT_FALSE(player->PressPoint(hidden, spot));
    EXPECT_TRUE(player->PressPoint(twin, spot));
    EXPECT_TRUE(player->PressPoint(big, spot));
    Run(20);
    // The pair of tens waits (the touch box's animals are played meanwhile).
    for (const Ref<GameObject>& p : player->pressed) {
        EXPECT_NE(p.Get(), hidden->gameObject());
        EXPECT_NE(p.Get(), twin->gameObject());
    }
    EXPECT_TRUE(points()->IsLive(hidden->gameObject()));
    EXPECT_TRUE(points()->IsLive(twin->gameObject()));

    // Out of the way: the pair is seen and merged.
    big->transform()->SetPosition(Vector3{at.x + 40, at.y, at.z});
    Run(20);
    EXPECT_FALSE(points()->IsLive(hidden->gameObject()) && points()->IsLive(twin->gameObject()));
    const std::vector<int> levels = Levels();
    EXPECT_EQ(std::count(levels.begin(), levels.end(), 11), 1);
}

// A video takes its whole length in game time, with or without a window, and
// the player waits for it; the length is a setting.
TEST_F(AutoPlayerTest, AVideoPlaysItsWholeLengthInGameTime) {
    for (double length : {30.0, 12.0}) {
        SCOPED_TRACE(length);
        ResetEngine();
        Settings::Reset();
        if (length != 30.0) Settings::Set("autoplay.videoSeconds", "12");
        StartWorld();
        AutoPlayer* player = AutoPlayer::Attach(0);
        player->output = [](const std::string&) {};
        AdKit* kit = AdKit::Get();
        ASSERT_NE(kit, nullptr);
        EXPECT_FLOAT_EQ(kit->houseVideo().seconds, float(length));
        double finished = -1;
        const double began = Time::timeAsDouble();
        ASSERT_TRUE(kit->ShowVideo([&](HouseVideoResult r) {
            if (r == HouseVideoResult::Finished) finished = Time::timeAsDouble();
        }));
        EXPECT_TRUE(AutoPlayer::VideoPlaying());
        const int actions = player->actions;
        while (finished < 0 && Time::timeAsDouble() - began < length + 5) Frames(1);
        EXPECT_NEAR(finished - began, length, 0.5);
        EXPECT_EQ(player->actions, actions) << "no tap while the video covers the screen";
    }
    Settings::Reset();
}

// The calendar follows game time: a run started before midnight is on the
// next day after it, and a casual player's time away moves it on by hours.
TEST_F(AutoPlayerTest, TheCalendarCrossesMidnightWithGameTime) {
    const int64_t lateEvening = 1767311880000;  // 01/01/2026 23:58 UTC
    FreshSave();
    Clock::Freeze(lateEvening);
    BuildFittedWorld();
    AutoPlayer* player = AttachCasual(900);
    player->traits.sessionMin = player->traits.sessionMax = 200;
    player->traits.awayMin = player->traits.awayMax = 5 * 3600;
    std::vector<std::string> lines;
    player->output = [&lines](const std::string& line) { lines.push_back(line); };
    Frames(1);
    const double start = Time::timeAsDouble();
    while (Time::timeAsDouble() - start < 180) Frames(1);
    EXPECT_FALSE(DateTime::SameDay(DateTime{lateEvening}, DateTime{Clock::UtcNowMs()}));
    EXPECT_NEAR(double(Clock::UtcNowMs() - lateEvening) / 1000.0, Time::timeAsDouble(), 0.5);
    for (int i = 0; i < 5000 && !player->IsFinished(); ++i) Frames(1);
    ASSERT_TRUE(player->IsFinished());
    EXPECT_GE(player->visits, 4);
    EXPECT_DOUBLE_EQ(player->awaySeconds, (player->visits - 1) * 5 * 3600.0);
    EXPECT_NEAR(double(Clock::UtcNowMs() - lateEvening) / 1000.0, Time::timeAsDouble() + player->awaySeconds, 0.5);
    // It played on after every return.
    EXPECT_GT(player->merges, 5);
    EXPECT_EQ(lines.size(), 16u);
}

// A panel that will not close (a wheel still turning) when a visit ends does
// not keep a casual player in the game for good: it leaves after a while.
class StuckPanel : public Component, public IDialog {
public:
    void DisableHud() override {}
    void EnableHud() override {}
    Component* DialogComponent() override { return this; }
};

TEST_F(AutoPlayerTest, APanelThatStaysOpenDoesNotHoldTheVisitForGood) {
    FreshSave();
    BuildFittedWorld();
    AutoPlayer* player = AttachCasual(600);
    player->traits.sessionMin = player->traits.sessionMax = 120;
    player->traits.awayMin = player->traits.awayMax = 60;
    player->traits.closesGame = false;  // the game stays open: the panel too
    player->output = [](const std::string&) {};
    Frames(1);
    const double start = Time::timeAsDouble();
    while (Time::timeAsDouble() - start < 110) Frames(1);
    GameObject* holder = GameObject::Create("StuckPanel");
    StuckPanel* panel = holder->AddComponent<StuckPanel>();
    ApplicationManager::Instance()->SetDialog(panel);
    for (int i = 0; i < 2000 && !player->IsFinished(); ++i) Frames(1);
    ASSERT_TRUE(player->IsFinished());
    EXPECT_GE(player->visits, 2);
}

// The super-merge offer that came up from a drop while the first lesson waits
// for its merge is answered first: until it is, no pair can merge and the
// lesson would wait for good.
TEST_F(AutoPlayerTest, TheSuperMergeOfferIsAnsweredWhileTheLessonWaitsForAMerge) {
    MergeHooks::openSuperMerge = [](int) { return true; };
    StartWorld();
    FitCameraToField();
    AnimalBehavior* a = Create(1, 0);
    AnimalBehavior* b = Create(1, 1);
    Create(1, 2);
    Create(1, 3);
    Frames(2);
    GameObject* holder = GameObject::Create("Tutorial");
    TutorialManager* lesson = holder->AddComponent<TutorialManager>();
    lesson->IsAutoTutorials = false;
    lesson->_TutorialId = TutorialEnums::TutorialId::HowToPlayGame;
    lesson->currentStep = "merge";
    game->SetMergeObj(a->gameObject(), b->gameObject());
    game->OpenSuperMerge();
    ASSERT_TRUE(game->IsSuperMergeOpen());

    AutoPlayer* player = AutoPlayer::Attach(0);
    player->output = [](const std::string&) {};
    Run(15);
    EXPECT_FALSE(game->IsSuperMergeOpen());
    EXPECT_GE(player->merges, 1);
}

// The player's taps on the touch box and the buy button are touches of the
// screen like a person's: while it keeps tapping, the idle hint never comes.
TEST_F(AutoPlayerTest, ItsTapsKeepTheIdleHintAway) {
    StartWorld();
    // The camera looks at the sky: no animal can be pressed, so no drag
    // touches the screen and the taps on the touch box are all it does.
    Transform* eye = Camera::main()->transform();
    eye->LookAt(eye->position() + Vector3{0, 10, 0});
    PlayerData::SaveTutorial(int(TutorialEnums::TutorialId::HowToPlayGame), true);
    TutorialManager* lesson = GameObject::Create("Tutorial")->AddComponent<TutorialManager>();
    ASSERT_TRUE(lesson->IsAutoTutorials);
    AutoPlayer* player = AutoPlayer::Attach(0);
    player->output = [](const std::string&) {};
    bool hinted = false;
    const double start = Time::timeAsDouble();
    while (Time::timeAsDouble() - start < 2 * lesson->_TimeForRecallBack) {
        Frames(1);
        hinted = hinted || lesson->IsRunning();
    }
    EXPECT_GT(player->actions, 20);
    EXPECT_EQ(player->drags, 0);
    EXPECT_FALSE(hinted);
}

TEST_F(AutoPlayerTest, TheSameSeedPlaysTheSameGame) {
    std::vector<std::string> first = Play(300);
    std::vector<std::string> second = Play(300);
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace meadow
