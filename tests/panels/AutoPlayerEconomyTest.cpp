// The built-in player with the economy's panels in the scene: it buys ability
// levels through the exchange and the shop when they pay back within minutes,
// answers the super-merge offer, and still repeats itself under one seed.
#include "merge/AutoPlayer.h"
#include "merge/EquipmentManager.h"
#include "merge/GameManager.h"
#include "panels/EconomyTestSupport.h"
#include "platform/engine/Random.h"
#include "platform/storage/PlayerPrefs.h"

namespace meadow {
namespace {

class AutoPlayerEconomyTest : public EconomyTest {
protected:
    struct Run {
        std::vector<std::string> lines;
        int abilities = 0, earnLevel = 0, discountLevel = 0;
    };
    Run Play(double seconds) {
        ResetEngine();
        PlayerPrefs::DeleteAll();
        PlayerData::ResetToDefaults();
        PlayerData::Load();
        Random::InitState(5);
        VideosComplete();
        BuildWorld();
        game->_ItemNodeGroupData = nullptr;
        game->_LevelData = nullptr;
        FitCameraToField();
        AddPanels();
        AutoPlayer* player = AutoPlayer::Attach(seconds);
        Run run;
        player->output = [&run](const std::string& line) { run.lines.push_back(line); };
        for (int i = 0; i < int(seconds / player->frameSeconds) + 8 && !player->IsFinished(); ++i) Frames(1);
        run.abilities = player->abilities;
        run.earnLevel = EquipmentManager::Instance()->GetLevel(EquipmentEnums::AbilityId::IncreaseEarnCoins);
        run.discountLevel = EquipmentManager::Instance()->GetLevel(EquipmentEnums::AbilityId::DiscountBuy);
        return run;
    }
};

TEST_F(AutoPlayerEconomyTest, BuysAbilityLevelsThatPayBackAndRepeatsItself) {
    Run first = Play(1800);
    ASSERT_EQ(first.lines.size(), 31u);  // half an hour and the levels line
    // The video levels (when it takes the video), then levels paid in the exchange currency.
    EXPECT_GE(first.earnLevel, 2);
    EXPECT_GE(first.discountLevel, 2);
    EXPECT_EQ(first.abilities, first.earnLevel + first.discountLevel);
    // No panel is left open.
    EXPECT_FALSE(shop->IsOpen());
    EXPECT_FALSE(coca->IsOpen());

    Run second = Play(1800);
    EXPECT_EQ(first.lines, second.lines);
    EXPECT_EQ(first.earnLevel, second.earnLevel);
    EXPECT_EQ(first.discountLevel, second.discountLevel);
}

}  // namespace
}  // namespace meadow
