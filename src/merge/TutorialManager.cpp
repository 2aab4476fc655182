/*
 * Runs the tutorial lessons as coroutines that point a hand at something, wait for the player and
 * clean up. The first-run lesson chains message cards, buying, tapping the box and merging with
 * input locked; the same steps run unlocked as hints when the player has been idle. _TutorialId
 * says which lesson is running, while IsPostCompleted and IsTapAnyWhere are the signals the
 * waiting coroutines poll. Other merge code delivers these signals through the MergeHooks set in
 * OnSingletonAwake.
 */
#include "merge/TutorialManager.h"

#include <algorithm>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "core/GameHooks.h"
#include "core/Helper.h"
#include "core/LevelData.h"
#include "core/PlayerData.h"
#include "merge/AnimalBehavior.h"
#include "merge/GameManager.h"
#include "merge/MergeHooks.h"
#include "merge/MergeViews.h"
#include "merge/PointManager.h"
#include "merge/UITutorialManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/render/Camera.h"
#include "services/AdsManager.h"

namespace meadow {
namespace {

std::string TextOf(const char* key) {
    std::string text;
    ApplicationLanguage::TryGetText(key, text);
    return text;
}

bool DialogOpen() {
    ApplicationManager* app = ApplicationManager::Instance();
    return app && app->CurrentDialog();
}

// The quick-buy button would place an animal now (or open the free egg).
bool CanBuy() {
    GameManager* game = GameManager::Instance();
    if (!game || !game->IsFreeIndexGrid()) return false;
    // With the free egg on offer no price has to be met, so the coins are not compared.
    if (game->_ShowBuyCarAd) return true;
    return !Helper::IsSmaller(PlayerData::Coins, PlayerData::CoinUnit, game->_ShowBuyCarPrices,
                              game->_ShowBuyCarPriceUnit);
}

bool FieldHasRoom() {
    GameManager* game = GameManager::Instance();
    return game && game->IsFreeIndexGrid();
}

// An animal's place for the hand: 5 units from it towards the main camera, so the hand stays in front of it.
Vector3 TowardsCamera(const Ref<GameObject>& animal) {
    GameObject* go = animal.Get();
    // The hand may ask for a position after the animal is gone.
    if (!go) return Vector3::Zero();
    Vector3 p = go->transform()->position();
    if (Camera* camera = Camera::main()) {
        Vector3 d = p - camera->transform()->position();
        // An animal practically at the camera's position has no usable direction and keeps its own
        // place. Otherwise one 20 units away yields a point 15 units from the camera.
        if (d.Magnitude() > 1e-4f) p = p - d.Normalized() * 5.0f;
    }
    return p;
}

}  // namespace

// ---- set-up ----

void TutorialManager::OnSingletonAwake() {
    // A player who already made a level-3 animal has learnt what the lesson teaches.
    bool learnt = PlayerData::LastLevelUnlocked >= 3;
    // The animals in the saved data count as well as the highest unlocked level; one of level 3 is
    // enough.
    for (int level : PlayerData::animalData.l_animalData) learnt = learnt || level >= 3;
    if (!IsTutorialCompleted(TutorialId::HowToPlayGame) && learnt)
        PlayerData::SaveTutorial(int(TutorialId::HowToPlayGame), true);
    // These hooks capture this, so OnSingletonDestroy has to clear them before the object goes.
    MergeHooks::executeTutorial = [this](int id) { ExecuteTutorial(TutorialId(id)); };
    MergeHooks::postCompletedTutorial = [this](int id) { PostCompleted(TutorialId(id)); };
    MergeHooks::postTapAnyWhere = [this] { PostTapAnyWhere(); };
    if (IsAutoTutorials) StartCoroutine(AutoTutorials());
}

void TutorialManager::OnSingletonDestroy() {
    IsAutoTutorials = false;
    MergeHooks::executeTutorial = nullptr;
    MergeHooks::postCompletedTutorial = nullptr;
    MergeHooks::postTapAnyWhere = nullptr;
}

bool TutorialManager::IsTutorialCompleted(TutorialId id) { return PlayerData::IsTutorialCompleted(int(id)); }

void TutorialManager::ExecuteTutorial(TutorialId id) {
    // Asking again for the lesson already running must not start it twice.
    if (id == _TutorialId) return;
    _TutorialId = id;
    switch (id) {
        case TutorialId::HowToPlayGame: _lesson = StartCoroutine(HowToPlayGame()); break;
        case TutorialId::HowToTouchBox: _lesson = StartCoroutine(HowToTouchBox(false, BoxTarget::TouchBox)); break;
        case TutorialId::HowToMerge: _lesson = StartCoroutine(HowToMerge(false)); break;
        default: _TutorialId = TutorialId::None; break;
    }
}

void TutorialManager::PostCompleted(TutorialId id) {
    // A signal for another lesson is ignored. Steps inside the first-run lesson run under
    // HowToPlayGame, so that is the id that completes them.
    if (id == _TutorialId) IsPostCompleted = true;
}

void TutorialManager::PostTapAnyWhere() {
    // A tap also restarts the idle count, which puts off the next automatic hint.
    _TimeRecall = 0;
    IsTapAnyWhere = true;
}

void TutorialManager::OnCompletedTutorial() {
    // Saved before the reset, because _TutorialId names the lesson to be marked.
    PlayerData::SaveTutorial(int(_TutorialId), true);
    _TutorialId = TutorialId::None;
}

void TutorialManager::SkipTutorial() {
    if (_TutorialId != TutorialId::HowToPlayGame) return;
    // A stopped coroutine does not reach its own clean-up, so the hand, board, message flag, step
    // name and lock are reset here instead. OnCompletedTutorial then marks the lesson, so a skip
    // counts as done.
    if (_lesson) StopCoroutine(_lesson);
    _lesson = {};
    Log::Info("[Tutorial] the first-run lesson was skipped");
    DisableHand();
    if (UITutorialManager* ui = _ui) ui->HideBoard();
    _IsShowingMessage = false;
    currentStep.clear();
    Unlock();
    OnCompletedTutorial();
}

void TutorialManager::Lock(bool ui, bool game) {
    // A true argument leaves that kind of input as it is; only a false one posts an event.
    _locked = true;
    if (!ui) ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::SetStateInteractUI, false);
    if (!game) ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::SetStateInteractGame, false);
}

void TutorialManager::Unlock() {
    // Does nothing without a preceding Lock, so SkipTutorial may call it at any point of the
    // lesson.
    if (!_locked) return;
    _locked = false;
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::SetStateInteractUI, true);
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::SetStateInteractGame, true);
}

// ---- the hand ----

void TutorialManager::SetHandPress(std::function<Vector3()> position, const std::string& caption) {
    if (UITutorialManager* ui = _ui) ui->PointPress(std::move(position), caption);
}

void TutorialManager::SetHandMoving(std::function<Vector3()> start, std::function<Vector3()> end,
                                    const std::string& caption) {
    UITutorialManager* ui = _ui;
    if (!ui) return;
    // A hidden hand only shows when the player's level lets one more animal move.
    if (!ui->IsHandShown()) {
        int allowed = GameManager::Levels().GetMaxItemInPlayWithLevel(PlayerData::Level);
        // With 2 allowed and 2 already moving the hand stays hidden, with 1 moving it appears. A
        // hand that is already shown skips this test.
        if (allowed <= PlayerData::Read<int>("PlayerTotalItemMoving", 0)) return;
    }
    ui->PointMoving(std::move(start), std::move(end), caption);
}

void TutorialManager::DisableHand() {
    if (UITutorialManager* ui = _ui) ui->HideHand();
}

// ---- lessons ----

Routine TutorialManager::WaitNoDialog() {
    co_await WaitUntil([] { return !DialogOpen(); });
    co_await WaitForSeconds(0.5f);
    // Checked again because another dialog may have opened during the half second, for instance
    // one that follows the closing of the first.
    co_await WaitUntil([] { return !DialogOpen(); });
}

Routine TutorialManager::HowToPlayGame() {
    std::vector<std::string> cards;
    cards.push_back(ApplicationLanguage::Text_description_welcome_racer);
    cards.push_back(ApplicationLanguage::Text_description_racing);
    cards.push_back(ApplicationLanguage::Text_description_go_go);
    co_await ExecuteMessage(std::move(cards));
    // A round offers two ways to get an animal and then a merge. Steps that cannot be done return
    // early, so a round may be shorter.
    for (int round = 0; round < 2; ++round) {
        co_await HowToTouchBox(true, BoxTarget::BuyButton);
        co_await HowToTouchBox(true, BoxTarget::TouchBox);
        co_await HowToMerge(true);
    }
    PointManager* points = PointManager::Instance();
    if (!points || points->AnimalCount() == 0) {
        co_await HowToMerge(true);
        co_await HowToEarningCoins(true);
    }
    OnCompletedTutorial();
    _lesson = {};
    AdManagerExtension::ExecuteBanner(this);
}

Routine TutorialManager::HowToTouchBox(bool lock, BoxTarget target) {
    co_await WaitNoDialog();
    // Tested only after the dialog wait, since the field can fill up in the meantime.
    if (!FieldHasRoom()) co_return;
    // The buy button points elsewhere when the price cannot be paid: the touch box always gives.
    if (target == BoxTarget::BuyButton && !CanBuy()) target = BoxTarget::TouchBox;
    if (lock) Lock(false, false);
    // Fixed after the fallback above, so the hand, the caption and the end condition agree on the
    // same target.
    bool buy = target == BoxTarget::BuyButton;
    currentStep = buy ? "buy" : "box";
    SetHandPress(
        [buy] {
            // The HUD is looked up whenever the position is asked for, so the hand does not hold
            // on to an old view or a stale place.
            IMainHud* hud = MergeViews::Hud();
            if (!hud) return Vector3::Zero();
            return buy ? hud->GetPositionBuyButton() : hud->GetPositionTouchBox();
        },
        TextOf(buy ? "Text_tutorial_buy" : "Text_tutorial_touch_box"));
    if (lock) {
        // Cleared right before the wait, or a signal left over from an earlier step would end this
        // one at once.
        IsPostCompleted = false;
        // Done when the animal came; over when it never can (the field filled up, the price went out of reach).
        co_await WaitUntil([this, buy] { return IsPostCompleted || !FieldHasRoom() || (buy && !CanBuy()); });
        co_await WaitForSeconds(0.25f);
        Unlock();
    } else {
        co_await WaitForSeconds(0.3f);
        // Taps made before or during the short pause are discarded, so the hint stays up until a
        // fresh tap.
        IsTapAnyWhere = false;
        co_await WaitUntil([this] { return IsTapAnyWhere; });
    }
    DisableHand();
    currentStep.clear();
}

Routine TutorialManager::HowToMerge(bool lock) {
    co_await WaitNoDialog();
    PointManager* points = PointManager::Instance();
    if (!points) co_return;
    std::vector<AnimalBehavior*> pair = points->GetRandomFreeToUseItem();
    // A merge needs two animals; without a pair the step is left out.
    if (pair.size() < 2) co_return;
    // Held as Refs because either animal can vanish while the hand still moves between them.
    Ref<GameObject> a(pair[0]->gameObject());
    Ref<GameObject> b(pair[1]->gameObject());
    // Only the UI is locked; the field must stay usable for the drag.
    if (lock) Lock(false, true);
    currentStep = "merge";
    SetHandMoving([a] { return TowardsCamera(a); }, [b] { return TowardsCamera(b); }, TextOf("Text_tutorial_merge"));
    if (lock) {
        IsPostCompleted = false;
        co_await WaitUntil([this, a, b] {
            PointManager* p = PointManager::Instance();
            // Besides the signal, the loss of either animal ends the step, since the pair shown
            // can then no longer be merged.
            return IsPostCompleted || !p || !p->IsLive(a.Get()) || !p->IsLive(b.Get());
        });
        Unlock();
    } else {
        co_await WaitForSeconds(0.3f);
        IsTapAnyWhere = false;
        co_await WaitUntil([this] { return IsTapAnyWhere; });
    }
    DisableHand();
    currentStep.clear();
}

Routine TutorialManager::HowToEarningCoins(bool lock) {
    co_await WaitNoDialog();
    if (lock) {
        Lock(false, true);
        IsPostCompleted = false;
        co_await WaitUntil([this] { return IsPostCompleted || !CanBuy(); });
        Unlock();
    } else {
        co_await WaitForSeconds(0.3f);
        IsTapAnyWhere = false;
        co_await WaitUntil([this] { return IsTapAnyWhere; });
    }
}

Routine TutorialManager::ExecuteMessage(std::vector<std::string> message) {
    // A second call while cards are showing returns at once and drops its texts.
    if (_IsShowingMessage) co_return;
    _IsShowingMessage = true;
    co_await WaitUntil([] { return !DialogOpen(); });
    co_await WaitForSeconds(0.5f);
    Lock(false, false);
    currentStep = "message";
    UITutorialManager* ui = _ui;
    if (ui) ui->ShowBoard();
    co_await WaitForSeconds(0.35f);
    // The extra second is spent only when the illustration has to be brought in.
    if (ui && !ui->IsIllustrationShown()) {
        ui->ShowIllustration();
        co_await WaitForSeconds(1.0f);
    }
    for (const std::string& text : message) {
        if (ui) ui->ShowCard(text);
        co_await WaitForSeconds(0.5f);
        // Forgets taps made while the card was appearing, so one quick tap cannot run through
        // several cards.
        IsTapAnyWhere = false;
        co_await WaitUntil([this] { return IsTapAnyWhere; });
        if (ui) ui->HideCard();
        co_await WaitForSeconds(0.2f);
    }
    co_await WaitForSeconds(0.2f);
    if (ui) ui->FadeBoardOut();
    co_await WaitForSeconds(0.2f);
    if (ui) ui->HideBoard();
    Unlock();
    currentStep.clear();
    _IsShowingMessage = false;
}

Routine TutorialManager::AutoTutorials() {
    while (IsAutoTutorials) {
        // While a lesson runs the loop only looks again each frame, and idle time is not counted.
        if (_TutorialId != TutorialId::None) {
            co_await NextFrame();
            continue;
        }
        co_await WaitForSeconds(1.0f);
        _TimeRecall += 1;
        if (_TimeRecall < _TimeForRecallBack) continue;
        _TimeRecall = 0;
        // Checked again because a lesson may have started during the one-second wait.
        if (_TutorialId == TutorialId::None) {
            if (Random::Range(0, 3) == 1) {
                // The id is set directly and the step awaited here, so the loop rests until the
                // hint ends. Hints are not saved as completed and can come again.
                _TutorialId = TutorialId::HowToMerge;
                co_await HowToMerge(false);
            } else {
                _TutorialId = TutorialId::HowToTouchBox;
                co_await HowToTouchBox(false, BoxTarget::TouchBox);
            }
            _TutorialId = TutorialId::None;
        }
        co_await WaitForSeconds(1.0f);
    }
}

// ---- extension ----

void TutorialManagerExtension::ExecuteTutorial(TutorialEnums::TutorialId id) {
    if (TutorialManager* t = TutorialManager::Instance()) t->ExecuteTutorial(id);
}

bool TutorialManagerExtension::IsTutorialCompleted(TutorialEnums::TutorialId id) {
    return TutorialManager::IsTutorialCompleted(id);
}

void TutorialManagerExtension::PostCompletedTutorial(TutorialEnums::TutorialId id) {
    if (TutorialManager* t = TutorialManager::Instance()) t->PostCompleted(id);
}

void TutorialManagerExtension::PostTapAnyWhere() {
    if (TutorialManager* t = TutorialManager::Instance()) t->PostTapAnyWhere();
}

bool TutorialManagerExtension::IsRunning() {
    TutorialManager* t = TutorialManager::Instance();
    // True only for the first-run lesson; automatic hints do not count as running.
    return t && t->_TutorialId == TutorialEnums::TutorialId::HowToPlayGame;
}

}  // namespace meadow
