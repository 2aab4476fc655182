// The jump scene played through its real physics: hops that land, land in the
// centre, miss or end the stage; the rivals' turns; and the end of a run with
// the revive, the failure, the victory and the keys that carry the winnings.
#include <algorithm>
#include <cmath>

#include "core/ApplicationManager.h"
#include "core/GameConfig.h"
#include "core/ItemNodeData.h"
#include "core/PlayerData.h"
#include "jump/AIManager.h"
#include "jump/BlockManager.h"
#include "jump/CubeLogic.h"
#include "jump/FailedManager.h"
#include "jump/FreezeJump.h"
#include "jump/Jump.h"
#include "jump/JumpScore.h"
#include "jump/JumpTestSupport.h"
#include "jump/RelifeManager.h"
#include "jump/ScoreManager.h"
#include "jump/VictoryManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMesh.h"
#include "services/VoboAdManager.h"

namespace meadow {
namespace {

// Contrast of two colours as screens are judged (relative luminance, 1..21).
float Luminance(Color c) {
    auto lin = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
float Contrast(Color a, Color b) {
    float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
Color Over(Color top, float alpha, Color under) {
    auto mix = [alpha](float t, float u) { return u + (t - u) * alpha; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 1};
}

bool Fell(JumpTest& t) {
    return RelifeManager::Instance()->isEnable || FailedManager::Instance()->IsEnable();
}

TEST_F(JumpTest, HopsLandOnTheNextBlockAndScore) {
    Start();
    EXPECT_EQ(blocks()->blockCount, 2);
    // The player drops onto the middle of the first block: a centre hit.
    EXPECT_EQ(score(), 2);
    EXPECT_EQ(player()->jumpScore->seriesCount, 2);
    // The first steps of stage 1 are 5 apart and forward.
    Vector3 first = blocks()->curBlock->transform()->position();
    Vector3 next = blocks()->nextBlock->transform()->position();
    EXPECT_NEAR((next - first).Magnitude(), 5, 1e-3f);
    EXPECT_NEAR(next.z - first.z, 5, 1e-3f);

    // A hop half a unit long: it lands, off the centre.
    GameObject* target = blocks()->nextBlock.Get();
    Press(PressFor(0.5f));
    ASSERT_TRUE(WaitForTurn());
    EXPECT_EQ(blocks()->curBlock.Get(), target);
    EXPECT_EQ(score(), 3);
    EXPECT_EQ(player()->jumpScore->seriesCount, 1);

    // Two exact hops: centre hits score 2, then 4, and the marker shows on the next block.
    Press(PressFor(0));
    ASSERT_TRUE(WaitForTurn());
    EXPECT_EQ(score(), 5);
    Press(PressFor(0));
    ASSERT_TRUE(WaitForTurn());
    EXPECT_EQ(score(), 9);
    EXPECT_EQ(player()->jumpScore->seriesCount, 3);
    EXPECT_TRUE(blocks()->curdot->activeSelf());
    EXPECT_LE(blocks()->l_box.size(), 5u);
}

TEST_F(JumpTest, AMissFallsAndOffersOneReviveThatCountsDown) {
    Start();
    int before = score();
    Press(PressFor(2.8f));
    ASSERT_TRUE(RunUntil([this] { return Fell(*this); }, 10));
    EXPECT_TRUE(RelifeManager::Instance()->isEnable);
    EXPECT_EQ(score(), before) << "a miss does not score";
    // The fall goes on to the ground: still one offer; the countdown ends it in a failure.
    Run(2.5f);
    EXPECT_EQ(RelifeManager::Instance()->opened, 1);
    EXPECT_TRUE(RelifeManager::Instance()->isEnable);
    Run(0.6f);
    EXPECT_FALSE(RelifeManager::Instance()->isEnable);
    EXPECT_TRUE(FailedManager::Instance()->IsEnable());
    EXPECT_EQ(FailedManager::Instance()->opened, 1);
    // Stages pay no coins.
    EXPECT_EQ(PlayerData::Read<float>(std::string(Global::s_endlessCoins), 0), 0);
    EXPECT_EQ(PlayerData::bestScore, score());
}

TEST_F(JumpTest, TheReviveVideoPutsThePlayerBackAndTheSecondFallFails) {
    Start();
    Press(PressFor(2.8f));
    ASSERT_TRUE(RunUntil([this] { return Fell(*this); }, 10));
    ASSERT_TRUE(VoboAdManager::Instance()->IsRewardedAdReady());
    GameObject* cur = blocks()->curBlock.Get();
    int blockCount = blocks()->blockCount;
    RelifeManager::Instance()->RelifeAction();
    ASSERT_TRUE(RunUntil([] { return FreezeJump::Instance()->IsEnable(); }, 40));
    EXPECT_EQ(PlayerData::relifeCount, 0);
    // The wait dialog keeps input off for its 3 s, then 3 s more; the player is back on its block.
    ASSERT_TRUE(WaitForTurn(10));
    EXPECT_FALSE(FreezeJump::Instance()->IsEnable());
    EXPECT_EQ(blocks()->curBlock.Get(), cur);
    EXPECT_EQ(blocks()->blockCount, blockCount) << "landing again makes no block";
    EXPECT_LT((player()->GetAdjustPos() - cur->GetComponent<CubeLogic>()->CenterPosition()).Magnitude(), 0.5f);

    Press(PressFor(2.8f));
    ASSERT_TRUE(RunUntil([this] { return Fell(*this); }, 10));
    EXPECT_FALSE(RelifeManager::Instance()->isEnable);
    EXPECT_TRUE(FailedManager::Instance()->IsEnable());
    EXPECT_EQ(RelifeManager::Instance()->opened, 1);
}

TEST_F(JumpTest, TheEndBlockWinsTheStageAndThePrizeIsStoredBeforeTheDialog) {
    PlayerData::Save<int>(VictoryManager::Key_JumpReward, 4);  // still unpaid from before
    PlayerData::Save<int>("PoltIndex", 1000);  // the story is over: no chat comes before the victory
    Start();
    int hops = 0;
    while (!blocks()->won && hops < 40) {
        Press(PressFor(0.2f));
        ++hops;
        ASSERT_TRUE(RunUntil([this] {
            return blocks()->won || (WaitForTurn(0) && !player()->inJump);
        }, 15));
    }
    ASSERT_TRUE(blocks()->won);
    EXPECT_EQ(hops, 10) << "stage 1 has 11 blocks";
    EXPECT_EQ(PlayerData::curLevel, 2);
    EXPECT_EQ(PlayerData::Read<int>(VictoryManager::Key_JumpReward, 0), 6);
    EXPECT_FALSE(VictoryManager::Instance()->IsEnable());
    Run(1.9f);
    EXPECT_FALSE(VictoryManager::Instance()->IsEnable());
    Run(0.2f);
    EXPECT_TRUE(VictoryManager::Instance()->IsEnable());
    EXPECT_TRUE(ApplicationManager::Instance()->IsJump);

    // The return control keeps 2; leaving restores the revive and loads the meadow.
    VictoryManager::Instance()->VictoryReward();
    ASSERT_TRUE(RunUntil([this] { return engine->activeScene()->name() == "Scene-Dev"; }, 10));
    EXPECT_EQ(PlayerData::Read<int>(VictoryManager::Key_JumpReward, 0), 6);
    EXPECT_EQ(PlayerData::relifeCount, 1);
}

TEST_F(JumpTest, EndlessFailurePaysCoinsByScoreOnTopOfWhatWasPending) {
    PlayerData::LastLevelUnlocked = 5;
    PlayerData::Save<float>(std::string(Global::s_endlessCoins), 10.0f);
    PlayerData::Save<int>(std::string(Global::s_endlessCoinUnits), 0);
    Start(0);
    EXPECT_EQ(blocks()->mode, InstanceMode::Infinite);
    PlayerData::relifeCount = 0;
    Press(PressFor(0));
    ASSERT_TRUE(WaitForTurn());
    int s = score();
    Press(PressFor(2.8f));
    ASSERT_TRUE(RunUntil([] { return FailedManager::Instance()->IsEnable(); }, 10));
    const ItemNodeData* item = ApplicationManager::Instance()->GetItemData(5);
    ASSERT_NE(item, nullptr);
    double expected = double(item->ProfitPerSec * float(s) * 3.0f);
    FailedManager* failed = FailedManager::Instance();
    EXPECT_NEAR(failed->runCoins * std::pow(1000.0, failed->runCoinUnit - item->ProfitPerSecUnit), expected,
                expected * 1e-5);
    double stored = PlayerData::Read<float>(std::string(Global::s_endlessCoins), 0);
    int unit = PlayerData::Read<int>(std::string(Global::s_endlessCoinUnits), 0);
    double total = stored * std::pow(1000.0, unit);
    EXPECT_NEAR(total, 10.0 + expected * std::pow(1000.0, item->ProfitPerSecUnit), total * 1e-5);
    // The plain return control does not add the run a second time.
    failed->BackMain(1);
    ASSERT_TRUE(RunUntil([this] { return engine->activeScene()->name() == "Scene-Dev"; }, 10));
    double again = PlayerData::Read<float>(std::string(Global::s_endlessCoins), 0) *
                   std::pow(1000.0, PlayerData::Read<int>(std::string(Global::s_endlessCoinUnits), 0));
    EXPECT_NEAR(again, total, total * 1e-5);
}

TEST_F(JumpTest, RivalsTakeTheirTurnsOnScheduleAndAimAtTheNextBlock) {
    Start();
    Jump* ai1 = AIManager::Instance()->AI1_Jump.Get();
    Jump* ai2 = AIManager::Instance()->AI2_Jump.Get();
    ASSERT_TRUE(ai1 && ai2);
    EXPECT_TRUE(ai1->gameObject()->CompareTag("AIPlayer"));
    EXPECT_EQ(ai1->jumpScore->score, 0) << "the spawn fall never scores";
    // The turn started when the player arrived; measured from now it is a little less.
    Vector3 a1 = ai1->transform()->position(), a2 = ai2->transform()->position();
    Vector3 center = blocks()->nextBlock->GetComponent<CubeLogic>()->CenterPosition();
    ASSERT_TRUE(RunUntil([&] { return ai1->IsHopping(); }, 6));
    EXPECT_LT((ai2->transform()->position() - a2).Magnitude(), 0.05f) << "AI2 is still waiting";
    ASSERT_TRUE(RunUntil([&] { return ai2->IsHopping(); }, 3));
    Run(2.0f);
    for (const Ref<Jump>& ref : {AIManager::Instance()->AI1_Jump, AIManager::Instance()->AI2_Jump}) {
        Jump* ai = ref.Get();
        ASSERT_NE(ai, nullptr) << "a rival fell off an easy block";
        Vector3 p = ai->GetAdjustPos();
        EXPECT_LT(std::fabs(p.x - center.x), 1.0f);
        EXPECT_LT(std::fabs(p.z - center.z), 1.0f);
    }
    if (Jump* ai = AIManager::Instance()->AI1_Jump.Get()) {
        EXPECT_GT((ai->transform()->position() - a1).Magnitude(), 3.0f);
    }
}

TEST_F(JumpTest, AFallenRivalIsRemovedAndTheRunGoesOn) {
    Start();
    Jump* ai1 = AIManager::Instance()->AI1_Jump.Get();
    ASSERT_NE(ai1, nullptr);
    ai1->AIJump(blocks()->curBlock->transform()->position() + Vector3{0, 0, -6});
    ASSERT_TRUE(RunUntil([] { return !AIManager::Instance()->AI1_Jump; }, 10));
    EXPECT_FALSE(RelifeManager::Instance()->isEnable);
    // Its turns are skipped from now on.
    AIManager::Instance()->CalJumpPos({0, 1, 5}, AIManager::AIIndex::AI1);
    Press(PressFor(0));
    EXPECT_TRUE(WaitForTurn());
}

// The hint and the score pop-ups are read over the light meadow green and the
// white block tops: the hint's text stays clear of its pill at every moment
// of its pulse, and each pop-up's figure is framed by a dark outline.
TEST_F(JumpTest, TheHintAndTheScorePopUpsStandOutFromTheLightGround) {
    Start();
    GameObject* hint = GameObject::Find("Hint");
    ASSERT_NE(hint, nullptr);
    auto* group = hint->GetComponent<CanvasGroup>();
    Transform* pillAt = hint->transform()->Find("Pill");
    Transform* labelAt = hint->transform()->Find("Label");
    ASSERT_TRUE(group && pillAt && labelAt);
    Color pill = pillAt->gameObject()->GetComponent<Image>()->color;
    Color ink = labelAt->gameObject()->GetComponent<Text>()->color;
    const Color grounds[] = {Color::Bytes(150, 232, 150), Color::Bytes(250, 250, 250)};
    float faintest = 1;
    for (int i = 0; i < 120; ++i) {
        Run(1.0f / 60.0f);
        faintest = std::min(faintest, group->alpha);
    }
    for (Color ground : grounds) {
        Color back = Over(pill, pill.a * faintest, ground);
        Color text = Over(ink, ink.a * faintest, back);
        EXPECT_GE(Contrast(text, back), 4.5f) << "over " << ground.r << "," << ground.g << "," << ground.b;
    }

    Press(PressFor(0));
    ASSERT_TRUE(RunUntil([] { return GameObject::Find("Score_Text") != nullptr; }, 5));
    auto* label = GameObject::Find("Score_Text")->GetComponent<TextMesh>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->effect.kind, TextEffect::Kind::Outline);
    // At least a sixteenth of the glyph height on each side, dark against either ground.
    EXPECT_GE(label->effect.size * 16, float(label->fontSize));
    for (Color ground : grounds) {
        Color rim = Over(label->effect.color, label->effect.color.a, ground);
        EXPECT_GE(Contrast(rim, ground), 4.5f);
        EXPECT_GE(Contrast(label->color(), rim), 4.5f);
    }
}

}  // namespace
}  // namespace meadow
