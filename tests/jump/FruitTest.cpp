// The bonus fruit and the start panel of the jump scene: the fruit table's
// draws, where and how often a fruit drops, the pick-up and its offer (the
// video raises the ability, the countdown or "No, thanks" raise nothing), the
// start panel holding the jumper, and the built-in player with both.
#include <cmath>
#include <string>
#include <vector>

#include "core/ApplicationManager.h"
#include "core/EquipmentEnums.h"
#include "core/GameConfig.h"
#include "core/GameTables.h"
#include "core/PlayerData.h"
#include "jump/BeginStartManager.h"
#include "jump/BlockManager.h"
#include "jump/CreateFruit.h"
#include "jump/CubeLogic.h"
#include "jump/FreezeJump.h"
#include "jump/FruitBuffManager.h"
#include "jump/FruitCollider.h"
#include "jump/FruitData.h"
#include "jump/Jump.h"
#include "jump/JumpAutoPlayer.h"
#include "jump/JumpHooks.h"
#include "jump/JumpRandom.h"
#include "jump/JumpTestSupport.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/VoboAdManager.h"

namespace meadow {
namespace {

using AbilityId = EquipmentEnums::AbilityId;

// Exercises the fruit bonus at three depths: weighted draws and JSON checks on a bare FruitData, a
// lone CreateFruit fed with block positions, and whole runs in the JumpJump scene. The scene tests
// work through the singletons of the loaded scene and through the values stored in PlayerData.
// What a run starts from is therefore saved before loading, while the fruit chance is changed on
// the manager afterwards. Key gives the name an ability's level is stored under, so a test can
// preset a level or read back what a video granted.
std::string Key(AbilityId id) { return std::string(EquipmentEnums::GetKey(id)); }

// Fills the lists directly instead of going through JSON. The boosts keep the order of the
// weights, so the position of a drawn boost is also its position in the test case.
FruitData Table(const std::vector<std::pair<AbilityId, int>>& weights) {
    FruitData data;
    data.kinds.push_back({"apple", "apple", Color::White(), Color::White(), 0.5f});
    for (auto [id, w] : weights) data.buffs.push_back({id, w, 0});
    return data;
}

TEST(FruitDataTest, BoostsAreDrawnByWeightAndAnEmptyOrZeroTableDrawsNothing) {
    const AbilityId D = AbilityId::DiscountBuy, E = AbilityId::IncreaseEarnCoins;
    struct Case {
        const char* name;
        std::vector<std::pair<AbilityId, int>> weights;
        std::vector<int> expectedPerMille;  // per entry, or empty when nothing may be drawn
    };
    // Expected shares are weight over total weight, in thousandths: weights 1, 0 and 3 add up to
    // 4, which gives 250, 0 and 750.
    const Case cases[] = {
        {"empty", {}, {}},
        {"all zero", {{D, 0}, {E, 0}}, {}},
        {"30 / 70", {{D, 30}, {E, 70}}, {300, 700}},
        {"a zero between", {{D, 1}, {E, 0}, {E, 3}}, {250, 0, 750}},
        {"one", {{E, 5}}, {1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FruitData data = Table(c.weights);
        // A new generator for each case keeps its draws independent of the cases before it.
        JumpRandom rng(77);
        std::vector<int> hits(c.weights.size(), 0);
        const int draws = 20000;
        for (int i = 0; i < draws; ++i) {
            const FruitData::Buff* b = data.DrawBuff(rng);
            if (c.expectedPerMille.empty()) {
                ASSERT_EQ(b, nullptr);
                continue;
            }
            ASSERT_NE(b, nullptr);
            // DrawBuff returns a pointer into data.buffs, so the distance from the start is the
            // index. The ability could not serve here: in "a zero between" the last two entries
            // share one.
            ++hits[size_t(b - data.buffs.data())];
        }
        for (size_t i = 0; i < c.expectedPerMille.size(); ++i) {
            EXPECT_NEAR(hits[i] * 1000.0 / draws, c.expectedPerMille[i], 15) << "entry " << i;
            // The tolerance of 15 thousandths would let a zero weight through with up to 300 hits
            // in 20000 draws, so zero is checked exactly.
            if (c.expectedPerMille[i] == 0) {
                EXPECT_EQ(hits[i], 0);
            }
        }
    }
}

TEST(FruitDataTest, TheFileIsCheckedFieldByField) {
    EXPECT_TRUE(FruitData::Check(R"({"fruits":[{"name":"a","body":"#ff0000"}],"buffs":[]})").empty())
        << "an empty boost list is valid: no fruit drops";
    struct Case {
        const char* text;
        const char* mentions;
    };
    // Apart from the unparsable last text, each entry is a small table with one wrong field: a
    // number out of range, an empty list, a colour that is not hex, an ability that may not be
    // offered, or a fruit name that is not defined.
    const Case bad[] = {
        {R"({"chance":101,"fruits":[{"name":"a","body":"#ff0000"}],"buffs":[]})", "chance"},
        {R"({"fruits":[],"buffs":[]})", "fruits"},
        {R"({"fruits":[{"name":"a","body":"red"}],"buffs":[]})", "body"},
        {R"({"fruits":[{"name":"a","body":"#ff0000"}],"buffs":[{"ability":"DiscountBuy","weight":-1,"fruit":"a"}]})",
         "weight"},
        {R"({"fruits":[{"name":"a","body":"#ff0000"}],"buffs":[{"ability":"MultiRewardCoins","weight":1,"fruit":"a"}]})",
         "ability"},
        {R"({"fruits":[{"name":"a","body":"#ff0000"}],"buffs":[{"ability":"DiscountBuy","weight":1,"fruit":"b"}]})",
         "fruit"},
        {R"({"fruits":[{"name":3,"body":"#ff0000"}],"buffs":[]})", "name"},
        {R"({"chance":1e30,"fruits":[{"name":"a","body":"#ff0000"}],"buffs":[]})", "chance"},
        {"{", "JSON"},
    };
    for (const Case& c : bad) {
        std::vector<std::string> problems = FruitData::Check(c.text);
        ASSERT_FALSE(problems.empty()) << c.text;
        // Only the first problem is compared, so the broken field has to be the one reported
        // first.
        EXPECT_NE(problems.front().find(c.mentions), std::string::npos) << problems.front();
    }
}

// Offers two ways in. Dropper with Drops runs the fruit manager without a scene, for statistics
// over many blocks; StartWithFruit followed by HopOntoFruit plays a real pick-up in the loaded
// scene.
class FruitTest : public JumpTest {
protected:
    // A fruit manager of its own (no course), seeded.
    CreateFruit* Dropper(uint64_t seed) {
        GameObject* go = GameObject::Create("Fruits");
        auto* fruit = go->AddComponent<CreateFruit>();
        // Seeding comes before the first AddFruit, so the whole sequence of drops follows from the
        // seed.
        fruit->rng.Seed(seed);
        return fruit;
    }
    struct Drop {
        bool dropped;
        AbilityId ability;
        Vector3 at;
        // Comparison is exact, positions included, so two sequences match only if every draw
        // matched.
        bool operator==(const Drop&) const = default;
    };
    std::vector<Drop> Drops(CreateFruit& fruit, int blocks) {
        std::vector<Drop> out;
        for (int i = 0; i < blocks; ++i) {
            // The counter tells whether this call dropped anything: it changes only when a fruit
            // appears.
            int before = fruit.dropped;
            // Blocks stand 5 apart on x, so block 3 is at x = 15 and a caller can work out each
            // fruit's offset from its index alone.
            fruit.AddFruit({float(i) * 5, 0, 0});
            bool dropped = fruit.dropped != before;
            // Without a drop, restPosition says nothing about this block, so a zero vector is
            // recorded instead.
            out.push_back({dropped, fruit.curAddBuff, dropped ? fruit.restPosition : Vector3{}});
        }
        return out;
    }
    // Loads the scene at `stage` with every new block getting a fruit.
    void StartWithFruit(int stage) {
        PlayerData::Save<int>(std::string(Global::chara_jumpMode), 1);
        PlayerData::curLevel = stage;
        PlayerData::SaveCurLevel();
        engine->LoadScene("JumpJump");
        engine->Frame(1.0f / 60.0f);
        // The chance belongs to the manager of the loaded scene, so it can be set only once that
        // scene is up.
        CreateFruit::Instance()->data.chance = 100;
        // The open start panel swallows presses, so it has to go before the jumper can get a turn.
        BeginStartManager::Instance()->DisableHud();
        ASSERT_TRUE(WaitForTurn());
    }
    // Puts the waiting fruit at the centre of the next block and hops there.
    FruitCollider* HopOntoFruit() {
        GameObject* go = CreateFruit::Instance()->WaitingFruit();
        // Callers assert on the null, which makes a missing fruit fail in the test itself.
        if (!go) return nullptr;
        Run(1.1f);  // it has come to rest
        Vector3 centre = blocks()->nextBlock->GetComponent<CubeLogic>()->CenterPosition();
        // A fruit can rest almost a unit off the centre, where a centred hop might miss it. Moving
        // it there, at its usual height of 0.2, makes the touch certain enough to test. It is
        // moved only after its fall, which could otherwise carry it away again.
        go->transform()->SetPosition(centre + Vector3{0, 0.2f, 0});
        Press(PressFor(0));
        // The result of the wait is not used; the tests check for themselves that the offer is
        // open.
        RunUntil([] { return FruitBuffManager::Instance()->IsEnable(); }, 5);
        return go->GetComponent<FruitCollider>();
    }
};

TEST_F(FruitTest, AFixedSeedDropsTheSameFruitsAtTheirRateOnTheBlockTop) {
    const int blocks = 4000;
    std::vector<Drop> a = Drops(*Dropper(5), blocks);
    // The first manager is destroyed and a frame run before the second is made, so that Instance()
    // refers to the second one in the last check of this test.
    GameObject::Destroy(CreateFruit::Instance()->gameObject());
    engine->Frame(1.0f / 60);
    std::vector<Drop> b = Drops(*Dropper(5), blocks);
    EXPECT_EQ(a, b) << "the same seed drops the same fruits";

    int dropped = 0, discount = 0;
    for (int i = 0; i < blocks; ++i) {
        if (!a[size_t(i)].dropped) continue;
        ++dropped;
        discount += a[size_t(i)].ability == AbilityId::DiscountBuy;
        // Within reach of the centre on x and z, resting a little over the top.
        Vector3 off = a[size_t(i)].at - Vector3{float(i) * 5, 0, 0};
        EXPECT_LE(std::fabs(off.x), 14.0f / 15.0f + 1e-4f);
        EXPECT_LE(std::fabs(off.z), 14.0f / 15.0f + 1e-4f);
        EXPECT_NEAR(off.y, 0.2f, 1e-5f);
    }
    // 5 % of 4000 blocks is 200 fruits, so 155 to 245 pass. The seed is fixed, so the count does
    // not vary between runs.
    EXPECT_NEAR(dropped, blocks * 0.05, 45) << "5 % of the blocks";
    EXPECT_NEAR(double(discount) / dropped, 0.3, 0.08) << "30 % of the fruits offer the discount";
    // The current instance made sequence b, while the local count comes from sequence a, so this
    // also compares the two managers.
    EXPECT_EQ(CreateFruit::Instance()->dropped, dropped);
}

TEST_F(FruitTest, NoFruitForAnAbilityAtItsHighestLevel) {
    const auto& table = GameTables::Equipment();
    // With this ability at its top level, only the discount is left to offer.
    PlayerData::Save<int>(Key(AbilityId::IncreaseEarnCoins), table.GetMaxLevel(AbilityId::IncreaseEarnCoins));
    CreateFruit* fruit = Dropper(11);
    fruit->data.chance = 100;
    for (int i = 0; i < 300; ++i) fruit->AddFruit({0, 0, float(i)});
    // The bound is loose on purpose of the weights: if a draw of the maxed ability simply drops
    // nothing, about 30 % of 300 blocks, or 90, still get a fruit.
    EXPECT_GT(fruit->dropped, 50);
    EXPECT_EQ(fruit->curAddBuff, AbilityId::DiscountBuy);
    // A stored level beyond the table counts as the highest.
    PlayerData::Save<int>(Key(AbilityId::DiscountBuy), 999);
    // Both abilities are now at the top, so the count must not move even at a chance of 100.
    int before = fruit->dropped;
    for (int i = 0; i < 300; ++i) fruit->AddFruit({0, 0, float(i)});
    EXPECT_EQ(fruit->dropped, before);
}

TEST_F(FruitTest, TheStartPanelHoldsTheJumperUntilItIsClosed) {
    PlayerData::Save<int>(std::string(Global::chara_jumpMode), 1);
    engine->LoadScene("JumpJump");
    Run(3.0f);
    BeginStartManager* panel = BeginStartManager::Instance();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsEnable());
    ASSERT_NE(player(), nullptr);
    EXPECT_EQ(panel->_UiStartManager.primaryLabel->text(), "Start");
    // Presses go nowhere while it is open.
    Vector3 at = player()->transform()->position();
    // A landed hop adds a block, so an unchanged count shows that no hop took place.
    int count = blocks()->blockCount;
    Press(PressFor(0));
    Run(2.0f);
    EXPECT_LT((player()->transform()->position() - at).Magnitude(), 0.05f);
    EXPECT_EQ(blocks()->blockCount, count);

    // Its start button closes it; input comes back once the hold and the dialog's grace are over.
    panel->_UiStartManager.primary->Click();
    EXPECT_FALSE(panel->IsEnable());
    // Closing has two stages: IsEnable turns false at once, while isOpen keeps holding the jumper
    // for about a second more.
    EXPECT_TRUE(panel->isOpen);
    Run(1.05f);
    EXPECT_FALSE(panel->isOpen);
    ASSERT_TRUE(WaitForTurn(3));
    Press(PressFor(0));
    ASSERT_TRUE(WaitForTurn());
    EXPECT_EQ(blocks()->blockCount, count + 1) << "the hop after the panel lands";
}

TEST_F(FruitTest, NoFruitOnTheFirstStage) {
    // The helper sets the chance to 100, so a count of zero can come only from the stage, not from
    // luck.
    StartWithFruit(1);
    for (int hop = 0; hop < 3; ++hop) {
        Press(PressFor(0));
        ASSERT_TRUE(WaitForTurn());
    }
    EXPECT_EQ(CreateFruit::Instance()->dropped, 0);
}

TEST_F(FruitTest, TheVideoRaisesTheOfferedAbilityAndTheHudShowsIt) {
    StartWithFruit(2);
    // Landing adds the next block, and at a chance of 100 that block brings a fruit.
    Press(PressFor(0));
    ASSERT_TRUE(WaitForTurn());
    ASSERT_NE(CreateFruit::Instance()->WaitingFruit(), nullptr) << "a fruit beside the new block";
    // Read before the pick-up, because curAddBuff follows the latest drop and a later block may
    // change it.
    AbilityId id = CreateFruit::Instance()->curAddBuff;
    FruitCollider* fruit = HopOntoFruit();
    ASSERT_NE(fruit, nullptr);
    FruitBuffManager* buff = FruitBuffManager::Instance();
    ASSERT_TRUE(buff->IsEnable()) << "touching the fruit opens its offer";
    EXPECT_TRUE(fruit->picked);
    EXPECT_FALSE(fruit->bc->enabled()) << "it no longer meets the jumper";
    EXPECT_EQ(buff->offered, id);
    EXPECT_TRUE(ApplicationManager::Instance()->IsJump);
    // Nothing is saved for the ability yet, so its level reads as 0 and the offer is the step to
    // level 1.
    float step = GameTables::Equipment().GetDataItemWithLevelAndID(1, id)->AddValue;
    EXPECT_NE(buff->uiManager.line1->text().find(FruitBuffManager::Percent(step)), std::string::npos)
        << buff->uiManager.line1->text();
    EXPECT_EQ(buff->trans_showNode->transform()->childCount() > 0, true) << "the fruit's picture";

    // Checked first, so that an unready video fails here and not as a missing reward after the
    // click.
    ASSERT_TRUE(VoboAdManager::Instance()->IsRewardedAdReady());
    buff->uiManager.primary->Click();
    // The wait dialog opening marks the end of the video; the level, the counter and the sign are
    // checked after that.
    ASSERT_TRUE(RunUntil([] { return FreezeJump::Instance()->IsEnable(); }, 40));
    EXPECT_FALSE(buff->IsEnable());
    EXPECT_EQ(PlayerData::Read<int>(Key(id), 0), 1) << "the saved level the meadow reads";
    EXPECT_EQ(buff->granted, 1);
    // Either ability may have been drawn, so the sign and its label are chosen by the offered id.
    GameObject* sign = (id == AbilityId::DiscountBuy ? buff->signDiscount : buff->signEarnCoins).Get();
    Text* label = (id == AbilityId::DiscountBuy ? buff->signDiscountText : buff->signEarnCoinsText).Get();
    ASSERT_TRUE(sign && label);
    EXPECT_TRUE(sign->activeSelf());
    EXPECT_EQ(label->text(), FruitBuffManager::Percent(step));
    // The wait dialog, then the run goes on.
    ASSERT_TRUE(WaitForTurn(10));
    Press(PressFor(0));
    EXPECT_TRUE(WaitForTurn());
}

TEST_F(FruitTest, LettingTheCountdownRunOutOrDecliningRaisesNothing) {
    StartWithFruit(2);
    // Both ways run in one scene. Neither raises a level, so the second pass starts from the same
    // saved values as the first.
    for (bool decline : {false, true}) {
        SCOPED_TRACE(decline ? "No, thanks" : "countdown");
        ASSERT_TRUE(RunUntil([] { return CreateFruit::Instance()->WaitingFruit() != nullptr; }, 1));
        ASSERT_NE(HopOntoFruit(), nullptr);
        FruitBuffManager* buff = FruitBuffManager::Instance();
        ASSERT_TRUE(buff->IsEnable());
        if (decline) {
            buff->uiManager.secondary->Click();
        } else {
            // 2.9 and then 0.2 more put the end of the countdown between 2.9 and 3.1 seconds.
            Run(2.9f);
            EXPECT_TRUE(buff->IsEnable());
            Run(0.2f);
        }
        EXPECT_FALSE(buff->IsEnable());
        EXPECT_TRUE(FreezeJump::Instance()->IsEnable());
        EXPECT_EQ(buff->granted, 0);
        // Both abilities are read, so a raise given to the wrong one would show as well.
        for (AbilityId id : {AbilityId::IncreaseEarnCoins, AbilityId::DiscountBuy})
            EXPECT_EQ(PlayerData::Read<int>(Key(id), 0), 0);
        // The wait dialog has to finish before the next pass can hop.
        ASSERT_TRUE(WaitForTurn(10));
    }
}

TEST_F(FruitTest, TheBuiltInPlayerClosesThePanelTakesFruitAndRepeatsItselfForASeed) {
    // Holds the printed lines together with the tallies and saved levels, so that one comparison
    // covers all that a play produced.
    struct Outcome {
        std::vector<std::string> lines;
        int aims = 0, videos = 0, earn = 0, discount = 0;
        bool operator==(const Outcome&) const = default;
    };
    auto play = [this] {
        // The first stage drops no fruit, so play starts at the second.
        PlayerData::curLevel = 2;
        PlayerData::SaveCurLevel();
        engine->LoadScene("JumpJump");
        JumpAutoPlayer* p = JumpAutoPlayer::Attach(240);
        Outcome o;
        p->output = [&o](const std::string& line) { o.lines.push_back(line); };
        CreateFruit* seen = nullptr;
        // The frame limit keeps a player that never finishes from hanging the test.
        for (int i = 0; i < 200000 && !p->IsFinished(); ++i) {
            // More fruit than the game drops, so that a short run meets some.
            if (CreateFruit* f = CreateFruit::Instance(); f && f != seen) {
                f->data.chance = 35;
                seen = f;
            }
            engine->Frame(engine->headlessFrameTime);
        }
        EXPECT_TRUE(p->IsFinished());
        o.aims = p->fruitAims;
        o.videos = p->fruitVideos;
        // Levels come from the saved data, independent of the player's own tallies.
        o.earn = PlayerData::Read<int>(Key(AbilityId::IncreaseEarnCoins), 0);
        o.discount = PlayerData::Read<int>(Key(AbilityId::DiscountBuy), 0);
        return o;
    };
    Outcome a = play();
    // The fixture is rebuilt by hand between the plays: levels raised in the first would otherwise
    // carry over and change the second.
    TearDown();
    SetUp();
    Outcome b = play();
    EXPECT_EQ(a, b);
    EXPECT_GE(a.lines.size(), 2u) << "runs were played: the start panel was closed each time";
    // Two plays that never met a fruit would also be equal, so some activity is required too.
    EXPECT_GT(a.aims, 0);
    EXPECT_GT(a.videos, 0);
    EXPECT_GT(a.earn + a.discount, 0) << "fruit it picked raised an ability";
}

}  // namespace
}  // namespace meadow
