#pragma once
// TutorialManager: teaches a new player the merge world with a pointing hand
// and message cards. The first-run lesson (HowToPlayGame) greets the player,
// then points at the quick-buy button and the touch box (twice) and at a pair
// of equal animals to merge (twice); it runs once per installation, is saved
// as completed at its end, and can be skipped at any step. A step that can no
// longer be done (a full field, an unaffordable price, no pair to merge) ends
// by itself, so the lesson never locks the game. Idle hints point at the
// touch box or at a pair when the player has not touched the screen for a while.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Singleton.h"

namespace meadow {

struct TutorialEnums {
    enum class TutorialId {
        None = 0,
        HowToPlayGame = 1,
        HowToTouchBox = 2,
        HowToMerge = 3,
        HowToEarningCoins = 4,
        HowToTouchItemBack = 5,
        Count = 6
    };
};

class UITutorialManager;

class TutorialManager : public Singleton<TutorialManager> {
public:
    using TutorialId = TutorialEnums::TutorialId;
    // Where a touch-box step points: the quick-buy button or the touch box.
    enum class BoxTarget { BuyButton, TouchBox };

    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;

    // Starts a lesson (ignored when it is already running).
    void ExecuteTutorial(TutorialId id);
    // A lesson's action happened (a buy, a touch-box animal or a merge).
    void PostCompleted(TutorialId id);
    void PostTapAnyWhere();
    // Ends the first-run lesson now, saved as completed; every lock is released.
    void SkipTutorial();
    bool IsRunning() const { return _TutorialId != TutorialId::None; }
    bool IsLocked() const { return _locked; }
    static bool IsTutorialCompleted(TutorialId id);

    // The hand (the view draws it over the widget or animals it follows).
    void SetHandPress(std::function<Vector3()> position, const std::string& caption = {});
    void SetHandMoving(std::function<Vector3()> start, std::function<Vector3()> end, const std::string& caption = {});
    void DisableHand();
    void OnCompletedTutorial();

    UITutorialManager* _ui = nullptr;
    bool IsAutoTutorials = true;
    float _TimeForRecallBack = 30;
    TutorialId _TutorialId = TutorialId::None;
    bool IsPostCompleted = false;
    bool IsTapAnyWhere = false;
    float _TimeRecall = 0;
    bool _IsShowingMessage = false;
    // The step now shown (tests, the autoplayer): "message", "buy", "box", "merge", "" when none.
    std::string currentStep;

private:
    Routine HowToPlayGame();
    Routine HowToTouchBox(bool lock, BoxTarget target);
    Routine HowToMerge(bool lock);
    Routine HowToEarningCoins(bool lock);
    Routine ExecuteMessage(std::vector<std::string> message);
    Routine WaitNoDialog();
    Routine AutoTutorials();
    void Lock(bool ui, bool game);
    void Unlock();
    RoutineHandle _lesson;
    bool _locked = false;
};

struct TutorialManagerExtension {
    static void ExecuteTutorial(TutorialEnums::TutorialId id);
    static bool IsTutorialCompleted(TutorialEnums::TutorialId id);
    static void PostCompletedTutorial(TutorialEnums::TutorialId id);
    static void PostTapAnyWhere();
    // A lesson runs now (offers wait for it).
    static bool IsRunning();
};

}  // namespace meadow
