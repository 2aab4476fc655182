#include "core/PlayerData.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/DateTime.h"
#include "core/GameConfig.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "core/Helper.h"
#include "core/LanguageEnums.h"
#include "core/XmlManager.h"
#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/PlayerPrefs.h"

namespace meadow {
namespace {

constexpr int kMaxShopEntries = 45;
constexpr int kMaxPurchaseCount = 10000;
constexpr int kMaxUnit = 200;

// Reads an int key and clamps it, with one log line when the stored value was out of range.
int ReadClamped(const char* key, int def, int lo, int hi) {
    int v = PlayerPrefs::GetInt(key, def);
    if (v < lo || v > hi) {
        int fixed = v < lo ? lo : hi;
        Log::Warning(std::string("[PlayerData] ") + key + " = " + std::to_string(v) + " is out of range " +
                     std::to_string(lo) + ".." + std::to_string(hi) + "; using " + std::to_string(fixed));
        return fixed;
    }
    return v;
}

double ReadBalance(const char* key, const char* def) {
    std::string text = PlayerPrefs::GetString(key, def);
    double v = 0;
    if (PlayerData::TextToDouble(text, v)) return v;
    Log::Warning(std::string("[PlayerData] ") + key + " holds '" + text + "', not a balance; using " + def);
    PlayerData::TextToDouble(def, v);
    return v;
}

// A stored moment; an unreadable text becomes now and is written back at once.
std::string ReadTime(const char* key, const std::string& def) {
    std::string text = PlayerPrefs::GetString(key, def);
    DateTime t;
    if (DateTime::TryParse(text, t)) return text;
    std::string now = Helper::GetUtcTimeString();
    Log::Warning(std::string("[PlayerData] ") + key + " holds '" + text + "', not a time; using now");
    PlayerPrefs::SetString(key, now);
    return now;
}

std::string Fmt(const char* pattern, int a) {
    char buf[96];
    std::snprintf(buf, sizeof buf, pattern, a);
    return buf;
}

std::string Fmt2(const char* pattern, int a, int b) {
    char buf[96];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

}  // namespace

std::string PlayerData::DoubleToText(double value) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, p) : "0";
}

bool PlayerData::TextToDouble(const std::string& raw, double& out) {
    std::string text = raw;
    size_t b = text.find_first_not_of(" \t");
    size_t e = text.find_last_not_of(" \t");
    if (b == std::string::npos) return false;
    text = text.substr(b, e - b + 1);
    auto parse = [&](const std::string& t, double& v) {
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        return ec == std::errc() && p == t.data() + t.size();
    };
    double v = 0;
    if (!parse(text, v)) {
        // Texts written under a decimal-comma culture.
        std::string alt = text;
        for (char& c : alt)
            if (c == ',') c = '.';
        if (!parse(alt, v)) return false;
    }
    if (!std::isfinite(v) || v < 0) return false;
    out = v;
    return true;
}

void PlayerData::ResetToDefaults() {
    Coins = 20000;
    CoinUnit = 0;
    Coca = 0;
    CocaUnit = 0;
    Diamonds = 0;
    Level = 1;
    LastLevelUnlocked = 1;
    TotalTimeSpeedUp = TotalTimeMultiRewardCoins = Exp = 0;
    _LastNumberTurnSpin = 3;
    _LastTimeOnline = _LastTimeSpinLucky = _LastTimeWatchAdsForFreeDiamonds = _LastTimeAppearBonusReward = "";
    hadTimeOnline = false;
    _LastTimeMultiRewardCoins = _LastTimeFlightMultiRewardCoins = DefaultLanguage = "";
    TotalTimeFlightMultiRewardCoins = ShowCarLv = 0;
    ShopItemProfitPercent.clear();
    TutorialId.clear();
    _LastCoinSaved = _LastCocaSaved = 0;
    _LastCoinUnitSaved = _LastCocaUnitSaved = 0;
    bestScore = 0;
    curLevel = 1;
    relifeCount = 1;
    endlessCount = 3;
    endlessTime = ad_network = "";
    animalData = {};
    r_animalData = {"animaldata", ""};
}

void PlayerData::Load() {
    const std::string never = Helper::GetDefaultUTCTimeString();
    Coins = ReadBalance("PlayerCoins", "20000");
    CoinUnit = ReadClamped("PlayerCoinsUnit", 0, 0, kMaxUnit);
    LastLevelUnlocked = ReadClamped("PlayerLevelUnlocked", 1, 1, MaxItemLevel);
    Diamonds = ReadClamped("PlayerDiamonds", 0, 0, 1000000000);
    Coca = ReadBalance("PlayerCoca", "0");
    CocaUnit = ReadClamped("PlayerCocaUnit", 0, 0, kMaxUnit);
    Level = ReadClamped("PlayerLevel", 1, 1, 100000);
    TotalTimeSpeedUp = ReadClamped("PlayerTime", 0, 0, 1800);
    TotalTimeMultiRewardCoins = ReadClamped("PlayerTotalTimeMultiRewardCoins", 0, 0, 120);
    Exp = ReadClamped("PlayerExp", 0, 0, 1000000000);

    int shopCount = ReadClamped("ShopTotalBuyTimeSaved", 0, 0, kMaxShopEntries);
    ShopItemProfitPercent.assign(size_t(shopCount), 0);
    for (int i = 0; i < shopCount; ++i)
        ShopItemProfitPercent[size_t(i)] = ReadClamped(Fmt("ShopBuyTimeItem-%d", i).c_str(), 0, 0, kMaxPurchaseCount);

    hadTimeOnline = PlayerPrefs::HasKey("PlayerTimeOnline");
    _LastTimeOnline = ReadTime("PlayerTimeOnline", Helper::GetUtcTimeString());
    _LastTimeSpinLucky = ReadTime("PlayerTimeSpin", never);
    _LastNumberTurnSpin = ReadClamped("PlayerNumberTurnSpin", 3, 0, 3);
    _LastTimeWatchAdsForFreeDiamonds = ReadTime("PlayerTimeWatchAdsFreeDiamonds", never);
    _LastTimeAppearBonusReward = ReadTime("PlayerAppearBonus", never);
    _LastTimeMultiRewardCoins = ReadTime("PlayerMultiRewardCoins", never);

    TutorialId.assign(TutorialCount, 0);
    for (int i = 0; i < TutorialCount; ++i) TutorialId[size_t(i)] = PlayerPrefs::GetInt(Fmt("TutorialId-%d", i), 0);

    DefaultLanguage = PlayerPrefs::GetString("PlayerLanguage", LanguageEnums::GetLanguageDevice());
    _LastTimeFlightMultiRewardCoins = ReadTime("PlayerFlightMultiRewardCoins", never);
    TotalTimeFlightMultiRewardCoins = ReadClamped("PlayerTotalTimeFlightMultiRewardCoins", 0, 0, 120);
    ShowCarLv = ReadClamped("ShowCarLv", 0, 0, MaxItemLevel);
    bestScore = ReadClamped(Key_bestScore.c_str(), 0, 0, 1000000000);
    curLevel = ReadClamped(Key_CurLevel.c_str(), 1, 1, 100000);
    relifeCount = PlayerPrefs::GetInt(Key_relifeCount, 1);
    endlessCount = PlayerPrefs::GetInt(Key_endlessCount, 3);

    _LastCocaSaved = Coca;
    _LastCocaUnitSaved = CocaUnit;
    _LastCoinSaved = Coins;
    _LastCoinUnitSaved = CoinUnit;

    if (PlayerPrefs::GetString("KeyEndlessTime", "").empty()) {
        endlessTime = Helper::GetUtcTimeString();
        SaveEndlessTime();
        Log::Info("the first endless Time:" + endlessTime);
    }
    endlessTime = ReadTime("KeyEndlessTime", Helper::GetUtcTimeString());
    ad_network = PlayerPrefs::GetString("ad_network", "");
    LoadAnimalData();
}

void PlayerData::ClampToTables(int maxPlayerLevel, int maxItemLevel) {
    auto clamp = [](const char* what, int& v, int lo, int hi) {
        if (hi < lo) return;
        if (v >= lo && v <= hi) return;
        int fixed = v < lo ? lo : hi;
        Log::Warning(std::string("[PlayerData] ") + what + " " + std::to_string(v) + " is outside the table; using " +
                     std::to_string(fixed));
        v = fixed;
    };
    clamp("PlayerLevel", Level, 1, maxPlayerLevel);
    int top = std::min(MaxItemLevel, maxItemLevel);
    clamp("PlayerLevelUnlocked", LastLevelUnlocked, 1, top);
    if (ShowCarLv != 0) clamp("ShowCarLv", ShowCarLv, 1, LastLevelUnlocked);
    for (int& level : animalData.l_animalData) clamp("animal level", level, 1, top);
}

void PlayerData::Save() {
    // Each step on its own, so a failure in one still lets the others run.
    auto step = [](const char* line, void (*fn)()) {
        Log::Info(line);
        fn();
    };
    // The last save before a quit: a gain inside the same integer mantissa
    // (up to one whole unit step) must reach the store too.
    step("save coins", SaveCoins3f);
    step("save unlock item level", SaveUnlockItemLevel);
    step("save diamonds", SaveDiamonds);
    step("save coca", SaveCoca3f);
    step("save level", SaveLevel);
    step("save time", SaveTime);
    step("save exp", SaveExp);
    step("save animal data", SaveAnimalData);
    Log::Info("save quit");
    // "Quit" = 1 marks a trip to a challenge; a pause inside the challenge
    // (a rewarded video) must not clear it, or the return pays offline profit.
    Engine* engine = Engine::Current();
    Scene* scene = engine ? engine->activeScene() : nullptr;
    std::string_view name = scene ? std::string_view(scene->name()) : std::string_view();
    if (name != SceneEnums::GetSceneString(SceneEnums::SceneID::JumpJump) &&
        name != SceneEnums::GetSceneString(SceneEnums::SceneID::FlipJump))
        PlayerPrefs::SetInt("Quit", 0);
    PlayerPrefs::Save();
}

// Balances: the unit and the mantissa are written together whenever the unit
// changes, so the store never holds a mantissa of one unit with another unit.
void PlayerData::SaveCoins() {
    bool unitChanged = CoinUnit != _LastCoinUnitSaved;
    if (unitChanged || std::trunc(Coins) != std::trunc(_LastCoinSaved)) {
        PlayerPrefs::SetString("PlayerCoins", DoubleToText(Coins));
        _LastCoinSaved = Coins;
    }
    if (unitChanged) {
        PlayerPrefs::SetInt("PlayerCoinsUnit", CoinUnit);
        _LastCoinUnitSaved = CoinUnit;
    }
}

void PlayerData::SaveCoins3f() {
    bool unitChanged = CoinUnit != _LastCoinUnitSaved;
    if (unitChanged || std::fabs(_LastCoinSaved - Coins) >= 0.001) {
        PlayerPrefs::SetString("PlayerCoins", DoubleToText(Coins));
        _LastCoinSaved = Coins;
    }
    if (unitChanged) {
        PlayerPrefs::SetInt("PlayerCoinsUnit", CoinUnit);
        _LastCoinUnitSaved = CoinUnit;
    }
}

void PlayerData::SaveCoca() {
    bool unitChanged = CocaUnit != _LastCocaUnitSaved;
    if (unitChanged || std::trunc(Coca) != std::trunc(_LastCocaSaved)) {
        PlayerPrefs::SetString("PlayerCoca", DoubleToText(Coca));
        _LastCocaSaved = Coca;
    }
    if (unitChanged) {
        PlayerPrefs::SetInt("PlayerCocaUnit", CocaUnit);
        _LastCocaUnitSaved = CocaUnit;
    }
    Log::Info("SaveCoca=> _LastCocaSaved:" + DoubleToText(_LastCocaSaved) +
              " _LastCocaUnitSaved:" + std::to_string(_LastCocaUnitSaved));
}

void PlayerData::SaveCoca3f() {
    bool unitChanged = CocaUnit != _LastCocaUnitSaved;
    if (unitChanged || std::fabs(_LastCocaSaved - Coca) >= 0.001) {
        PlayerPrefs::SetString("PlayerCoca", DoubleToText(Coca));
        _LastCocaSaved = Coca;
    }
    if (unitChanged) {
        PlayerPrefs::SetInt("PlayerCocaUnit", CocaUnit);
        _LastCocaUnitSaved = CocaUnit;
    }
}

void PlayerData::SaveUnlockItemLevel() { PlayerPrefs::SetInt("PlayerLevelUnlocked", LastLevelUnlocked); }
void PlayerData::SaveDiamonds() { PlayerPrefs::SetInt("PlayerDiamonds", Diamonds); }
void PlayerData::SaveLevel() { PlayerPrefs::SetInt("PlayerLevel", Level); }
void PlayerData::SaveTime() { PlayerPrefs::SetInt("PlayerTime", TotalTimeSpeedUp); }
void PlayerData::SaveExp() { PlayerPrefs::SetInt("PlayerExp", Exp); }
void PlayerData::SaveLastTimeOnline() { PlayerPrefs::SetString("PlayerTimeOnline", _LastTimeOnline); }
void PlayerData::SaveLastTimeSpinLucky() { PlayerPrefs::SetString("PlayerTimeSpin", _LastTimeSpinLucky); }
void PlayerData::SaveNumberTurnSpin() { PlayerPrefs::SetInt("PlayerNumberTurnSpin", _LastNumberTurnSpin); }
void PlayerData::SaveLastTimeWatchAdsForFreeDiamonds() {
    PlayerPrefs::SetString("PlayerTimeWatchAdsFreeDiamonds", _LastTimeWatchAdsForFreeDiamonds);
}
void PlayerData::SaveLastTimeAppearBonusReward() {
    PlayerPrefs::SetString("PlayerAppearBonus", _LastTimeAppearBonusReward);
}
void PlayerData::SaveLastTimeMultiRewardCoins() {
    PlayerPrefs::SetString("PlayerMultiRewardCoins", _LastTimeMultiRewardCoins);
}
void PlayerData::SaveTotalTimeMultiRewardCoins() {
    PlayerPrefs::SetInt("PlayerTotalTimeMultiRewardCoins", TotalTimeMultiRewardCoins);
}
void PlayerData::SaveDefaultLanguage() { PlayerPrefs::SetString("PlayerLanguage", DefaultLanguage); }
void PlayerData::SaveLastTimeFlightMultiRewardCoins() {
    PlayerPrefs::SetString("PlayerFlightMultiRewardCoins", _LastTimeFlightMultiRewardCoins);
}
void PlayerData::SaveTotalTimeFlightMultiRewardCoins() {
    PlayerPrefs::SetInt("PlayerTotalTimeFlightMultiRewardCoins", TotalTimeFlightMultiRewardCoins);
}
void PlayerData::SaveShowCarLv() { PlayerPrefs::SetInt("ShowCarLv", ShowCarLv); }
void PlayerData::SaveBestScore() { PlayerPrefs::SetInt(Key_bestScore, bestScore); }
void PlayerData::SaveCurLevel() { PlayerPrefs::SetInt(Key_CurLevel, curLevel); }
void PlayerData::SaveRelifeCount() { PlayerPrefs::SetInt(Key_relifeCount, relifeCount); }
void PlayerData::SaveEndlessCount() { PlayerPrefs::SetInt(Key_endlessCount, endlessCount); }
void PlayerData::SaveEndlessTime() { PlayerPrefs::SetString("KeyEndlessTime", endlessTime); }

void PlayerData::SaveItemProfitCoefficient(int itemLevel, int numberBuy) {
    if (itemLevel < 0 || itemLevel >= kMaxShopEntries) return;
    if (size_t(itemLevel) < ShopItemProfitPercent.size()) {
        ShopItemProfitPercent[size_t(itemLevel)] = numberBuy;
    } else {
        ShopItemProfitPercent.resize(size_t(itemLevel), 0);
        ShopItemProfitPercent.push_back(numberBuy);
        PlayerPrefs::SetInt("ShopTotalBuyTimeSaved", int(ShopItemProfitPercent.size()));
    }
    PlayerPrefs::SetInt(Fmt("ShopBuyTimeItem-%d", itemLevel), numberBuy);
}

int PlayerData::GetNumberBuyItemProfitCoefficient(int itemLevel) {
    if (itemLevel < 0 || size_t(itemLevel) >= ShopItemProfitPercent.size()) return 0;
    return ShopItemProfitPercent[size_t(itemLevel)];
}

bool PlayerData::IsTutorialCompleted(int id) {
    return id >= 0 && size_t(id) < TutorialId.size() && TutorialId[size_t(id)] == 1;
}

void PlayerData::SaveTutorial(int id, bool isComplete) {
    if (id < 0 || id >= TutorialCount) return;
    if (TutorialId.size() < size_t(TutorialCount)) TutorialId.resize(TutorialCount, 0);
    TutorialId[size_t(id)] = isComplete ? 1 : 0;
    PlayerPrefs::SetInt(Fmt("TutorialId-%d", id), isComplete ? 1 : 0);
}

void PlayerData::SaveAnimalData() {
    Log::Info("in SaveAnimalData");
    if (!CollectAnimalLevels) return;
    Log::Info("in SaveAnimalData PointManager.Instance != null");
    animalData.l_animalData.clear();
    CollectAnimalLevels(animalData.l_animalData);
    r_animalData.name = animalDataKey;
    XmlManager::SaveData(r_animalData, animalData, "");
}

void PlayerData::LoadAnimalData() {
    r_animalData.name = animalDataKey;
    XmlManager::InitData(r_animalData, animalData, "");
    for (int& level : animalData.l_animalData)
        if (level < 1 || level > MaxItemLevel) {
            Log::Warning("[PlayerData] animal level " + std::to_string(level) + " in the animal file is out of range");
            level = level < 1 ? 1 : MaxItemLevel;
        }
}

void PlayerData::SaveItemMoving(int itemLevel, int x, int y) {
    PlayerPrefs::SetInt(Fmt2("ItemMoving-%d-%d", x, y), itemLevel);
}
void PlayerData::SaveItemStatic(int itemLevel, int x, int y) {
    PlayerPrefs::SetInt(Fmt2("ItemStatic-%d-%d", x, y), itemLevel);
}
int PlayerData::LoadItemMoving(int x, int y) { return PlayerPrefs::GetInt(Fmt2("ItemMoving-%d-%d", x, y), -1); }
int PlayerData::LoadLevelItemStatic(int x, int y) { return PlayerPrefs::GetInt(Fmt2("ItemStatic-%d-%d", x, y), -1); }
void PlayerData::SaveTotalItemMoving(int total) { PlayerPrefs::SetInt("PlayerTotalItemMoving", total); }
int PlayerData::LoadTotalItemMoving() { return PlayerPrefs::GetInt("PlayerTotalItemMoving", 0); }

template <>
int PlayerData::Read<int>(const std::string& key, int d) {
    return PlayerPrefs::GetInt(key, d);
}
template <>
float PlayerData::Read<float>(const std::string& key, float d) {
    return PlayerPrefs::GetFloat(key, d);
}
template <>
std::string PlayerData::Read<std::string>(const std::string& key, std::string d) {
    return PlayerPrefs::GetString(key, d);
}
template <>
void PlayerData::Save<int>(const std::string& key, int v) {
    PlayerPrefs::SetInt(key, v);
}
template <>
void PlayerData::Save<float>(const std::string& key, float v) {
    PlayerPrefs::SetFloat(key, v);
}
template <>
void PlayerData::Save<double>(const std::string& key, double v) {
    PlayerPrefs::SetFloat(key, float(v));
}
template <>
void PlayerData::Save<std::string>(const std::string& key, std::string v) {
    PlayerPrefs::SetString(key, v);
}

}  // namespace meadow
