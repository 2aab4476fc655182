#include "merge/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>

#include "core/ApplicationManager.h"
#include "core/GameConfig.h"
#include "core/GameHooks.h"
#include "core/GameTables.h"
#include "core/Helper.h"
#include "core/PlayerData.h"
#include "merge/AnimalBehavior.h"
#include "merge/BaseAnimalComponent.h"
#include "merge/ChallengeTrips.h"
#include "merge/DiamondManager.h"
#include "merge/EarningManager.h"
#include "merge/EquipmentManager.h"
#include "merge/GameManager.h"
#include "merge/MergeHooks.h"
#include "merge/MergeText.h"
#include "merge/MissionManager.h"
#include "merge/OfflineManager.h"
#include "merge/PointManager.h"
#include "merge/RandomRewardManager.h"
#include "merge/RewardedAds.h"
#include "merge/SpeedUpManager.h"
#include "merge/TouchBox.h"
#include "merge/TutorialManager.h"
#include "platform/device/AdKit.h"
#include "platform/device/Settings.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/input/PointerRay.h"
#include "platform/input/TouchDrag.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/UISystem.h"
#include "services/VoboAdManager.h"

namespace meadow {
namespace {

// An ability level is bought when its price comes back in extra income within this time.
constexpr double AbilityPaybackSeconds = 180;
constexpr double AbilityCheckEverySeconds = 20;
constexpr double CoinsPerCoca = 10000;
constexpr double VisitEverySeconds = 150;
// The player is idle once it has merged and bought nothing for this long.
constexpr double IdleSeconds = 4;
// After a new highest level the player has a break of this long: a challenge
// trip is taken then.
constexpr double BreakSeconds = 40;
// At the end of a visit an open panel is given this long to be finished and closed.
constexpr double LeaveGraceSeconds = 30;
// The speed-up's time left is looked at every SpeedUpLookMin..Max seconds and
// topped up when less than SpeedUpTopUpBelow seconds are left.
constexpr double SpeedUpLookMin = 20, SpeedUpLookMax = 40;
constexpr int SpeedUpTopUpBelow = 45;
// A pair whose drag did not merge is left alone for this long (game seconds).
constexpr double ShunMin = 20, ShunMax = 45;
// An offer turned down is not weighed again for this long.
constexpr double OfferQuietSeconds = 90;
// A finger crosses the screen's height in about this time; a drag also takes
// the press and the lift.
constexpr double ScreenHeightsPerSecond = 1.6;
constexpr double DragPressLift = 0.25;

double Plain(double value, int unit) { return value * std::pow(1000.0, unit); }

AutoPlayer* current = nullptr;

}  // namespace

AutoPlayTraits AutoPlayTraits::Of(AutoPlayProfile profile) {
    AutoPlayTraits t;
    switch (profile) {
        case AutoPlayProfile::Engaged: break;
        case AutoPlayProfile::Casual:
            t.reactionMin = 0.7;
            t.reactionMax = 1.9;
            t.videoShare = 0.3;
            t.sessionMin = 180;
            t.sessionMax = 480;
            t.awayMin = 2 * 3600;
            t.awayMax = 6 * 3600;
            t.closesGame = true;
            break;
        case AutoPlayProfile::Idle:
            t.reactionMin = 0.8;
            t.reactionMax = 2.0;
            t.videoShare = 0.25;
            t.sessionMin = 45;
            t.sessionMax = 120;
            t.awayMin = 600;
            t.awayMax = 1500;
            break;
    }
    return t;
}

AutoPlayProfile AutoPlayer::ProfileOf(const std::string& name) {
    if (name == "casual") return AutoPlayProfile::Casual;
    if (name == "idle") return AutoPlayProfile::Idle;
    return AutoPlayProfile::Engaged;
}

const char* AutoPlayer::NameOf(AutoPlayProfile profile) {
    switch (profile) {
        case AutoPlayProfile::Casual: return "casual";
        case AutoPlayProfile::Idle: return "idle";
        case AutoPlayProfile::Engaged: break;
    }
    return "engaged";
}

// Calls Think at the start of each frame, before the components read input.
class AutoPlayer::FrameHook : public EngineSystem {
public:
    explicit FrameHook(AutoPlayer* p) : player(p) {}
    int order() const override { return -1000; }
    void OnFrameStart() override {
        if (player) player->Think();
    }
    AutoPlayer* player;
};

AutoPlayer* AutoPlayer::Attach(double seconds) {
    GameObject* go = GameObject::Create("AutoPlayer");
    GameObject::DontDestroyOnLoad(go);
    auto* player = go->AddComponent<AutoPlayer>();
    player->seconds = seconds;
    return player;
}

AutoPlayer::~AutoPlayer() {
    if (current == this) current = nullptr;
    if (_curve) std::fclose(_curve);
    if (_hook)
        if (Engine* e = Engine::Current()) e->RemoveSystem(_hook.get());
}

void AutoPlayer::Awake() {
    if (!output)
        output = [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        };
    profile = startProfile;
    traits = AutoPlayTraits::Of(profile);
    // The player's own draws come from one draw of the game's generator, so
    // its hesitations never shift what the game draws after them.
    _rng = 0x9E3779B97F4A7C15ull ^ (uint64_t(Random::Next()) << 16);
    _hook = std::make_unique<FrameHook>(this);
    if (!curveFile.empty()) {
        _curve = std::fopen(curveFile.c_str(), "w");
        if (_curve) {
            std::fprintf(_curve, "%s\n", CurveHeader());
            std::fflush(_curve);
        } else {
            Log::Error("Cannot write the curve file " + curveFile);
        }
    }
}

double AutoPlayer::Uniform() {
    // splitmix64: the same numbers on every machine.
    uint64_t z = (_rng += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return double(z >> 11) * (1.0 / 9007199254740992.0);
}

double AutoPlayer::Reaction() {
    // Most answers come near the middle of the range, a few quick or slow ones.
    return traits.reactionMin + (traits.reactionMax - traits.reactionMin) * (Uniform() + Uniform()) * 0.5;
}

const char* AutoPlayer::CurveHeader() {
    return "t,coins,diamonds,coca,profit_per_s,level,highest,animals,purchases,merges,videos";
}

std::string AutoPlayer::CurveRow() {
    // Amounts as plain numbers, so plotting tools read them (a double holds every unit the game reaches).
    auto plain = [](double value, int unit) {
        const double v = value * std::pow(1000.0, unit);
        return std::isfinite(v) ? v : std::numeric_limits<double>::max();
    };
    const EarningManager* earning = EarningManager::Instance();
    const int videos = VoboAdManager::Instance() ? VoboAdManager::Instance()->rewardedCompleted : 0;
    char row[320];
    std::snprintf(row, sizeof row, "%.0f,%.6g,%d,%.6g,%.6g,%d,%d,%d,%d,%d,%d", Time::timeAsDouble(),
                  plain(PlayerData::Coins, PlayerData::CoinUnit), PlayerData::Diamonds,
                  plain(PlayerData::Coca, PlayerData::CocaUnit),
                  earning ? plain(earning->RealProfitPerSec(), earning->RealProfitUnit()) : 0.0, PlayerData::Level,
                  PlayerData::LastLevelUnlocked, PointManager::Instance() ? PointManager::Instance()->AnimalCount() : 0,
                  purchases - _rowPurchases, merges - _rowMerges, videos - _rowVideos);
    _rowPurchases = purchases;
    _rowMerges = merges;
    _rowVideos = videos;
    return row;
}

void AutoPlayer::OnEnable() {
    current = this;
    if (Engine* e = Engine::Current()) {
        e->AddSystem(_hook.get());
        if (frameSeconds > 0) e->headlessFrameTime = frameSeconds;
    }
    // Videos play their whole length in game time, with or without a window.
    if (AdKit* kit = AdKit::Get()) {
        kit->headlessMode = HouseVideoMode::Play;
        kit->houseVideo().seconds = float(Settings::GetDouble("autoplay.videoSeconds", 30, 1, 600));
    }
    if (driveClock && !_clockBaseMs) {
        _clockBaseMs = Clock::UtcNowMs() - int64_t(Time::timeAsDouble() * 1000.0);
        Clock::Freeze(_clockBaseMs + int64_t(Time::timeAsDouble() * 1000.0));
    }
    if (traits.sessionMax > 0 && _sessionEnds <= 0)
        _sessionEnds = Time::timeAsDouble() + Between(traits.sessionMin, traits.sessionMax);
}

void AutoPlayer::OnDisable() {
    if (current == this) current = nullptr;
    if (Engine* e = Engine::Current()) e->RemoveSystem(_hook.get());
}

Vector2 AutoPlayer::ScreenOf(Vector3 world) const {
    Camera* camera = Camera::main();
    if (!camera) return Vector2{};
    Vector3 s = camera->WorldToScreenPoint(world);
    return Vector2{s.x, s.y};
}

std::string AutoPlayer::Summary() const {
    const EarningManager* earning = EarningManager::Instance();
    const PointManager* points = PointManager::Instance();
    // While the meadow is away (a challenge trip) its figures come from the save.
    const std::vector<int>& field = PlayerData::animalData.l_animalData;
    std::string profit = earning ? earning->GetProfitPerSec() : EarningManager::SavedFieldProfitPerSec(field);
    size_t animals = points ? size_t(points->AnimalCount()) : field.size();
    char head[32];
    std::snprintf(head, sizeof head, "t=%.0f", Time::timeAsDouble());
    return std::string(head) + " coins=" + MergeText::Coins(PlayerData::Coins, PlayerData::CoinUnit) +
           " profit=" + profit + "/s level=" + std::to_string(PlayerData::Level) +
           " highest=" + std::to_string(PlayerData::LastLevelUnlocked) +
           " animals=" + std::to_string(animals);
}

std::string AutoPlayer::LevelsLine() const {
    std::string line = "levels=";
    for (size_t i = 0; i < _levelTimes.size(); ++i) {
        char t[32];
        std::snprintf(t, sizeof t, "%s%.0f", i ? "," : "", _levelTimes[i]);
        line += t;
    }
    return line;
}

void AutoPlayer::NoteLevels(double now) {
    if (_highest == 0) {
        // Levels the save already held count from the start.
        _highest = std::max(1, PlayerData::LastLevelUnlocked);
        _levelTimes.assign(size_t(_highest - 1), 0.0);
        return;
    }
    // A level skipped over (an animal of two levels up from a gift) is reached at the same moment.
    while (_highest < PlayerData::LastLevelUnlocked) {
        ++_highest;
        _lastLevelUpAt = now;
        _levelTimes.push_back(now);
    }
}

bool AutoPlayer::WillWatchWanted() {
    AutoPlayer* p = current;
    if (!p || p->_finished || p->_awayUntil >= 0 || !RewardedAds::IsReady() || !Idle()) return false;
    ++p->videosWatched;
    AdKit* kit = AdKit::Get();
    p->_videoQuietUntil = Time::timeAsDouble() + (kit ? kit->houseVideo().seconds : 30.0) + p->Between(60, 180);
    return true;
}

bool AutoPlayer::WillWatch(const std::string& offer, bool sought) {
    AutoPlayer* p = current;
    if (!p || p->_finished || p->_awayUntil >= 0 || !RewardedAds::IsReady()) return false;
    const double now = Time::timeAsDouble();
    // One video is enough for a while, whatever is offered meanwhile; and one
    // not sought waits until the player has nothing else to do.
    if (!sought && (now < p->_videoQuietUntil || !Idle())) return false;
    auto quiet = p->_offerQuietUntil.find(offer);
    if (quiet != p->_offerQuietUntil.end() && now < quiet->second) return false;
    if (p->Uniform() < p->traits.videoShare) {
        ++p->videosWatched;
        AdKit* kit = AdKit::Get();
        p->_videoQuietUntil = now + (kit ? kit->houseVideo().seconds : 30.0) + p->Between(60, 180);
        return true;
    }
    ++p->videosDeclined;
    p->_offerQuietUntil[offer] = now + OfferQuietSeconds;
    return false;
}

bool AutoPlayer::Idle() {
    AutoPlayer* p = current;
    if (!p) return true;
    const double now = Time::timeAsDouble();
    if (now < p->_lastWorkAt + IdleSeconds) return false;
    // The next purchase is further off than a video lasts: the field earns it meanwhile.
    AdKit* kit = AdKit::Get();
    return p->_waitEndsAt - now >= (kit ? kit->houseVideo().seconds : 30.0);
}

bool AutoPlayer::AtBreak() {
    AutoPlayer* p = current;
    if (!p) return true;
    return Time::timeAsDouble() < p->_lastLevelUpAt + BreakSeconds;
}

bool AutoPlayer::VideoPlaying() {
    AdKit* kit = AdKit::Get();
    return kit && kit->houseVideo().state() == HouseVideo::State::Playing;
}

bool AutoPlayer::Shunned(const GameObject* animal, double now) const {
    if (!animal) return false;
    auto it = _shunnedUntil.find(uint64_t(animal->GetInstanceID()));
    return it != _shunnedUntil.end() && now < it->second;
}

void AutoPlayer::Shun(const GameObject* animal, double now) {
    if (animal) _shunnedUntil[uint64_t(animal->GetInstanceID())] = now + Between(ShunMin, ShunMax);
}

void AutoPlayer::Think() {
    if (_finished) return;
    double now = Time::timeAsDouble();
    if (driveClock && _clockBaseMs) Clock::Freeze(_clockBaseMs + int64_t(std::llround((now + awaySeconds) * 1000.0)));
    NoteLevels(now);
    while (now + 1e-6 >= _nextSummary) {
        output(Summary());
        if (_curve) {
            std::fprintf(_curve, "%s\n", CurveRow().c_str());
            std::fflush(_curve);
        }
        _nextSummary += 60;
    }
    if (seconds > 0 && now + 1e-6 >= seconds) {
        _finished = true;
        if (_drag.active) Input::InjectPointerUp(Input::mousePosition());
        output(LevelsLine());
        if (Engine* e = Engine::Current()) e->RequestQuit();
        return;
    }
    GameManager* game = GameManager::Instance();
    if (!game || !game->_IsReady || !PointManager::Instance()) return;

    if (_drag.active) {
        ContinueDrag(now);
        return;
    }
    // A video on the screen takes every tap: the player watches it to the end.
    if (VideoPlaying()) {
        _nextAction = std::max(_nextAction, now + Reaction());
        return;
    }
    if (Away(now)) return;
    if (now < _nextAction) return;
    if (!Decide(now)) return;
    TouchedScreen();
    ++actions;
    if (_lastAction >= 0) shortestGap = std::min(shortestGap, now - _lastAction);
    _lastAction = now;
    _nextAction = now + Reaction();
}

// Every action is a finger on the screen: as a person's touch does, it tells
// the lessons and restarts the idle hints' count (a drag's press also comes
// through the injected input; telling twice changes nothing).
void AutoPlayer::TouchedScreen() {
    GameManager* game = GameManager::Instance();
    if (game && game->_IsReady && game->_IsTouchReady) MergeHooks::PostTapAnyWhere();
}

bool AutoPlayer::Away(double now) {
    if (traits.sessionMax <= 0) return false;
    if (_awayUntil >= 0) {
        if (now < _awayUntil) return true;
        // Back: a look at the screen before the first tap.
        _awayUntil = -1;
        ++visits;
        _sessionEnds = now + Between(traits.sessionMin, traits.sessionMax);
        _nextAction = now + Reaction();
        return true;
    }
    if (now < _sessionEnds) return false;
    // An open panel is finished the way the player plays it (a spinning wheel
    // pays out first) and closed before leaving; one that will not close is
    // left open after a while, as a person puts the phone away.
    if (ApplicationManager* app = ApplicationManager::Instance();
        app && app->CurrentDialog() && now < _sessionEnds + LeaveGraceSeconds) {
        if (now >= _nextAction) {
            bool handled = false;
            for (auto& step : panelSteps)
                if (!handled && step && step(now)) handled = true;
            if (!handled && !HandlePanels(now)) app->CurrentDialog()->DisableHud();
            TouchedScreen();
            _nextAction = now + Reaction();
        }
        return true;
    }
    const double away = Between(traits.awayMin, traits.awayMax);
    if (traits.closesGame) {
        awaySeconds += away;
        CloseAndReturn();
        ++visits;
        _sessionEnds = now + Between(traits.sessionMin, traits.sessionMax);
        _nextAction = now + Reaction();
        return true;
    }
    _awayUntil = now + away;
    return true;
}

void AutoPlayer::CloseAndReturn() {
    Engine* e = Engine::Current();
    Scene* scene = e ? e->activeScene() : nullptr;
    if (!e || !scene) return;
    const std::string name = scene->name();
    // The game is closed as a phone closes it (every component saves), the
    // calendar moves on by the time away, and a cold start loads the save
    // again: the offline earnings, the daily gifts and allowances see the gap.
    e->SendApplicationQuit();
    if (driveClock && _clockBaseMs)
        Clock::Freeze(_clockBaseMs + int64_t(std::llround((Time::timeAsDouble() + awaySeconds) * 1000.0)));
    PlayerData::Load();
    _askedOfflineAd = false;
    _shunnedUntil.clear();
    e->LoadScene(name);
}

bool AutoPlayer::Decide(double now) {
    GameManager* game = GameManager::Instance();
    if (HandleTutorial(now)) return true;
    if (ChallengeTrips::Step(now)) return true;
    for (auto& step : panelSteps)
        if (step && step(now)) return true;
    if (HandlePanels(now)) return true;
    if (HandleGifts(now)) return true;
    if (now >= _nextAbilityCheck) {
        _nextAbilityCheck = now + AbilityCheckEverySeconds;
        if (TryBuyAbility()) return true;
    }

    // The speed-up is kept running: a look at its time now and then, and more
    // added (diamonds, else a video) before it runs out.
    TutorialManager* tutorial = TutorialManager::Instance();
    if (now >= _nextSpeedUpLook && !(tutorial && tutorial->IsRunning())) {
        _nextSpeedUpLook = now + Between(SpeedUpLookMin, SpeedUpLookMax);
        SpeedUpManager* speedUp = SpeedUpManager::Instance();
        if (speedUp && PlayerData::TotalTimeSpeedUp < SpeedUpTopUpBelow &&
            (PlayerData::Diamonds >= GameConfig::_DiamondBuySpeedUp || RewardedAds::IsReady())) {
            speedUp->EnableHud();
            return true;
        }
    }
    // A visit to the diamond shop now and then.
    if (now >= _nextVisit) {
        _nextVisit = now + VisitEverySeconds;
        DiamondManager* shop = DiamondManager::Instance();
        if (shop && shop->IsFreeEntryReady() && WillWatch("FreeDiamonds")) {
            shop->EnableHud();
            return true;
        }
    }

    // The highest pair first: a merge frees a place and may make a new level.
    if (TryMerge(now) || TryBuy(now) || (!game->IsFreeIndexGrid() && TryTrash(now))) {
        _lastWorkAt = now;
        return true;
    }
    // The free animal of the touch box takes a place the shop's better animal did not.
    TouchBox* box = TouchBox::Instance();
    if (box && box->_IsReady && box->IsRewardReady() && game->IsFreeIndexGrid()) {
        box->GetReward();
        if (!box->IsRewardReady()) ++touchBoxRewards;
        return true;
    }
    // Nothing better to do: a tap on the touch box fills it.
    if (box && box->_IsReady && !box->IsRewardReady()) {
        box->GetReward();
        return true;
    }
    return false;
}

bool AutoPlayer::HandleTutorial(double now) {
    TutorialManager* tutorial = TutorialManager::Instance();
    if (!tutorial || tutorial->_TutorialId != TutorialEnums::TutorialId::HowToPlayGame) return false;
    // A panel that opened meanwhile (an unlock, an offer, the super-merge offer of a drop) is
    // answered first; the lesson waits for it.
    if (ApplicationManager* app = ApplicationManager::Instance(); app && app->CurrentDialog()) return false;
    GameManager* game = GameManager::Instance();
    if (game && game->IsSuperMergeOpen()) return false;
    const std::string& step = tutorial->currentStep;
    if (step == "message") {
        // A tap on the card (told to the lesson, so that no pointer reaches the field below the card
        // in a headless run, where nothing draws the card to catch it).
        if (now >= _nextTutorialTap) {
            _nextTutorialTap = now + 0.75;
            tutorial->PostTapAnyWhere();
            ++tutorialTaps;
            return true;
        }
        return false;
    }
    if (step == "buy" && game) {
        int before = PointManager::Instance()->AnimalCount();
        game->MainBuyCar();
        if (PointManager::Instance()->AnimalCount() > before) ++purchases;
        return true;
    }
    if (step == "box") {
        if (TouchBox* box = TouchBox::Instance()) {
            bool ready = box->IsRewardReady();
            box->GetReward();
            if (ready) ++touchBoxRewards;
        }
        return true;
    }
    if (step == "merge") {
        TryMerge(now);
        return true;
    }
    // Between two steps of the lesson: wait for the next one.
    return false;
}

bool AutoPlayer::HandleGifts(double now) {
    if (RandomRewardManager* gift = RandomRewardManager::Instance()) {
        if (gift->IsOpen()) {
            gift->DisableHud();
            return true;
        }
        if (GameObject* item = gift->CurrentItem())
            if (ItemReward* reward = item->GetComponent<ItemReward>(); reward && !reward->touched) {
                reward->TouchItem();
                ++gifts;
                return true;
            }
    }
    if (MissionManager* missions = MissionManager::Instance()) {
        if (missions->IsOpen()) {
            for (bool daily : {true, false})
                for (int i = 0; i < int(missions->List(daily).size()); ++i)
                    if (missions->Claim(daily, i)) ++missionsClaimed;
            missions->DisableHud();
            return true;
        }
        if (now >= _nextMissionVisit) {
            _nextMissionVisit = now + 240;
            bool any = false;
            for (bool daily : {true, false})
                for (int i = 0; i < int(missions->List(daily).size()); ++i)
                    any = any || missions->IsClaimable(daily, i);
            if (any) {
                missions->EnableHud();
                return true;
            }
        }
    }
    return false;
}

bool AutoPlayer::HandlePanels(double now) {
    // The super-merge offer: the video when the player takes it, else (or when
    // the video has not come back within its length) the free merge.
    if (GameManager* game = GameManager::Instance(); game && game->IsSuperMergeOpen()) {
        AdKit* kit = AdKit::Get();
        const double wait = (kit ? kit->houseVideo().seconds : 30.0) + 15.0;
        if (_superMergeAskedAt < 0 && WillWatch("SuperMerge")) {
            _superMergeAskedAt = now;
            game->WatchAdsForSuperMerge();
        } else if (_superMergeAskedAt < 0 || now - _superMergeAskedAt > wait) {
            game->NormalMerge();
            if (MergeHooks::closeSuperMerge) MergeHooks::closeSuperMerge();
        }
        if (!game->IsSuperMergeOpen()) _superMergeAskedAt = -1;
        return true;
    }
    _superMergeAskedAt = -1;
    if (OfflineManager* offline = OfflineManager::Instance(); offline && offline->IsOpen()) {
        if (offline->CanDoubleReward() && !_askedOfflineAd && WillWatch("WatchAdsForRevenue")) {
            _askedOfflineAd = true;
            offline->WatchAdsForRevenue();
        } else {
            _askedOfflineAd = true;
            offline->DisableOfflineManager();
        }
        return true;
    }
    if (SpeedUpManager* speedUp = SpeedUpManager::Instance(); speedUp && speedUp->IsOpen()) {
        if (PlayerData::TotalTimeSpeedUp < SpeedUpTopUpBelow) {
            if (PlayerData::Diamonds >= GameConfig::_DiamondBuySpeedUp) speedUp->BuySpeedUpDiamonds();
            else if (WillWatch("FreeSpeedUp")) speedUp->FreeSpeedUp();
        }
        speedUp->DisableHud();
        return true;
    }
    if (DiamondManager* shop = DiamondManager::Instance(); shop && shop->IsEnable) {
        shop->BuyFreeDiamonds();
        shop->DisableHud();
        return true;
    }
    // Any other panel (unlock, offers): closed, so the field is played again.
    if (ApplicationManager* app = ApplicationManager::Instance())
        if (IDialog* open = app->CurrentDialog()) {
            open->DisableHud();
            return true;
        }
    return false;
}

bool AutoPlayer::PressPoint(AnimalBehavior* animal, Vector2& out) const {
    TouchDrag* drag = animal ? animal->gameObject()->GetComponent<TouchDrag>() : nullptr;
    BoxCollider* box = animal ? animal->gameObject()->GetComponent<BoxCollider>() : nullptr;
    Camera* camera = Camera::main();
    if (!drag || !box || !camera) return false;
    const float width = camera->pixelWidth(), height = camera->pixelHeight();
    UISystem* ui = UISystem::Get();
    // The HUD's hit areas as they are now (a frame without a press may not have laid them out).
    if (ui && _laidOutFrame != Time::frameCount()) {
        ui->Layout();
        _laidOutFrame = Time::frameCount();
    }
    const Vector3 c = box->center(), s = box->size();
    // The middle of the body first, then its upper part and its sides.
    static constexpr float Spots[][2] = {{0, 0},     {0, 0.3f},     {-0.3f, 0},  {0.3f, 0},
                                         {0, -0.3f}, {-0.3f, 0.3f}, {0.3f, 0.3f}};
    for (const auto& spot : Spots) {
        const Vector3 local{c.x + spot[0] * s.x, c.y + spot[1] * s.y, c.z};
        const Vector2 p = ScreenOf(animal->transform()->TransformPoint(local));
        if (!(p.x >= 2 && p.y >= 2 && p.x <= width - 2 && p.y <= height - 2)) continue;
        if (ui && ui->Raycast(p)) continue;
        std::optional<Ray> ray = PointerRay::From(p);
        if (!ray) continue;
        std::optional<RaycastHit> hit = Physics::Raycast(*ray, drag->maxPickDistance, drag->raycastMask, true);
        if (!hit || !hit->collider || hit->collider->gameObject()->GetComponentInParent<TouchDrag>() != drag) continue;
        out = p;
        return true;
    }
    return false;
}

bool AutoPlayer::StartDrag(AnimalBehavior* animal, GameObject* target, Vector2 press, double now) {
    _drag = DragPlan{};
    _drag.animal = animal->gameObject();
    _drag.target = target;
    _drag.from = press;
    _drag.start = now;
    _drag.active = true;
    // The finger's way: to the target's middle, or to the trash.
    Vector2 goal = press;
    if (target) {
        goal = ScreenOf(target->transform()->position());
    } else if (GameObject* trash = GameObject::Find("Trash")) {
        goal = ScreenOf(trash->transform()->position());
    }
    Camera* camera = Camera::main();
    const double height = camera && camera->pixelHeight() > 0 ? double(camera->pixelHeight()) : 1280.0;
    const double distance = std::hypot(double(goal.x - press.x), double(goal.y - press.y));
    _drag.seconds = DragPressLift + distance / (height * ScreenHeightsPerSecond) * Between(0.85, 1.25);
    shortestDrag = std::min(shortestDrag, _drag.seconds);
    pressed.push_back(animal->gameObject());
    Input::InjectPointerDown(press);
    ++drags;
    return true;
}

void AutoPlayer::ContinueDrag(double now) {
    ++_drag.frames;
    GameObject* animal = _drag.animal.Get();
    PointManager* points = PointManager::Instance();
    auto finish = [&](bool merged) {
        Input::InjectPointerUp(Input::mousePosition());
        if (!merged) {
            ++failedDrags;
            // The pair is left alone for a while; other pairs are tried meanwhile.
            Shun(animal, now);
            Shun(_drag.target.Get(), now);
        }
        _drag = DragPlan{};
        _nextAction = now + Reaction();
    };
    if (!animal || !points->IsLive(animal)) {
        if (_drag.target || !animal) ++merges;
        finish(true);
        return;
    }
    AnimalBehavior* behaviour = animal->GetComponent<AnimalBehavior>();
    bool dragging = behaviour && behaviour->GetPlayerState() == PlayerState::InDrag;
    if (_drag.frames > 1 && !dragging) return finish(false);
    Vector2 goal;
    if (GameObject* target = _drag.target.Get()) {
        if (!points->IsLive(target)) return finish(false);
        goal = ScreenOf(target->transform()->position());
    } else if (GameObject* trash = GameObject::Find("Trash")) {
        goal = ScreenOf(trash->transform()->position());
    } else {
        return finish(false);
    }
    // Over the goal the finger rests a moment (a frame at least) before it lifts.
    if (_drag.arrivedAt >= 0 && now >= _drag.arrivedAt + 0.15 && _drag.frames > _drag.arrivedFrame + 1)
        return finish(false);
    const double share = _drag.seconds > 0 ? std::clamp((now - _drag.start) / _drag.seconds, 0.0, 1.0) : 1.0;
    if (share >= 1.0 && _drag.arrivedAt < 0) {
        _drag.arrivedAt = now;
        _drag.arrivedFrame = _drag.frames;
    }
    // A finger speeds up and slows down over its way.
    const float k = float(share * share * (3 - 2 * share));
    Input::InjectPointerMove(
        Vector2{_drag.from.x + (goal.x - _drag.from.x) * k, _drag.from.y + (goal.y - _drag.from.y) * k});
}

bool AutoPlayer::TryMerge(double now) {
    PointManager* points = PointManager::Instance();
    GameManager* game = GameManager::Instance();
    // What the player sees: the animals a finger can reach, each with its spot.
    struct Seen {
        AnimalBehavior* animal;
        Vector2 press;
    };
    std::map<int, std::vector<Seen>> byLevel;
    for (AnimalBehavior* a : points->Animals()) {
        if (a->GetPlayerState() == PlayerState::InDrag || Shunned(a->gameObject(), now)) continue;
        Vector2 p;
        if (PressPoint(a, p)) byLevel[a->level].push_back({a, p});
    }
    // The highest pair first: it pays the most and frees a place.
    for (auto it = byLevel.rbegin(); it != byLevel.rend(); ++it) {
        const std::vector<Seen>& seen = it->second;
        for (size_t i = 0; i < seen.size(); ++i)
            for (size_t j = i + 1; j < seen.size(); ++j) {
                if (!game->CanMerge(seen[j].animal, seen[i].animal)) continue;
                return StartDrag(seen[j].animal, seen[i].animal->gameObject(), seen[j].press, now);
            }
    }
    return false;
}

bool AutoPlayer::TryBuy(double now) {
    GameManager* game = GameManager::Instance();
    PointManager* points = PointManager::Instance();
    if (!game->IsFreeIndexGrid() || game->_ShowBuyCarAd) return false;
    // The best animal sold now; the button shows it or, after a purchase that
    // left less than its price, a lesser one the balance covered then.
    const ItemNodeData* top = GameManager::Items().GetDataItemWithLevel(PlayerData::LastLevelUnlocked);
    const int best = top ? std::clamp(top->ShowLevel, 1, std::max(1, PlayerData::LastLevelUnlocked)) : 1;
    const int before = points->AnimalCount();
    const int level = PlayerData::ShowCarLv;
    if (level >= best) {
        if (Helper::IsSmaller(PlayerData::Coins, PlayerData::CoinUnit, game->_ShowBuyCarPrices,
                              game->_ShowBuyCarPriceUnit)) {
            NoteWait(Plain(game->_ShowBuyCarPrices, game->_ShowBuyCarPriceUnit), now);
            return false;
        }
        game->MainBuyCar();
    } else {
        // A lesser animal would only crowd the field: the best one comes from
        // the shop once the balance covers it.
        const ItemNodeData* item = GameManager::Items().GetDataItemWithLevel(best);
        if (!item || !MergeHooks::openShop || !MergeHooks::buyAnimal) return false;
        const float discount = std::clamp(GameHooks::EquipmentPercent("discount_buy"), 0.0f, 0.95f);
        double price = 0;
        int unit = 0;
        GameManager::QuickBuyPrice(*item, item->PricesCoefficient, discount,
                                   PlayerData::GetNumberBuyItemProfitCoefficient(best), price, unit);
        if (Helper::IsSmaller(PlayerData::Coins, PlayerData::CoinUnit, price, unit)) {
            NoteWait(Plain(price, unit), now);
            return false;
        }
        MergeHooks::openShop();
        MergeHooks::buyAnimal(best);
    }
    if (points->AnimalCount() <= before) return false;
    ++purchases;
    return true;
}

void AutoPlayer::NoteWait(double price, double now) {
    // The coins a second the field makes: half the HUD's rate (an animal pays
    // every second cycle), faster while the speed-up runs.
    const EarningManager* earning = EarningManager::Instance();
    double rate = earning ? 0.5 * Plain(earning->RealProfitPerSec(), earning->RealProfitUnit()) : 0.0;
    if (SpeedUpManager* speedUp = SpeedUpManager::Instance(); speedUp && speedUp->IsEnableSpeedUp())
        rate *= BaseAnimalComponent::SpeedUpSpeed;
    const double missing = price - Plain(PlayerData::Coins, PlayerData::CoinUnit);
    _waitEndsAt = rate > 0 ? now + std::max(0.0, missing) / rate : now + 3600;
}

bool AutoPlayer::TryTrash(double now) {
    PointManager* points = PointManager::Instance();
    AnimalBehavior* lowest = nullptr;
    Vector2 press;
    for (AnimalBehavior* a : points->Animals()) {
        if (lowest && a->level >= lowest->level) continue;
        Vector2 p;
        if (a->GetPlayerState() != PlayerState::InDrag && !Shunned(a->gameObject(), now) && PressPoint(a, p)) {
            lowest = a;
            press = p;
        }
    }
    if (!lowest) return false;
    ++trashed;
    return StartDrag(lowest, nullptr, press, now);
}

}  // namespace meadow

namespace meadow {

bool AutoPlayer::TryBuyAbility() {
    EquipmentManager* equipment = EquipmentManager::Instance();
    EarningManager* earning = EarningManager::Instance();
    if (!equipment || !earning || !MergeHooks::openShop || !MergeHooks::buyAbility) return false;
    const EquipmentGroupData& group = equipment->GetGroupData();
    double income = Plain(earning->RealProfitPerSec(), earning->RealProfitUnit());
    double coins = Plain(PlayerData::Coins, PlayerData::CoinUnit);
    double coca = Plain(PlayerData::Coca, PlayerData::CocaUnit);
    for (EquipmentEnums::AbilityId id :
         {EquipmentEnums::AbilityId::IncreaseEarnCoins, EquipmentEnums::AbilityId::DiscountBuy}) {
        int level = equipment->GetLevel(id);
        const EquipmentData* next = group.GetDataItemWithLevelAndID(level + 1, id);
        if (!next) continue;
        int index = -1;
        for (int i = 0; i < group.GetSize(); ++i)
            if (group.GetDataWithIndex(i) == next) index = i;
        if (index < 0) continue;
        const EquipmentData* now = group.GetDataItemWithLevelAndID(level, id);
        double current = now ? now->Value : 0.0;
        // Extra income a second: the earn ability scales the payouts (×(3 + value)); the
        // discount makes the income spent on animals buy more of them.
        double gain = id == EquipmentEnums::AbilityId::IncreaseEarnCoins
                          ? income * (double(next->Value) - current) / (3.0 + current)
                          : income * ((1.0 - current) / (1.0 - double(next->Value)) - 1.0);
        bool bought = false;
        switch (next->CurrencyId) {
            case CurrencyEnums::CurrencyId::Ads:
                if (!WillWatchWanted()) break;
                MergeHooks::openShop();
                MergeHooks::buyAbility(index);
                bought = true;
                break;
            case CurrencyEnums::CurrencyId::Coca: {
                double price = Plain(next->Price, next->PriceUnit);
                double missing = std::max(0.0, std::ceil(price - coca - 1e-9));
                double cost = missing * CoinsPerCoca;
                if (gain <= 0 || cost / gain > AbilityPaybackSeconds || cost > coins) break;
                if (missing > 0) {
                    if (!MergeHooks::exchangeCoca || !MergeHooks::exchangeCoca(int(std::min(missing, 2e9)))) break;
                }
                MergeHooks::openShop();
                bought = MergeHooks::buyAbility(index);
                break;
            }
            default: break;
        }
        if (bought && equipment->GetLevel(id) > level) {
            ++abilities;
            return true;
        }
    }
    return false;
}

}  // namespace meadow
