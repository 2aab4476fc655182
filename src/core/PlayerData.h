#pragma once
// PlayerData: the working copy of the save. Every value is loaded once before
// the first scene (Load), written through its own saver as it changes, and
// written in full when the application pauses or quits (Save). Preference
// keys, types and defaults are the save format: do not rename them.
//
// Values read from the store are checked: non-numeric or non-finite balance
// texts, negative or huge counts, units and levels outside their ranges, and
// unreadable time texts are replaced by their defaults (or clamped), with one
// log line each, so a tampered or damaged save never stops the game.
#include <functional>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/XmlUtil.h"
#include "platform/engine/Singleton.h"

namespace meadow {

enum class TutorialId;

class PlayerData : public Singleton<PlayerData> {
public:
    static inline double Coins = 20000;
    static inline int CoinUnit = 0;
    static inline double Coca = 0;
    static inline int CocaUnit = 0;
    static inline int Diamonds = 0;
    static inline int Level = 1;
    static inline int LastLevelUnlocked = 1;
    static inline int TotalTimeSpeedUp = 0;
    static inline int TotalTimeMultiRewardCoins = 0;
    static inline int Exp = 0;
    static inline int _LastNumberTurnSpin = 3;
    static inline std::string _LastTimeOnline;
    // Whether the save held a time online at load: false on a fresh install,
    // when nobody was ever away and no offline earnings are due.
    static inline bool hadTimeOnline = false;
    static inline std::string _LastTimeSpinLucky;
    static inline std::string _LastTimeWatchAdsForFreeDiamonds;
    static inline std::string _LastTimeAppearBonusReward;
    static inline std::string _LastTimeMultiRewardCoins;
    static inline std::string DefaultLanguage;
    static inline int TotalTimeFlightMultiRewardCoins = 0;
    static inline std::string _LastTimeFlightMultiRewardCoins;
    static inline int ShowCarLv = 0;
    static inline std::vector<int> ShopItemProfitPercent;
    static inline std::vector<int> TutorialId;
    static inline double _LastCoinSaved = 0;
    static inline int _LastCoinUnitSaved = 0;
    static inline double _LastCocaSaved = 0;
    static inline int _LastCocaUnitSaved = 0;
    static inline int bestScore = 0;
    static inline int curLevel = 1;
    static inline int relifeCount = 1;
    static inline int endlessCount = 3;
    static inline std::string endlessTime;
    static inline std::string ad_network;
    static inline S_AnimalData animalData;
    static inline const std::string animalDataKey = "animaldata";
    static inline XmlElement r_animalData{"animaldata", ""};
    static inline const std::string Key_bestScore = "BestScore";
    static inline const std::string Key_CurLevel = "CurLevel";
    static inline const std::string Key_relifeCount = "RelifeCount";
    static inline const std::string Key_endlessCount = "EndlessCount";
    // The field as last committed with the balances ("3,3,7"); it decides over an
    // animal file that a kill left behind the balances.
    static inline const std::string Key_animalField = "AnimalDataLevels";

    // Number of tutorial ids (None .. HowToTouchItemBack).
    static constexpr int TutorialCount = 6;
    // Highest item level any table may hold; loaded levels are clamped to it
    // until the item table narrows them (ClampToTables).
    static constexpr int MaxItemLevel = 30;

    // Reads every value (and the animal file); run before the first scene.
    static void Load();
    // The full save: balances, levels, times, the animal list, then "Quit" = 0.
    static void Save();
    // Narrows loaded values to the loaded tables (player levels, item levels).
    static void ClampToTables(int maxPlayerLevel, int maxItemLevel);

    // Savers of single values.
    static void SaveCoins();
    static void SaveCoins3f();
    static void SaveUnlockItemLevel();
    static void SaveDiamonds();
    static void SaveCoca();
    // The full save's form of SaveCoca: writes changes of 0.001 or more, so a
    // quit keeps fractional gains (as SaveCoins3f does for coins).
    static void SaveCoca3f();
    static void SaveLevel();
    static void SaveTime();
    static void SaveExp();
    static void SaveLastTimeOnline();
    static void SaveLastTimeSpinLucky();
    static void SaveNumberTurnSpin();
    static void SaveLastTimeWatchAdsForFreeDiamonds();
    static void SaveLastTimeAppearBonusReward();
    static void SaveLastTimeMultiRewardCoins();
    static void SaveTotalTimeMultiRewardCoins();
    static void SaveDefaultLanguage();
    static void SaveLastTimeFlightMultiRewardCoins();
    static void SaveTotalTimeFlightMultiRewardCoins();
    static void SaveShowCarLv();
    static void SaveBestScore();
    static void SaveCurLevel();
    static void SaveRelifeCount();
    static void SaveEndlessCount();
    static void SaveEndlessTime();

    // Purchase counts per item level.
    static void SaveItemProfitCoefficient(int itemLevel, int numberBuy);
    static int GetNumberBuyItemProfitCoefficient(int itemLevel);

    static bool IsTutorialCompleted(int id);
    static void SaveTutorial(int id, bool isComplete);

    // The animal list: collected from the walking points when they exist.
    static void SaveAnimalData();
    static void LoadAnimalData();
    // Set by the points manager while it lives: fills the levels of the animals
    // on the walking points in list order. Unset: SaveAnimalData writes nothing.
    static inline std::function<void(std::vector<int>&)> CollectAnimalLevels;

    // Grid-cell records (only "PlayerTotalItemMoving" is read by the game).
    static void SaveItemMoving(int itemLevel, int xColumn, int yRow);
    static void SaveItemStatic(int itemLevel, int xColumn, int yRow);
    static int LoadItemMoving(int xColumn, int yRow);
    static int LoadLevelItemStatic(int xColumn, int yRow);
    static void SaveTotalItemMoving(int total);
    static int LoadTotalItemMoving();

    // Generic access: int, float and std::string use the store's entries of that
    // type; double is stored as a float entry; any other type reads the default
    // and writes nothing.
    template <class T>
    static T Read(const std::string& key, T defaultValue);
    template <class T>
    static void Save(const std::string& key, T value);

    // Balance texts: invariant round-trip form ("20000", "1234.5"); reading also
    // accepts a decimal comma. Non-finite or negative texts give false.
    static std::string DoubleToText(double value);
    static bool TextToDouble(const std::string& text, double& out);

    // Forgets the working copy: every field empty or zero, nothing loaded (tests;
    // a reset of the save loads the emptied store after it).
    static void ResetToDefaults();

    // ---- Clock rules of the stored moments ----
    // A stored moment for a comparison with now. An unreadable text, or a moment
    // later than now (the clock was ahead when it was written, or has been set
    // back since), counts as now and is written back under the key at once: a
    // wait never lasts until a date the clock once showed, and going back never
    // makes a wait over early.
    static DateTime SettleMoment(std::string& text, const std::string& key);
    // A once-a-day grant keyed by its moment (stampKey) and the UTC day number it
    // were last given on (dayKey, the last eight): true, with both updated, when a
    // later day began since the settled moment (calendar days; with wholeDays, 24
    // hours passed) and today is not among those days. So a forward jump gives it
    // once, going back blocks nothing, and toggling the clock never gives a day twice.
    static bool TakeNewDay(const std::string& stampKey, const std::string& dayKey, bool wholeDays = false);
    // The daily endless allowance: back to Global::maxEndlessCount only on a later
    // calendar day than the allowance's day (endlessTime), by the rule above;
    // true when it was refilled (the count and the day are saved).
    static bool RefreshEndlessAllowance();
    static inline const std::string Key_endlessTime = "KeyEndlessTime";
    static inline const std::string Key_endlessDay = "KeyEndlessDay";

    // ---- Keeping the save current while playing ----
    // A moment is the whole working copy (balances, levels, times, purchase
    // counts, the field) together with every preference change since the last
    // one, committed as one transaction; the animal file follows it. A kill
    // therefore leaves the save of one moment, at most CommitSeconds (plus a
    // frame) behind what was shown.
    static constexpr double CommitSeconds = 0.5;
    // The field changed (an animal born, merged or removed): its levels are taken
    // now (animalData holds them at once) and written with the next moment.
    static void MarkFieldChanged();
    // Once per frame with real seconds: commits a moment every CommitSeconds.
    static void Tick(double realSeconds);
    // Commits a moment now; sync makes the animal file safe against a power cut too.
    // False when something could not be written (it is tried again next time).
    static bool CommitMoment(bool sync = false);
    // The quit path (window closed, a signal, the end of a run): the moment of
    // leaving is the last time online, then the full save.
    static void SaveOnQuit();
    // Offline profit of this run was decided (paid, or nothing due): from now on
    // each moment keeps "PlayerTimeOnline" current, so a kill is not paid as time away.
    static void SettleTimeOnline() { _timeOnlineSettled = true; }
    static bool IsTimeOnlineSettled() { return _timeOnlineSettled; }
    // True while the save cannot be written (full disk, read-only folder); the
    // first failure of a run of them logs one line, and the keeper shows a toast.
    static bool SaveFailing() { return _saveFailing; }
    // What a moment holds, as one line: balances, levels, purchase counts and the
    // field. Taken from the working copy; after a Load it gives the loaded moment.
    static std::string MomentDigest();
    // Called with each moment's digest just before it is committed (kill tests).
    static inline std::function<void(const std::string&)> onMoment;

private:
    static void NoteSaveResult(bool ok);
    static inline bool _fieldDirty = false;
    static inline bool _fileDirty = false;
    static inline std::vector<int> _field;
    static inline double _lastCommit = -1e9;
    static inline bool _timeOnlineSettled = false;
    static inline bool _saveFailing = false;
};

template <class T>
T PlayerData::Read(const std::string&, T defaultValue) {
    return defaultValue;
}
template <class T>
void PlayerData::Save(const std::string&, T) {}

template <> int PlayerData::Read<int>(const std::string& key, int defaultValue);
template <> float PlayerData::Read<float>(const std::string& key, float defaultValue);
template <> std::string PlayerData::Read<std::string>(const std::string& key, std::string defaultValue);
template <> void PlayerData::Save<int>(const std::string& key, int value);
template <> void PlayerData::Save<float>(const std::string& key, float value);
template <> void PlayerData::Save<double>(const std::string& key, double value);
template <> void PlayerData::Save<std::string>(const std::string& key, std::string value);

}  // namespace meadow
