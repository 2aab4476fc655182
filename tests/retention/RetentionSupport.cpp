#include "retention/RetentionSupport.h"

#include "core/Helper.h"
#include "core/PlayerData.h"
#include "merge/RewardedAds.h"
#include "merge/UIGameManager.h"
#include "panels/BonusManager.h"
#include "panels/WheelLuckyManager.h"

namespace meadow {

void RetentionSupport::PrepareSave(const std::string& panel) {
    // Every panel but the tutorial's on a player who has learnt the basics.
    if (panel != "tutorial") PlayerData::SaveTutorial(1, true);
    // The bonus object shows at once.
    PlayerData::_LastTimeAppearBonusReward = Helper::GetDefaultUTCTimeString();
}

float RetentionSupport::Open(const std::string& panel, const std::function<void(float)>& run) {
    RewardedAds::isReady = [] { return true; };
    RewardedAds::show = [](const std::string&, std::function<void()> done, std::function<void()>) {
        if (done) done();
    };
    run(0.5f);
    if (panel == "wheel" || panel == "spin" || panel == "reward") {
        if (UIGameManager* hud = UIGameManager::Instance()) hud->OpenWheelLucky();
        run(0.4f);
        if (panel != "wheel") {
            if (WheelLuckyManager* m = WheelLuckyManager::Instance()) m->DoSpinLuckyWheel();
            run(panel == "spin" ? 1.2f : 6.5f);
        }
    } else if (panel == "bonus") {
        if (BonusManager* m = BonusManager::Instance()) m->EnableBonusManager();
        run(0.4f);
    } else {
        run(1.0f);
    }
    return 0;
}

}  // namespace meadow
