#include "panels/AutoPlayPanels.h"

#include <memory>

#include "core/ApplicationManager.h"
#include "merge/AutoPlayer.h"
#include "merge/GameManager.h"
#include "merge/RewardedAds.h"
#include "panels/BonusManager.h"
#include "panels/WheelLuckyManager.h"

namespace meadow {
namespace {

constexpr double WheelEverySeconds = 300;
// The first minute is the field's (and the lesson's); videos come after it.
constexpr double FirstVideoSeconds = 60;

bool DialogOpen() {
    ApplicationManager* app = ApplicationManager::Instance();
    return app && app->CurrentDialog();
}

}  // namespace

std::vector<std::function<bool(double)>> AutoPlayPanels::Steps() {
    auto nextWheel = std::make_shared<double>(WheelEverySeconds);
    auto spun = std::make_shared<bool>(false);
    std::vector<std::function<bool(double)>> steps;
    // The lucky wheel.
    steps.push_back([nextWheel, spun](double now) {
        WheelLuckyManager* wheel = WheelLuckyManager::Instance();
        if (!wheel) return false;
        if (wheel->IsEnable) {
            if (wheel->IsBusy) {
                if (wheel->IsReadyToGetReward) wheel->TapToGetReward();
                return true;
            }
            if (!*spun && wheel->Spins() > 0 && RewardedAds::IsReady()) {
                *spun = true;
                wheel->DoSpinLuckyWheel();
                return true;
            }
            wheel->DisableWheelLuckyManager();
            return true;
        }
        // Looked at when the player has nothing else to do.
        if (now >= *nextWheel && !DialogOpen() && AutoPlayer::Idle()) {
            *nextWheel = now + WheelEverySeconds;
            wheel->RefreshTime();
            // Opened only by a player who means to spin (for a video).
            if (wheel->Spins() > 0 && AutoPlayer::WillWatch("DoSpinLuckyWheel", true)) {
                *spun = false;
                wheel->EnableWheelLuckyManager();
                return true;
            }
        }
        return false;
    });
    // The bonus.
    auto tapped = std::make_shared<bool>(false);
    steps.push_back([tapped](double now) {
        BonusManager* bonus = BonusManager::Instance();
        if (!bonus || now < FirstVideoSeconds) return false;
        if (bonus->IsEnable) {
            // Opened by the player's tap, or by the game on its own: then it is
            // weighed like any other offer.
            const bool wanted = *tapped || AutoPlayer::WillWatch("BonusWatchAdsForReward");
            *tapped = false;
            GameManager* game = GameManager::Instance();
            bool placeable = bonus->_BonusId != BonusEnums::BonusId::RandomBox || (game && game->IsFreeIndexGrid());
            if (wanted && placeable && RewardedAds::IsReady()) bonus->WatchAdsForReward();
            if (bonus->IsEnable) bonus->DisableBonusManager();
            return true;
        }
        // The bonus is tapped only by a player who will watch its video.
        if (bonus->IsEnableBonusReward && bonus->IsReady && !DialogOpen() &&
            AutoPlayer::WillWatch("BonusWatchAdsForReward")) {
            *tapped = true;
            bonus->EnableBonusManager();
            return true;
        }
        return false;
    });
    return steps;
}

}  // namespace meadow
