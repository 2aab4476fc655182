#pragma once
// MergeHooks: calls from the merge world's controller to panels and services
// built by other parts of the game (tutorial, unlock and super-merge panels,
// free egg, random rewards, interstitials). Each part sets its hook while its
// manager lives; an unset hook means "that manager is absent" and the call is
// skipped, as the game does for every missing manager.
#include <functional>
#include <string>

namespace meadow {

struct MergeHooks {
    // Tutorial ids: 1 = HowToPlayGame (the first-run lesson).
    static constexpr int TutorialHowToPlayGame = 1;
    static inline std::function<void(int tutorialId)> postCompletedTutorial;
    static inline std::function<void(int tutorialId)> executeTutorial;
    static inline std::function<void()> postTapAnyWhere;

    // The super-merge offer: open with the dragged level (false when there is
    // no offer panel), and close it without merging.
    static inline std::function<bool(int level)> openSuperMerge;
    static inline std::function<void()> closeSuperMerge;
    // The unlock panel for a new highest level (UnlockItemLevel then EnableHud).
    static inline std::function<void(int level)> unlockItemLevel;
    // The free-egg panel (false when absent).
    static inline std::function<bool()> openFreeEgg;
    // The bonus panel, opened by the HUD's offer timer (false when absent).
    static inline std::function<bool()> openBonus;
    // The HUD's lucky wheel and missions buttons (false when the panel is absent).
    static inline std::function<bool()> openWheel;
    static inline std::function<bool()> openMissions;
    // RandomRewardManager.Init at scene start.
    static inline std::function<void()> randomRewardInit;
    // The shop's buttons after a purchase.
    static inline std::function<void()> refreshShop;
    // The interstitial placement (the game shows no interstitial, so it displays nothing).
    static inline std::function<void()> showInterstitial;

    static void PostCompletedTutorial(int id) {
        if (postCompletedTutorial) postCompletedTutorial(id);
    }
    static void PostTapAnyWhere() {
        if (postTapAnyWhere) postTapAnyWhere();
    }
    static void ShowInterstitial() {
        if (showInterstitial) showInterstitial();
    }
    // Forgets every hook (tests).
    static void Reset() {
        postCompletedTutorial = nullptr;
        executeTutorial = nullptr;
        postTapAnyWhere = nullptr;
        openSuperMerge = nullptr;
        closeSuperMerge = nullptr;
        unlockItemLevel = nullptr;
        openFreeEgg = nullptr;
        openBonus = nullptr;
        openWheel = nullptr;
        openMissions = nullptr;
        randomRewardInit = nullptr;
        refreshShop = nullptr;
        showInterstitial = nullptr;
    }
};

}  // namespace meadow
