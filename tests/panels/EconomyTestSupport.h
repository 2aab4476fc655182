#pragma once
// The merge world of the merge tests with the economy's managers added (the
// shop, the exchange, the settings, the unlock panel and the super-merge
// offer, without their widgets), a video stand-in that completes at once or is
// never ready, and helpers for plain amounts.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/GameHooks.h"
#include "core/Helper.h"
#include "core/PlayerData.h"
#include "merge/MergeHooks.h"
#include "merge/MergeTestSupport.h"
#include "merge/RewardedAds.h"
#include "panels/CocaManager.h"
#include "panels/SettingManager.h"
#include "panels/ShopManager.h"
#include "panels/SuperMergeManager.h"
#include "panels/UnlockManager.h"
#include "platform/engine/GameObject.h"

namespace meadow {

class EconomyTest : public MergeTest {
protected:
    void TearDown() override {
        GameHooks::recordEvent = nullptr;
        MergeTest::TearDown();
    }
    // The world started, then the panels' managers added to its scene.
    // A player past the first-run lesson.
    void StartEconomy(int pointCount = 15) {
        PlayerData::SaveTutorial(MergeHooks::TutorialHowToPlayGame, true);
        StartWorld(pointCount);
        AddPanels();
    }
    void AddPanels() {
        GameObject* go = GameObject::Create("Panels");
        shop = go->AddComponent<ShopManager>();
        coca = go->AddComponent<CocaManager>();
        settings = go->AddComponent<SettingManager>();
        unlock = go->AddComponent<UnlockManager>();
        offer = go->AddComponent<SuperMergeManager>();
        Frames(1);
    }
    // Videos: ready and completed at once / never ready.
    void VideosComplete() {
        RewardedAds::isReady = [] { return true; };
        RewardedAds::show = [this](const std::string& placement, std::function<void()> done, std::function<void()>) {
            placements.push_back(placement);
            done();
        };
    }
    void NoVideos() {
        RewardedAds::isReady = [] { return false; };
        RewardedAds::show = [this](const std::string& placement, std::function<void()>, std::function<void()>) {
            placements.push_back(placement);
        };
    }
    static double Plain(double value, int unit) { return value * std::pow(1000.0, unit); }
    static double CoinsNow() { return Plain(PlayerData::Coins, PlayerData::CoinUnit); }
    static double CocaNow() { return Plain(PlayerData::Coca, PlayerData::CocaUnit); }
    static void SetCoins(double plain) {
        PlayerData::Coins = plain;
        PlayerData::CoinUnit = 0;
        Helper::FixUnit(PlayerData::Coins, PlayerData::CoinUnit);
    }

    ShopManager* shop = nullptr;
    CocaManager* coca = nullptr;
    SettingManager* settings = nullptr;
    UnlockManager* unlock = nullptr;
    SuperMergeManager* offer = nullptr;
    std::vector<std::string> placements;
};

}  // namespace meadow
