/*
 * Holds its values as static members, read without creating an object. The constexpr ones are
 * fixed at compile time; the static inline ones are single variables shared by every source file
 * that includes this header, and they keep the values written here until some code assigns them.
 * SceneEnums turns a scene id into its name by index.
 */
#pragma once
// Configuration of the game: the values set once at start (GameConfig), the
// shared constants (Global), the run-time values shared across the merge world
// (Contains), the start point of flying rewards (WholeDefine) and the scenes.
#include <array>
#include <string_view>

#include "platform/engine/Math.h"

namespace meadow {

struct GameConfig {
    // Set at start by ApplicationManager::InitConfig.
    static inline int _DefaultNumberBaseActive = 1;
    static inline int _NumberBasePlusForEachLevel = 1;
    static inline int _MaxNumberBaseActiveForEarning = 15;
    static inline int _DiamondBuySpeedUp = 3;
    // Starts at 1, and GameActionManager::SetExp gives no experience once the level has reached
    // it, so it must be configured before experience is granted.
    static inline int _MaxLevel = 1;
    static inline int _MaxLevelItem = 30;

    static constexpr int DistanceLoadLevel = 4;
    static constexpr float MaxTimeSpeedUp = 1800;  // seconds
    static constexpr int TimeSpeedUp = 300;        // seconds
    static constexpr int AdsShopFullScreen = 4;
    static constexpr int AdsTimeReloadFullscreen = 120;
    static constexpr int NextTimeWaitingForSpin = 600;
    static constexpr int MaxNumberTurnForSpin = 3;
    static constexpr int MaxTimeWaitingAdsForFreeDiamonds = 120;
    static constexpr int MaxTimeEarnDiamondsFree = 3;
    static constexpr int MaxTimeWaitingAppearBonus = 120;
    // GameActionManager::SetMultiRewardCoins clamps to a literal 120 of its own; change the two
    // together.
    static constexpr int MaxTimeMultiRewardCoins = 120;
    static constexpr float ValueEarnCoinsMultiTime = 0;
    static constexpr int MaxTimeFlightMultiRewardCoins = 300;
};

struct Global {
    static constexpr std::string_view tag_player = "Player", tag_aiPlayer = "AIPlayer", tag_block = "Block";
    static constexpr int layer_player = 9, layer_aiPlayer = 10, layer_block = 11, layer_ui = 5;
    static constexpr int maxEndlessCount = 5;
    static constexpr int endlessUnlockLevel = 15;
    static constexpr int unlockFlipModeLevel = 8;
    static constexpr std::string_view chara_jumpMode = "JumpMode";
    static constexpr std::string_view reward_jumpx3 = "JumpRewardx3", reward_endlessDouble = "EndlessRewardx3";
    static constexpr std::string_view s_endlessCoins = "EndlessCoins", s_endlessCoinUnits = "EndlessCoinUnits";
    static constexpr std::string_view s_beginScene = "BeginScene", s_firstEgg = "FirstEgg";
    static constexpr std::string_view chara_process = "%", chara_plus = "+", chara_colon = ":",
                                      chara_level = "Level ", chara_x = "x";
    static constexpr std::string_view chara_curScore = "Score: {0:G}";
    // With 2 and 5 in its two slots this reads "Endless (2/5)".
    static constexpr std::string_view chara_endless = "Endless ({0:G}/{1:G})";
    static constexpr std::string_view chara_bestScore = "Best score: {0:G}", chara_bestScoreInBtn = "Best: {0:G}";
    static constexpr std::string_view chara_unlock = "Unlock: Stage Lv.{0:G}";
    static constexpr std::string_view chara_endlessCoin = "x{0:G}";
    static constexpr std::string_view Key_PoltIndex = "PoltIndex", Key_TutorialIndex1 = "Key_TutorialIndex1";
    static constexpr std::string_view Key_flipCurrentLevel = "currentlevel", Key_flipRelifeCount = "Key_flipRelifeCount",
                                      Key_flipRewardCoins = "Key_flipRewardCoins",
                                      Key_flipRewardCoinsUnit = "Key_flipRewardCoinsUnit";
};

struct Contains {
    static inline int StartIndexPoint = 0;
    // Experience needed for the next level; 0 makes GameActionManager::SetExp show a full bar with
    // "MAX" and start no level-up.
    static inline int ExpNeedReach = 0;
    static constexpr float ShakeScale = 0.2f;
    static inline int NumberTimeOpenShop = 0;
    static inline float LastTimeShowFSAShop = 0;
    // This factor and the next are set by GameActionManager, which writes 0 when no boost time is
    // left.
    static inline float MultiRewardCoins = 0;
    static inline float FlightMultiRewardCoins = 0;
    // Preference-backed settings, read at start (1 = on).
    static bool IsSoundOn();
    static void SetSoundOn(bool on);
    static bool IsMusicOn();
    static void SetMusicOn(bool on);
};

struct WholeDefine {
    static constexpr Vector3 fx_itemBeginPos{0, 7.78f, -8.13f};
};

struct SceneEnums {
    // The values index SceneString, so they must stay consecutive from 0, with Count last.
    enum class SceneID {
        SceneEmpty = 0,
        SceneDev = 1,
        SceneInit = 2,
        SceneLoading = 3,
        ChallengeMain = 4,
        Mode2 = 5,
        Mode3 = 6,
        JumpJump = 7,
        FlipJump = 8,
        Count = 9,
    };
    // Names stand in the order of SceneID: Mode2 is 5 and gives "1_GameScene". The static_assert
    // below catches a missing name but not two swapped ones.
    static constexpr auto SceneString =
        std::to_array<std::string_view>({"Scene-Empty", "Scene-Dev", "Scene-Init", "Scene-Loading", "Main",
                                         "1_GameScene", "CS_Game", "JumpJump", "FlipJump"});
    static_assert(SceneString.size() == size_t(SceneID::Count));
    static std::string_view GetSceneString(SceneID id) {
        // An id outside the list falls back to "Scene-Empty". This covers Count, and negative
        // values too, since the cast to size_t makes them very large.
        size_t i = size_t(id);
        return i < SceneString.size() ? SceneString[i] : SceneString[0];
    }
};

}  // namespace meadow
