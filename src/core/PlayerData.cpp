#include "core/PlayerData.h"

#include <algorithm>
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
constexpr size_t kRememberedDays = 8;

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

// A stored text as a log line may quote it: a short prefix, control bytes shown as '?'.
std::string Quote(std::string_view text) {
    constexpr size_t kMax = 32;
    std::string out;
    for (char c : text.substr(0, kMax)) out += (unsigned char)c < 0x20 || c == 0x7f ? '?' : c;
    if (text.size() > kMax) out += "... (" + std::to_string(text.size()) + " bytes)";
    return "'" + out + "'";
}

// A balance pair: mantissa text and unit. A damaged mantissa or a negative
// unit resets both keys to the default pair (a mantissa kept with a wrong unit,
// or the reverse, would be a wrong balance). A unit just past the range, which
// normalisation above the top unit can give, is folded into the mantissa.
void ReadBalancePair(const char* key, const char* unitKey, const char* def, double& value, int& unit) {
    std::string text = PlayerPrefs::GetString(key, def);
    int u = PlayerPrefs::GetInt(unitKey, 0);
    double v = 0;
    bool good = PlayerData::TextToDouble(text, v);
    if (good && u > kMaxUnit && u - kMaxUnit <= 3) {
        double scaled = v * std::pow(1000.0, double(u - kMaxUnit));
        if (std::isfinite(scaled)) {
            Log::Warning(std::string("[PlayerData] ") + unitKey + " = " + std::to_string(u) + " is past " +
                         std::to_string(kMaxUnit) + "; kept as the same amount at unit " + std::to_string(kMaxUnit));
            value = scaled;
            unit = kMaxUnit;
            return;
        }
    }
    if (good && u >= 0 && u <= kMaxUnit) {
        value = v;
        unit = u;
        return;
    }
    Log::Warning(std::string("[PlayerData] ") + key + " = " + Quote(text) + ", " + unitKey + " = " +
                 std::to_string(u) + " is not a balance; both reset to " + def + " at unit 0");
    PlayerData::TextToDouble(def, value);
    unit = 0;
    PlayerPrefs::SetString(key, def);
    PlayerPrefs::SetInt(unitKey, 0);
}

// A stored moment. An unreadable text, or a moment later than now (the clock
// was ahead when it was written), becomes now and is written back at once, so
// a clock set back never leaves a wait that lasts until that date.
std::string ReadTime(const char* key, const std::string& def) {
    std::string text = PlayerPrefs::GetString(key, def);
    DateTime t;
    std::string now = Helper::GetUtcTimeString();
    if (DateTime::TryParse(text, t)) {
        if (t.ms <= Helper::GetUtcTime().ms) return text;
        Log::Warning(std::string("[PlayerData] ") + key + " = " + Quote(text) + " is in the future; using now");
    } else {
        Log::Warning(std::string("[PlayerData] ") + key + " holds " + Quote(text) + ", not a time; using now");
    }
    PlayerPrefs::SetString(key, now);
    return now;
}

std::string LevelsText(const std::vector<int>& levels) {
    std::string out;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(levels[i]);
    }
    return out;
}

bool ParseLevels(std::string_view text, std::vector<int>& out, size_t maxCount) {
    out.clear();
    while (!text.empty()) {
        size_t comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        int level = 0;
        auto [p, ec] = std::from_chars(item.data(), item.data() + item.size(), level);
        if (ec != std::errc() || p != item.data() + item.size() || out.size() >= maxCount) return false;
        out.push_back(level);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
        if (text.empty()) return false;
    }
    return true;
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
    _fieldDirty = _fileDirty = false;
    _field.clear();
    _lastCommit = -1e9;
    _timeOnlineSettled = false;
}

void PlayerData::Load() {
    const std::string never = Helper::GetDefaultUTCTimeString();
    ReadBalancePair("PlayerCoins", "PlayerCoinsUnit", "20000", Coins, CoinUnit);
    LastLevelUnlocked = ReadClamped("PlayerLevelUnlocked", 1, 1, MaxItemLevel);
    Diamonds = ReadClamped("PlayerDiamonds", 0, 0, 1000000000);
    ReadBalancePair("PlayerCoca", "PlayerCocaUnit", "0", Coca, CocaUnit);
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
    if (!LanguageEnums::IsKnownCode(DefaultLanguage)) {
        // Written back once: a damaged choice is not quoted again at every start.
        Log::Warning("[PlayerData] PlayerLanguage holds " + Quote(DefaultLanguage) + ", not a language; using en");
        DefaultLanguage = "en";
        SaveDefaultLanguage();
    }
    _LastTimeFlightMultiRewardCoins = ReadTime("PlayerFlightMultiRewardCoins", never);
    TotalTimeFlightMultiRewardCoins = ReadClamped("PlayerTotalTimeFlightMultiRewardCoins", 0, 0, 120);
    ShowCarLv = ReadClamped("ShowCarLv", 0, 0, MaxItemLevel);
    bestScore = ReadClamped(Key_bestScore.c_str(), 0, 0, 1000000000);
    curLevel = ReadClamped(Key_CurLevel.c_str(), 1, 1, 100000);
    relifeCount = ReadClamped(Key_relifeCount.c_str(), 1, 0, 1);
    endlessCount = ReadClamped(Key_endlessCount.c_str(), 3, 0, Global::maxEndlessCount);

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
    // A trip to a challenge ends with the process: a cold start always decides
    // the offline profit, whatever scene the last run ended in.
    if (PlayerPrefs::GetInt("Quit", 0) != 0) {
        Log::Info("[PlayerData] the last run ended in a challenge; this start decides the offline profit");
        PlayerPrefs::SetInt("Quit", 0);
    }
    _timeOnlineSettled = false;
    LoadAnimalData();
    NoteSaveResult(PlayerPrefs::IsPersistent() && !PlayerPrefs::WritesFailing());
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
    // Without a field to collect the rest of the moment is committed all the same.
    if (!CollectAnimalLevels) CommitMoment(true);
    Log::Info("save quit");
    // "Quit" = 1 marks a trip to a challenge; a pause inside the challenge
    // (a rewarded video) must not clear it, or the return pays offline profit.
    Engine* engine = Engine::Current();
    Scene* scene = engine ? engine->activeScene() : nullptr;
    std::string_view name = scene ? std::string_view(scene->name()) : std::string_view();
    if (name != SceneEnums::GetSceneString(SceneEnums::SceneID::JumpJump) &&
        name != SceneEnums::GetSceneString(SceneEnums::SceneID::FlipJump))
        PlayerPrefs::SetInt("Quit", 0);
    NoteSaveResult(PlayerPrefs::Save() && !_fileDirty);
}

void PlayerData::SaveOnQuit() {
    // Unsettled, the offline profit of this run is still to be offered: the old
    // moment stays, and the next start offers it again.
    if (_timeOnlineSettled) {
        _LastTimeOnline = Helper::GetUtcTimeString();
        SaveLastTimeOnline();
    }
    Save();
}

void PlayerData::MarkFieldChanged() {
    if (!CollectAnimalLevels) return;
    _field.clear();
    CollectAnimalLevels(_field);
    // The list the meadow is rebuilt from is current at once; only the store
    // waits for the next moment.
    animalData.l_animalData = _field;
    _fieldDirty = true;
}

void PlayerData::Tick(double realSeconds) {
    if (realSeconds - _lastCommit < CommitSeconds) return;
    _lastCommit = realSeconds;
    CommitMoment(false);
}

bool PlayerData::CommitMoment(bool sync) {
    // Exact balances: the moment holds what the counters show.
    auto exact = [](const char* key, const char* unitKey, double v, int u, double& lastV, int& lastU) {
        if (v != lastV || u != lastU) {
            PlayerPrefs::SetString(key, DoubleToText(v));
            PlayerPrefs::SetInt(unitKey, u);
            lastV = v;
            lastU = u;
        }
    };
    exact("PlayerCoins", "PlayerCoinsUnit", Coins, CoinUnit, _LastCoinSaved, _LastCoinUnitSaved);
    exact("PlayerCoca", "PlayerCocaUnit", Coca, CocaUnit, _LastCocaSaved, _LastCocaUnitSaved);
    // Unchanged values cost a lookup each: the store skips them.
    SaveUnlockItemLevel();
    SaveDiamonds();
    SaveLevel();
    SaveTime();
    SaveExp();
    if (_timeOnlineSettled) {
        _LastTimeOnline = Helper::GetUtcTimeString();
        SaveLastTimeOnline();
    }
    if (_fieldDirty) {
        animalData.l_animalData = _field;
        PlayerPrefs::SetString(Key_animalField, LevelsText(_field));
        _fieldDirty = false;
        _fileDirty = true;
    }
    if (onMoment) onMoment(MomentDigest());
    // A store kept in memory only writes nothing, and then neither does the file:
    // a field saved without its balances would be a moment that never was.
    bool ok = PlayerPrefs::IsPersistent() && PlayerPrefs::Commit();
    // The file follows the commit: until it is written the committed copy decides.
    if (ok && _fileDirty) {
        r_animalData.name = animalDataKey;
        if (XmlManager::SaveData(r_animalData, animalData, "", sync)) _fileDirty = false;
        else ok = false;
    }
    NoteSaveResult(ok && !PlayerPrefs::WritesFailing());
    return ok;
}

DateTime PlayerData::SettleMoment(std::string& text, const std::string& key) {
    DateTime now = Helper::GetUtcTime();
    DateTime t;
    if (DateTime::TryParse(text, t) && t.ms <= now.ms) return t;
    Log::Warning("[PlayerData] " + key + " = " + Quote(text) +
                 (DateTime::TryParse(text, t) ? " is later than now" : " is not a time") + "; counted as now");
    text = now.ToText();
    PlayerPrefs::SetString(key, text);
    return now;
}

namespace {
int64_t DayNumber(DateTime t) {
    constexpr int64_t kDay = 86400000;
    return t.ms >= 0 ? t.ms / kDay : -((-t.ms + kDay - 1) / kDay);
}
}  // namespace

bool PlayerData::TakeNewDay(const std::string& stampKey, const std::string& dayKey, bool wholeDays) {
    std::string text = PlayerPrefs::GetString(stampKey, Helper::GetUtcTimeString());
    DateTime last = SettleMoment(text, stampKey);
    DateTime now = Helper::GetUtcTime();
    int64_t today = DayNumber(now);
    bool later = wholeDays ? DateTime::WholeDaysBetween(last, now) > 0 : today > DayNumber(last);
    if (!later) return false;
    // The days it was last given on ("20526,20527"; day numbers fit an int until
    // the year 5.8 million): a day among them is not given again.
    std::vector<int> given;
    if (!ParseLevels(PlayerPrefs::GetString(dayKey, ""), given, kRememberedDays)) given.clear();
    if (std::find(given.begin(), given.end(), int(today)) != given.end()) return false;
    given.push_back(int(today));
    if (given.size() > kRememberedDays) given.erase(given.begin());
    PlayerPrefs::SetString(stampKey, now.ToText());
    PlayerPrefs::SetString(dayKey, LevelsText(given));
    return true;
}

bool PlayerData::RefreshEndlessAllowance() {
    // The field mirrors the key; a settled moment is written to both.
    PlayerPrefs::SetString(Key_endlessTime, endlessTime);
    bool refilled = TakeNewDay(Key_endlessTime, Key_endlessDay);
    endlessTime = PlayerPrefs::GetString(Key_endlessTime, endlessTime);
    if (refilled) {
        endlessCount = Global::maxEndlessCount;
        SaveEndlessCount();
    }
    return refilled;
}

std::string PlayerData::MomentDigest() {
    std::string out = "coins=" + DoubleToText(Coins) + "@" + std::to_string(CoinUnit) + " coca=" + DoubleToText(Coca) +
                      "@" + std::to_string(CocaUnit) + " diamonds=" + std::to_string(Diamonds) + " level=" +
                      std::to_string(Level) + " exp=" + std::to_string(Exp) + " unlocked=" +
                      std::to_string(LastLevelUnlocked) + " bought=";
    // Trailing zero counts read back as the same list.
    size_t n = ShopItemProfitPercent.size();
    while (n > 0 && ShopItemProfitPercent[n - 1] == 0) --n;
    out += LevelsText(std::vector<int>(ShopItemProfitPercent.begin(), ShopItemProfitPercent.begin() + long(n)));
    out += " field=" + LevelsText(animalData.l_animalData);
    return out;
}

void PlayerData::NoteSaveResult(bool ok) {
    if (ok) {
        if (_saveFailing) Log::Info("[PlayerData] the save is written again");
        _saveFailing = false;
        return;
    }
    if (_saveFailing) return;
    _saveFailing = true;
    Log::Error("[PlayerData] the save cannot be written (disk full or folder not writable); "
               "playing on and trying again");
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
void PlayerData::SaveLastTimeOnline() {
    PlayerPrefs::SetString("PlayerTimeOnline", _LastTimeOnline);
    // Written by the offline decision or a pause: the moment is current from here on.
    _timeOnlineSettled = true;
}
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
    MarkFieldChanged();
    // The field goes with everything changed so far, in one commit, then to its file.
    CommitMoment(true);
}

void PlayerData::LoadAnimalData() {
    r_animalData.name = animalDataKey;
    std::string path = XmlManager::GetFilePath(animalDataKey, "");
    // A kill during the atomic write leaves its temporary file behind.
    if (AtomicFile::Exists(path + ".tmp")) {
        Log::Info("[PlayerData] removed the unfinished " + path + ".tmp");
        AtomicFile::Remove(path + ".tmp");
    }
    XmlManager::InitData(r_animalData, animalData, "");
    // The copy committed with the balances wins over a file a kill left behind.
    if (PlayerPrefs::HasKey(Key_animalField)) {
        std::vector<int> committed;
        std::string text = PlayerPrefs::GetString(Key_animalField);
        if (!ParseLevels(text, committed, 64)) {
            Log::Warning("[PlayerData] " + Key_animalField + " holds " + Quote(text) + ", not a field; the animal file is used");
            PlayerPrefs::DeleteKey(Key_animalField);
        } else if (committed != animalData.l_animalData) {
            Log::Warning("[PlayerData] the animal file is not the last saved field; using the field saved with the balances");
            animalData.l_animalData = committed;
            XmlManager::SaveData(r_animalData, animalData, "");
        }
    }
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

namespace {
// Int keys written and read outside the load, with the range the game can use:
// a stored value outside is read as the nearest bound (logged once per key and
// run). The units of pending winnings are not here: their readers discard a
// damaged pair whole.
struct KeyBound {
    const char* key;
    int lo, hi;
};
constexpr KeyBound kBounds[] = {
    {"currentlevel", 0, 1000000},     {"Key_flipRelifeCount", 0, 1}, {"PoltIndex", 0, 1000000},
    {"JumpRewardx3", 0, 6},           {"JumpMode", 0, 1},            {"Key_TutorialIndex1", 0, 1},
    {"AmmountCar", 0, 1000},          {"increase_earn_coins", 0, 1000}, {"discount_buy", 0, 1000},
    {"multi_reward_coins", 0, 1000},  {"flightmulti_reward_coins", 0, 1000},
    {"PlayerTotalItemMoving", 0, 1000}, {"IsSoundOn", 0, 1},      {"IsMusicOn", 0, 1},
};
}  // namespace

template <>
int PlayerData::Read<int>(const std::string& key, int d) {
    int v = PlayerPrefs::GetInt(key, d);
    for (const KeyBound& b : kBounds) {
        if (key != b.key) continue;
        if (v >= b.lo && v <= b.hi) return v;
        static std::vector<std::string> told;
        if (std::find(told.begin(), told.end(), key) == told.end()) {
            told.push_back(key);
            Log::Warning("[PlayerData] " + key + " = " + std::to_string(v) + " is out of range " + std::to_string(b.lo) +
                         ".." + std::to_string(b.hi) + "; read as " + std::to_string(v < b.lo ? b.lo : b.hi));
        }
        return v < b.lo ? b.lo : b.hi;
    }
    return v;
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
