#include "merge/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

#include "core/ApplicationManager.h"
#include "core/GameConfig.h"
#include "core/GameTables.h"
#include "core/Helper.h"
#include "core/PlayerData.h"
#include "merge/AnimalBehavior.h"
#include "merge/ChallengeTrips.h"
#include "merge/DiamondManager.h"
#include "merge/EarningManager.h"
#include "merge/EquipmentManager.h"
#include "merge/MergeHooks.h"
#include "merge/GameManager.h"
#include "merge/MissionManager.h"
#include "merge/RandomRewardManager.h"
#include "merge/TutorialManager.h"
#include "merge/MergeText.h"
#include "merge/OfflineManager.h"
#include "merge/PointManager.h"
#include "merge/RewardedAds.h"
#include "merge/SpeedUpManager.h"
#include "merge/TouchBox.h"
#include "services/VoboAdManager.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"

namespace meadow {
namespace {

constexpr int MaxDragFrames = 8;
// An ability level is bought when its price comes back in extra income within this time.
constexpr double AbilityPaybackSeconds = 180;
constexpr double AbilityCheckEverySeconds = 20;
constexpr double CoinsPerCoca = 10000;
// Game seconds the super-merge video may take before the free merge is taken instead.
constexpr double SuperMergeVideoWait = 30;

double Plain(double value, int unit) { return value * std::pow(1000.0, unit); }
constexpr double VisitEverySeconds = 150;

}  // namespace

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
    if (Engine* e = Engine::Current()) {
        e->AddSystem(_hook.get());
        if (frameSeconds > 0) e->headlessFrameTime = frameSeconds;
    }
    if (driveClock && !_clockBaseMs) {
        _clockBaseMs = Clock::UtcNowMs() - int64_t(Time::timeAsDouble() * 1000.0);
        Clock::Freeze(_clockBaseMs + int64_t(Time::timeAsDouble() * 1000.0));
    }
}

void AutoPlayer::OnDisable() {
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
    std::string profit = earning ? earning->GetProfitPerSec() : "0";
    char head[32];
    std::snprintf(head, sizeof head, "t=%.0f", Time::timeAsDouble());
    return std::string(head) + " coins=" + MergeText::Coins(PlayerData::Coins, PlayerData::CoinUnit) +
           " profit=" + profit + "/s level=" + std::to_string(PlayerData::Level) +
           " highest=" + std::to_string(PlayerData::LastLevelUnlocked) +
           " animals=" + std::to_string(points ? points->AnimalCount() : 0);
}

void AutoPlayer::Think() {
    if (_finished) return;
    double now = Time::timeAsDouble();
    if (driveClock && _clockBaseMs) Clock::Freeze(_clockBaseMs + int64_t(now * 1000.0));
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
        if (Engine* e = Engine::Current()) e->RequestQuit();
        return;
    }
    GameManager* game = GameManager::Instance();
    if (!game || !game->_IsReady || !PointManager::Instance()) return;

    if (_drag.active) {
        ContinueDrag();
        return;
    }
    if (HandleTutorial(now)) return;
    if (ChallengeTrips::Step(now)) return;
    for (auto& step : panelSteps)
        if (step && step(now)) return;
    if (HandlePanels()) return;
    if (HandleGifts(now)) return;
    if (now >= _nextAbilityCheck) {
        _nextAbilityCheck = now + AbilityCheckEverySeconds;
        if (TryBuyAbility()) return;
    }

    // A visit to the speed-up panel and the diamond shop now and then.
    if (now >= _nextVisit) {
        _nextVisit = now + VisitEverySeconds;
        if (SpeedUpManager* speedUp = SpeedUpManager::Instance(); speedUp && !speedUp->IsEnableSpeedUp()) {
            speedUp->EnableHud();
            return;
        }
        DiamondManager* shop = DiamondManager::Instance();
        if (shop && shop->IsFreeEntryReady() && RewardedAds::IsReady()) {
            shop->EnableHud();
            return;
        }
    }

    if (TouchBox* box = TouchBox::Instance(); box && box->_IsReady) {
        if (box->IsRewardReady() && game->IsFreeIndexGrid()) {
            box->GetReward();
            if (!box->IsRewardReady()) ++touchBoxRewards;
            return;
        }
        if (now >= _nextTap && !box->IsRewardReady()) {
            _nextTap = now + 1.0;
            box->GetReward();
        }
    }

    if (game->IsFreeIndexGrid() && !game->_ShowBuyCarAd &&
        !Helper::IsSmaller(PlayerData::Coins, PlayerData::CoinUnit, game->_ShowBuyCarPrices,
                           game->_ShowBuyCarPriceUnit)) {
        int before = PointManager::Instance()->AnimalCount();
        game->MainBuyCar();
        if (PointManager::Instance()->AnimalCount() > before) {
            ++purchases;
            return;
        }
    }
    if (TryMerge()) return;
    if (!game->IsFreeIndexGrid()) TryTrash();
}

bool AutoPlayer::HandleTutorial(double now) {
    TutorialManager* tutorial = TutorialManager::Instance();
    if (!tutorial || tutorial->_TutorialId != TutorialEnums::TutorialId::HowToPlayGame) return false;
    // A panel that opened meanwhile (an unlock, an offer) is answered first; the lesson waits for it.
    if (ApplicationManager* app = ApplicationManager::Instance(); app && app->CurrentDialog()) return false;
    const std::string& step = tutorial->currentStep;
    GameManager* game = GameManager::Instance();
    if (step == "message") {
        // A tap on the card (told to the lesson, so that no pointer reaches the field below the card
        // in a headless run, where nothing draws the card to catch it).
        if (now >= _nextTutorialTap) {
            _nextTutorialTap = now + 0.75;
            tutorial->PostTapAnyWhere();
            ++tutorialTaps;
        }
        return true;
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
    if (step == "merge") return TryMerge() || true;
    // Between two steps of the lesson: wait for the next one.
    return true;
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
                for (int i = 0; i < int(missions->List(daily).size()); ++i) any = any || missions->IsClaimable(daily, i);
            if (any) {
                missions->EnableHud();
                return true;
            }
        }
    }
    return false;
}

bool AutoPlayer::HandlePanels() {
    // The super-merge offer: the video when one is ready, else (or when the video
    // has not come back after a while) the free merge.
    if (GameManager* game = GameManager::Instance(); game && game->IsSuperMergeOpen()) {
        double now = Time::timeAsDouble();
        if (_superMergeAskedAt < 0 && RewardedAds::IsReady()) {
            _superMergeAskedAt = now;
            game->WatchAdsForSuperMerge();
        } else if (_superMergeAskedAt < 0 || now - _superMergeAskedAt > SuperMergeVideoWait) {
            game->NormalMerge();
            if (MergeHooks::closeSuperMerge) MergeHooks::closeSuperMerge();
        }
        if (!game->IsSuperMergeOpen()) _superMergeAskedAt = -1;
        return true;
    }
    _superMergeAskedAt = -1;
    if (OfflineManager* offline = OfflineManager::Instance(); offline && offline->IsOpen()) {
        if (offline->CanDoubleReward() && RewardedAds::IsReady() && !_askedOfflineAd) {
            _askedOfflineAd = true;
            offline->WatchAdsForRevenue();
        } else {
            offline->DisableOfflineManager();
        }
        return true;
    }
    if (SpeedUpManager* speedUp = SpeedUpManager::Instance(); speedUp && speedUp->IsOpen()) {
        if (!speedUp->IsEnableSpeedUp()) {
            if (PlayerData::Diamonds >= GameConfig::_DiamondBuySpeedUp)
                speedUp->BuySpeedUpDiamonds();
            else if (RewardedAds::IsReady())
                speedUp->FreeSpeedUp();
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

bool AutoPlayer::StartDrag(AnimalBehavior* animal, GameObject* target) {
    _drag = DragPlan{};
    _drag.animal = animal->gameObject();
    _drag.target = target;
    _drag.active = true;
    Input::InjectPointerDown(ScreenOf(animal->transform()->position() + Vector3{0, 0.5f, 0}));
    ++drags;
    return true;
}

void AutoPlayer::ContinueDrag() {
    ++_drag.frames;
    GameObject* animal = _drag.animal.Get();
    PointManager* points = PointManager::Instance();
    bool gone = !animal || !points->IsLive(animal);
    if (gone) {
        if (_drag.target || !animal) ++merges;
        Input::InjectPointerUp(Input::mousePosition());
        _drag = DragPlan{};
        return;
    }
    AnimalBehavior* behaviour = animal->GetComponent<AnimalBehavior>();
    bool dragging = behaviour && behaviour->GetPlayerState() == PlayerState::InDrag;
    if (_drag.frames > MaxDragFrames || (_drag.frames > 2 && !dragging)) {
        Input::InjectPointerUp(Input::mousePosition());
        _drag = DragPlan{};
        return;
    }
    Vector3 goal;
    if (GameObject* target = _drag.target.Get()) {
        goal = target->transform()->position();
    } else if (GameObject* trash = GameObject::Find("Trash")) {
        goal = trash->transform()->position();
    } else {
        Input::InjectPointerUp(Input::mousePosition());
        _drag = DragPlan{};
        return;
    }
    Input::InjectPointerMove(ScreenOf(goal));
}

bool AutoPlayer::TryMerge() {
    PointManager* points = PointManager::Instance();
    GameManager* game = GameManager::Instance();
    std::map<int, AnimalBehavior*> firstOfLevel;
    for (AnimalBehavior* a : points->Animals()) {
        if (a->GetPlayerState() == PlayerState::InDrag) continue;
        auto it = firstOfLevel.find(a->level);
        if (it == firstOfLevel.end()) {
            firstOfLevel[a->level] = a;
            continue;
        }
        if (!game->CanMerge(a, it->second)) continue;
        return StartDrag(a, it->second->gameObject());
    }
    return false;
}

bool AutoPlayer::TryTrash() {
    PointManager* points = PointManager::Instance();
    AnimalBehavior* lowest = nullptr;
    for (AnimalBehavior* a : points->Animals())
        if (!lowest || a->level < lowest->level) lowest = a;
    if (!lowest) return false;
    ++trashed;
    return StartDrag(lowest, nullptr);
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
    for (EquipmentEnums::AbilityId id : {EquipmentEnums::AbilityId::IncreaseEarnCoins, EquipmentEnums::AbilityId::DiscountBuy}) {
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
                if (!RewardedAds::IsReady()) break;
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
