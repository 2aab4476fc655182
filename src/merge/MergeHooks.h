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
    // The HUD's panel buttons: the shop, the currency exchange and the settings
    // (false when the panel is not in the scene).
    static inline std::function<bool()> openShop;
    static inline std::function<bool()> openTradeCoca;
    static inline std::function<bool()> openSettings;
    // The rating prompt after the unlock panel closes at a high level (false
    // when the store cannot ask for a review now or no prompt is set).
    static inline std::function<bool()> openRatePrompt;
    // The shop and the exchange for the built-in player: buys the ability level
    // of an equipment record index (true when bought), exchanges coins for a
    // whole amount of the exchange currency (true when exchanged).
    static inline std::function<bool(int recordIndex)> buyAbility;
    // Buys an animal of the level from the shop for its price (true when placed and paid).
    static inline std::function<bool(int level)> buyAnimal;
    static inline std::function<bool(int amount)> exchangeCoca;
    // The extra endless-run offer, opened when the day's runs are used up (false when absent).
    static inline std::function<bool()> openAddEndless;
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
        openShop = nullptr;
        openTradeCoca = nullptr;
        openSettings = nullptr;
        openRatePrompt = nullptr;
        buyAbility = nullptr;
        buyAnimal = nullptr;
        exchangeCoca = nullptr;
        showInterstitial = nullptr;
        openAddEndless = nullptr;
    }
};

}  // namespace meadow
