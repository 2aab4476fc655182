// The first-run lesson driven like a new player: taps on the cards, the buy
// button and the touch box clicked, a real drag for each merge; a returning
// player never sees it; leaving it mid-way, skipping it, and steps that can
// no longer be done (no coins, a full field) never lock the game.
#include "core/PlayerData.h"
#include "merge/AnimalBehavior.h"
#include "merge/GameManager.h"
#include "merge/PointManager.h"
#include "merge/TutorialManager.h"
#include "merge/UIGameManager.h"
#include "merge/UITutorialManager.h"
#include "panels/WheelLuckyManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "retention/RetentionFixture.h"

namespace meadow {
namespace {

class TutorialTest : public RetentionTest {
protected:
    void SetUp() override {
        RetentionTest::SetUp();
        // A new player: one animal, nothing learnt.
        PlayerData::SaveTutorial(1, false);
        PlayerData::animalData.l_animalData = {};
        PlayerData::LastLevelUnlocked = 1;
    }
    TutorialManager* tutorial() const { return TutorialManager::Instance(); }
    Vector2 ScreenOf(Vector3 world) const {
        Vector3 s = Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    void Tap(Vector2 at = {360, 640}) {
        Input::InjectPointerDown(at);
        Wait(0.05f);
        Input::InjectPointerUp(at);
        Wait(0.05f);
    }
    // Waits until the lesson shows `step` (or gives up after `seconds`).
    bool WaitFor(const std::string& step, float seconds = 5) {
        for (float t = 0; t < seconds; t += 0.1f) {
            if (tutorial()->currentStep == step) return true;
            Wait(0.1f);
        }
        return tutorial()->currentStep == step;
    }
    // Drags the hand's first animal onto its second through the real pointer.
    void DragPair() {
        std::vector<AnimalBehavior*> pair = PointManager::Instance()->GetRandomFreeToUseItem();
        ASSERT_EQ(pair.size(), 2u);
        Ref<GameObject> a(pair[0]->gameObject()), b(pair[1]->gameObject());
        Wait(0.6f);  // grown in
        Input::InjectPointerDown(ScreenOf(a->transform()->position() + Vector3{0, 0.5f, 0}));
        for (int i = 0; i < 30 && b; ++i) {
            Wait(1.0f / 60.0f);
            if (GameObject* target = b.Get()) Input::InjectPointerMove(ScreenOf(target->transform()->position()));
        }
        Input::InjectPointerUp(Input::mousePosition());
        Wait(0.1f);
    }
    // Taps on until the cards are gone.
    void TapThroughCards() {
        for (int i = 0; i < 40 && tutorial()->currentStep == "message"; ++i) {
            Wait(0.3f);
            Tap();
        }
    }
    void ClickBuy() { UIGameManager::Instance()->_MainCarBuyBtn->Click(); }
    void TapTouchBoxUntilAnimal() {
        int before = PointManager::Instance()->AnimalCount();
        for (int i = 0; i < 12 && PointManager::Instance()->AnimalCount() == before; ++i) {
            UIGameManager::Instance()->GetReward();
            Wait(0.05f);
        }
    }
};

TEST_F(TutorialTest, ANewPlayerIsLedThroughBuyingTheTouchBoxAndMergingOnce) {
    LoadScene();
    ASSERT_TRUE(WaitFor("message"));
    UITutorialManager* ui = tutorial()->_ui;
    EXPECT_TRUE(ui->IsBoardShown());
    TapThroughCards();
    UIGameManager* hud = UIGameManager::Instance();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(WaitFor("buy"));
        EXPECT_TRUE(ui->IsHandShown());
        EXPECT_FALSE(hud->_IsInteractReady) << "the panel buttons wait";
        hud->OpenWheelLucky();
        EXPECT_FALSE(WheelLuckyManager::Instance()->IsEnable);
        // The hand presses on the buy button wherever the layout put it.
        Vector3 buy = Camera::main()->WorldToScreenPoint(hud->GetPositionBuyButton());
        Vector2 tip = ui->HandCanvasPoint() * ui->canvas->scaleFactor();
        EXPECT_NEAR(tip.x, buy.x, 2.0f);
        EXPECT_NEAR(tip.y, buy.y, 2.0f);
        // A tap elsewhere does not end the step.
        Tap({60, 700});
        Wait(0.5f);
        EXPECT_EQ(tutorial()->currentStep, "buy");
        ClickBuy();
        ASSERT_TRUE(WaitFor("box"));
        TapTouchBoxUntilAnimal();
        ASSERT_TRUE(WaitFor("merge"));
        DragPair();
        Wait(0.5f);
    }
    for (int i = 0; i < 50 && tutorial()->IsRunning(); ++i) Wait(0.1f);
    EXPECT_FALSE(tutorial()->IsRunning());
    EXPECT_TRUE(PlayerData::IsTutorialCompleted(1));
    EXPECT_TRUE(hud->_IsInteractReady);
    EXPECT_FALSE(ui->IsHandShown());
    // A returning player never sees it again.
    Restart(10, true);
    Wait(3);
    EXPECT_FALSE(TutorialManager::Instance()->IsRunning());
    EXPECT_FALSE(TutorialManager::Instance()->_ui->IsBoardShown());
}

TEST_F(TutorialTest, StepsThatCanNoLongerBeDoneEndByThemselves) {
    LoadScene();
    ASSERT_TRUE(WaitFor("message"));
    TapThroughCards();
    ASSERT_TRUE(WaitFor("buy"));
    // The coins are gone: the buy step gives way.
    PlayerData::Coins = 0;
    ASSERT_TRUE(WaitFor("box", 2));
    // The field fills up: the touch-box step gives way too, and nothing stays locked.
    GameManager* game = GameManager::Instance();
    while (game->IsFreeIndexGrid()) ASSERT_NE(game->SetBoxReward(1), nullptr);
    Wait(1.0f);
    EXPECT_NE(tutorial()->currentStep, "box");
    // The rest goes on as usual.
    for (int i = 0; i < 300 && tutorial()->IsRunning(); ++i) {
        if (tutorial()->currentStep == "merge") DragPair();
        if (tutorial()->currentStep == "box") TapTouchBoxUntilAnimal();
        Wait(0.1f);
    }
    EXPECT_FALSE(tutorial()->IsRunning());
    EXPECT_TRUE(UIGameManager::Instance()->_IsInteractReady);
}

TEST_F(TutorialTest, LeavingMidLessonStartsItAgainAndSkippingEndsItForGood) {
    LoadScene();
    ASSERT_TRUE(WaitFor("message"));
    TapThroughCards();
    ASSERT_TRUE(WaitFor("buy"));
    // Killed mid-lesson: not saved, and the next start runs it again with no lock left behind.
    Restart(5, true);
    EXPECT_FALSE(PlayerData::IsTutorialCompleted(1));
    EXPECT_TRUE(UIGameManager::Instance()->_IsInteractReady);
    ASSERT_TRUE(WaitFor("message"));
    // Skipped at a card: saved as completed, nothing locked or shown.
    TutorialManager::Instance()->_ui->skipButton->GetComponent<Button>()->Click();
    EXPECT_FALSE(tutorial()->IsRunning());
    EXPECT_TRUE(PlayerData::IsTutorialCompleted(1));
    Wait(0.5f);
    EXPECT_TRUE(UIGameManager::Instance()->_IsInteractReady);
    EXPECT_FALSE(tutorial()->_ui->IsBoardShown());
    EXPECT_FALSE(tutorial()->_ui->IsHandShown());
}

TEST_F(TutorialTest, IdleHintsOnlyForAPlayerWhoStopsTouching) {
    PlayerData::SaveTutorial(1, true);
    LoadScene();
    TutorialManager* t = tutorial();
    t->_TimeForRecallBack = 5;
    for (int i = 0; i < 10; ++i) {
        Tap({60, 700});
        Wait(1.0f);
        EXPECT_FALSE(t->_ui->IsHandShown());
    }
    Wait(6.5f);
    EXPECT_TRUE(t->_ui->IsHandShown());
    // An idle hint is no lesson: there is nothing to skip.
    EXPECT_FALSE(t->_ui->skipButton->activeSelf());
    Tap({60, 700});
    Wait(0.2f);
    EXPECT_FALSE(t->_ui->IsHandShown());
}

}  // namespace
}  // namespace meadow
