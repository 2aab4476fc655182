/*
 * Keeps the player's flip-game record: one shared object, read from PlayerPrefs as JSON on first
 * use and written back whole by Save. LoadOrCreate chooses between the stored record, a fresh one,
 * and a fresh one with a backup of the unreadable text. FromJson and ToJson must agree on member
 * names and kinds, and the time stamp passes through ParseLocalTime and FormatLocalTime. Gem
 * changes are saved before their observers run; the bottle, sound and unlock setters change memory
 * only, so such a change lasts only if Save follows.
 */
#include "FlipJump/FlipGameData.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/storage/JsonRead.h"
#include "platform/storage/PlayerPrefs.h"

namespace meadow {
namespace {

std::unique_ptr<FlipGameData>& Shared() {
    static std::unique_ptr<FlipGameData> shared;
    return shared;
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    // Moves day zero to 0000-03-01. With years starting in March the leap day comes last, and each
    // era of 400 years has 146097 days. Day 0 gives era 4, year of era 369, day of year 306 and
    // month index 10, which is January 1; the correction for January and February then makes the
    // year 1970.
    z += 719468;
    // Rounds down for negative z as well, so doe stays within 0 to 146096.
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// The inverse of CivilFromDays: 1970-01-01 becomes day 306 of the March-based year 1969 and comes
// out as 0.
int64_t DaysFromCivil(int y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

// The version is part of the key, so changing it makes the game start from a fresh record and
// leaves the old entry untouched.
const std::string& FlipGameData::blockName() {
    static const std::string name = std::string("FlipGameData") + "_save_v" + version;
    return name;
}

const std::string& FlipGameData::backupKey() {
    static const std::string name = blockName() + "_damaged";
    return name;
}

// Numbers 0 to 30 and the three premium types, 34 in all; a type left out here gets no entry from
// InitBottlesStates or CheckBottlesStates.
const std::vector<EBottleType>& FlipGameData::AllBottleTypes() {
    static const std::vector<EBottleType> all = [] {
        std::vector<EBottleType> v;
        for (int i = 0; i <= 30; ++i) v.push_back(EBottleType(i));
        v.push_back(EBottleType::BottlePremium1);
        v.push_back(EBottleType::BottlePremium2);
        v.push_back(EBottleType::BottlePremium3);
        return v;
    }();
    return all;
}

FlipGameData& FlipGameData::Instance() {
    auto& shared = Shared();
    if (!shared) shared = LoadOrCreate();
    return *shared;
}

// Unsaved changes go with the object, and references obtained from Instance() dangle; the next
// Instance() call loads from storage again.
void FlipGameData::DropInstance() { Shared().reset(); }

std::unique_ptr<FlipGameData> FlipGameData::LoadOrCreate() {
    if (PlayerPrefs::HasKey(blockName())) {
        std::string text = PlayerPrefs::GetString(blockName());
        std::string error;
        std::unique_ptr<FlipGameData> record = FromJson(text, error);
        if (record) {
            // FromJson clears the flag when the list is missing or null. A full list is then
            // built; otherwise only absent types are added. Neither result is saved here.
            if (record->hasBottlesStates)
                record->CheckBottlesStates();
            else
                record->InitBottlesStates();
            return record;
        }
        // The broken text is kept for inspection before it is replaced.
        Log::Error("[FlipGameData] the stored record cannot be read (" + error + "); a fresh one replaces it, the old text is kept under " +
                   backupKey());
        // Must come before Save, which overwrites the entry under blockName(). A record damaged
        // later replaces this backup.
        PlayerPrefs::SetString(backupKey(), text);
        auto fresh = std::make_unique<FlipGameData>();
        fresh->Init();
        fresh->Save();
        return fresh;
    }
    auto fresh = std::make_unique<FlipGameData>();
    fresh->InitBottlesStates();
    fresh->Save();
    return fresh;
}

void FlipGameData::Reset() {
    auto fresh = std::make_unique<FlipGameData>();
    fresh->Init();
    fresh->Save();
    // Destroys the previous record, so references from an earlier Instance() call must not be used
    // after a reset.
    Shared() = std::move(fresh);
}

FlipGameData::FlipGameData() { StampNow(); }

void FlipGameData::StampNow() {
    LastDailyActivity = Clock::LocalNowMs();
    LastDailyActivityOffsetMinutes = Clock::LocalOffsetMinutes();
}

void FlipGameData::Save() const { PlayerPrefs::SetString(blockName(), ToJson()); }

void FlipGameData::Init() {
    Gems = 0;
    StampNow();
    isDailyUpdateNeeded = true;
    OfflineLevel = 1;
    InitBottlesStates();
}

void FlipGameData::InitBottlesStates() {
    hasBottlesStates = true;
    bottlesStates.clear();
    for (EBottleType t : AllBottleTypes()) bottlesStates.push_back({t, t == EBottleType::BottleDefault, 0});
}

// Entries already present keep their unlock state and ad count; missing types are appended, as
// when a bottle joins the game after the record was saved.
void FlipGameData::CheckBottlesStates() {
    if (!hasBottlesStates) return;
    for (EBottleType t : AllBottleTypes())
        if (!GetBottleStateData(t)) bottlesStates.push_back({t, t == EBottleType::BottleDefault, 0});
}

// The result points into bottlesStates and is for immediate use, since InitBottlesStates clears
// that list. A type without an entry gives null.
BottleStateData* FlipGameData::GetBottleStateData(EBottleType bottleType) {
    for (BottleStateData& s : bottlesStates)
        if (s.bottleType == bottleType) return &s;
    return nullptr;
}

bool FlipGameData::IsBottleUnlocked(EBottleType bottleType) const {
    for (const BottleStateData& s : bottlesStates)
        if (s.bottleType == bottleType) return s.isUnlocked;
    return false;
}

void FlipGameData::SetIsUnlockedBottle(EBottleType bottleType, bool isUnlocked) {
    if (BottleStateData* s = GetBottleStateData(bottleType)) {
        s->isUnlocked = isUnlocked;
        return;
    }
    // A type without an entry gets one; the default bottle is added unlocked whatever was asked.
    bottlesStates.push_back({bottleType, bottleType == EBottleType::BottleDefault ? true : isUnlocked, 0});
}

void FlipGameData::AllUnlockedBottle(bool isUnlocked) {
    for (BottleStateData& s : bottlesStates) s.isUnlocked = isUnlocked;
}

int FlipGameData::IncreaseShowedAdsBottle(EBottleType bottleType) {
    BottleStateData* s = GetBottleStateData(bottleType);
    if (!s) return 0;
    return ++s->adsShowed;
}

bool FlipGameData::IsCurrentBottlePremium() const {
    return _currentBottle == EBottleType::BottlePremium1 || _currentBottle == EBottleType::BottlePremium2 ||
           _currentBottle == EBottleType::BottlePremium3;
}

void FlipGameData::AddGems(int amountToAdd) {
    if (amountToAdd < 1) return;
    // Compares with the room left, because the sum itself could overflow: at INT_MAX - 5 gems,
    // adding 10 stops at INT_MAX. The subtraction relies on the amount being positive. OnAddGems
    // still reports 10.
    Gems = Gems > INT_MAX - amountToAdd ? INT_MAX : Gems + amountToAdd;
    Save();
    OnAddGems.Invoke(amountToAdd);
    OnChangeGems.Invoke(Gems);
}

bool FlipGameData::DeductGems(int amountToDeduct) {
    // A non-positive amount would pay the player; it is refused like one beyond the balance.
    if (amountToDeduct < 1 || Gems < amountToDeduct) return false;
    Gems -= amountToDeduct;
    // Saved before the observers run, so the stored balance already matches what they are told.
    Save();
    OnDeductGems.Invoke(amountToDeduct);
    OnChangeGems.Invoke(Gems);
    return true;
}

void FlipGameData::UpdateLastActivityTime() {
    if (!isDailyUpdateNeeded) return;
    StampNow();
    isDailyUpdateNeeded = false;
    Save();
}

void FlipGameData::IsDailyUpdateNeeded(bool isNeeded) {
    isDailyUpdateNeeded = isNeeded;
    Save();
}

void FlipGameData::SetSoundIsOn(bool on) {
    _soundIsOn = on;
    OnSoundStateChanged.Invoke();
}

void FlipGameData::SetCurrentBottle(EBottleType bottle) {
    _currentBottle = bottle;
    OnCurrentBottleChanged.Invoke();
}

std::string FlipGameData::FormatLocalTime(int64_t localMs, int offsetMinutes) {
    // Integer division rounds towards zero, so negative times are rounded down by hand: -1 ms
    // gives day -1 with 86399999 ms left, which is 1969-12-31T23:59:59.999.
    int64_t days = localMs >= 0 ? localMs / 86400000 : -((-localMs + 86399999) / 86400000);
    int64_t rest = localMs - days * 86400000;
    int y, m, d;
    CivilFromDays(days, y, m, d);
    int h = int(rest / 3600000), mi = int(rest / 60000 % 60), s = int(rest / 1000 % 60), ms = int(rest % 1000);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", y, m, d, h, mi, s);
    std::string out = buf;
    // The fraction is padded to three digits first: 50 ms becomes 050 and then .05, where an
    // unpadded 50 would read as half a second.
    if (ms != 0) {
        // Seven digits of the fraction at most, trailing zeros dropped.
        std::snprintf(buf, sizeof buf, "%03d", ms);
        std::string frac = buf;
        while (!frac.empty() && frac.back() == '0') frac.pop_back();
        out += "." + frac;
    }
    // The sign is written apart from the size, so -90 minutes gives -01:30 with no second minus in
    // the minutes.
    int off = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', off / 60, off % 60);
    return out + buf;
}

bool FlipGameData::ParseLocalTime(const std::string& text, int64_t& localMs, int& offsetMinutes) {
    int y, m, d, h, mi, s, n = 0;
    // %n stores how far the scan got and is not counted in the result, so six means a full match
    // and n marks where a fraction or offset begins.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &m, &d, &h, &mi, &s, &n) != 6) return false;
    if (m < 1 || m > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return false;
    size_t i = size_t(n);
    int64_t fracMs = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        int digits = 0;
        double scale = 100;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // Only milliseconds are kept: .1234567 adds 100, 20 and 3, and the remaining digits
            // are read and dropped.
            if (digits < 3) fracMs += int64_t((text[i] - '0') * scale);
            scale /= 10;
            ++digits;
            ++i;
        }
        if (digits == 0) return false;
    }
    offsetMinutes = 0;
    if (i < text.size()) {
        if (text[i] == 'Z') {
            ++i;
        } else if (text[i] == '+' || text[i] == '-') {
            int oh, om;
            if (std::sscanf(text.c_str() + i + 1, "%2d:%2d", &oh, &om) != 2) return false;
            offsetMinutes = (oh * 60 + om) * (text[i] == '-' ? -1 : 1);
            // Steps over the sign and hh:mm. A shorter form such as +2:00 overshoots the end and
            // fails the length check below.
            i += 6;
        } else {
            return false;
        }
    }
    if (i != text.size()) return false;
    // The offset is not applied: localMs stays wall-clock time, so FormatLocalTime with the same
    // offset writes the same local time back.
    localMs = (DaysFromCivil(y, m, d) * 86400 + h * 3600 + mi * 60 + s) * 1000 + fracMs;
    return true;
}

// Bottle types are written as numbers, so renumbering EBottleType would change the meaning of
// stored records. hasBottlesStates is not written; FromJson derives it from the list itself.
std::string FlipGameData::ToJson() const {
    // nlohmann's ordered_json keeps the members in the order they are added.
    nlohmann::ordered_json j;
    j["LastDailyActivity"] = FormatLocalTime(LastDailyActivity, LastDailyActivityOffsetMinutes);
    j["isDailyUpdateNeeded"] = isDailyUpdateNeeded;
    j["OfflineLevel"] = OfflineLevel;
    j["vibroIsOn"] = vibroIsOn;
    j["Gems"] = Gems;
    j["CurrentLevel"] = CurrentLevel;
    j["GamesPlayed"] = GamesPlayed;
    j["LastMaxReward"] = LastMaxReward;
    j["ConsentDialogShown"] = ConsentDialogShown;
    j["AnalyticsConsent"] = AnalyticsConsent;
    j["AdvertisingConsent"] = AdvertisingConsent;
    nlohmann::ordered_json states = nlohmann::ordered_json::array();
    for (const BottleStateData& s : bottlesStates) {
        nlohmann::ordered_json e;
        e["bottleType"] = int(s.bottleType);
        e["isUnlocked"] = s.isUnlocked;
        e["adsShowed"] = s.adsShowed;
        states.push_back(std::move(e));
    }
    j["bottlesStates"] = std::move(states);
    j["SoundIsOn"] = _soundIsOn;
    j["CurrentBottle"] = int(_currentBottle);
    return j.dump();
}

// On failure it returns null with the reason in error, and the half-filled record is discarded.
// Unusable entries inside the bottle list are only skipped, so one bad bottle does not cost the
// player the whole record.
std::unique_ptr<FlipGameData> FlipGameData::FromJson(const std::string& text, std::string& error) {
    nlohmann::json j;
    if (!JsonRead::Parse(text, j) || !j.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    auto record = std::make_unique<FlipGameData>();
    // Members are matched by name; a missing one keeps its fresh value, a member of the wrong kind fails the read.
    auto readBool = [&](const char* key, bool& out) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_boolean()) return false;
        out = it->get<bool>();
        return true;
    };
    auto readInt = [&](const char* key, int& out) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        return JsonRead::Whole(*it, INT_MIN, INT_MAX, out);
    };
    bool ok = readBool("isDailyUpdateNeeded", record->isDailyUpdateNeeded) &&
              readInt("OfflineLevel", record->OfflineLevel) && readBool("vibroIsOn", record->vibroIsOn) &&
              readInt("Gems", record->Gems) && readInt("CurrentLevel", record->CurrentLevel) &&
              readInt("GamesPlayed", record->GamesPlayed) && readInt("LastMaxReward", record->LastMaxReward) &&
              readBool("ConsentDialogShown", record->ConsentDialogShown) &&
              readBool("AnalyticsConsent", record->AnalyticsConsent) &&
              readBool("AdvertisingConsent", record->AdvertisingConsent);
    if (!ok) {
        error = "a member has the wrong kind of value";
        return nullptr;
    }
    if (auto it = j.find("LastDailyActivity"); it != j.end()) {
        if (!it->is_string() ||
            !ParseLocalTime(it->get<std::string>(), record->LastDailyActivity, record->LastDailyActivityOffsetMinutes)) {
            error = "LastDailyActivity is not a date and time";
            return nullptr;
        }
    }
    if (record->Gems < 0) {
        Log::Warning("[FlipGameData] a negative gem balance was stored; it reads as 0");
        record->Gems = 0;
    }
    record->hasBottlesStates = false;
    record->bottlesStates.clear();
    if (auto it = j.find("bottlesStates"); it != j.end() && !it->is_null()) {
        if (!it->is_array()) {
            error = "bottlesStates is not a list";
            return nullptr;
        }
        record->hasBottlesStates = true;
        for (const auto& e : *it) {
            if (!e.is_object()) continue;
            BottleStateData s;
            auto t = e.find("bottleType");
            int type = 0;
            if (t == e.end() || !JsonRead::Whole(*t, INT_MIN, INT_MAX, type)) continue;
            s.bottleType = EBottleType(type);
            if (auto u = e.find("isUnlocked"); u != e.end() && u->is_boolean()) s.isUnlocked = u->get<bool>();
            // Unsigned values are read as uint64_t, since one above INT64_MAX would turn negative
            // as int64_t and clamp to 0 instead of INT_MAX. Negative counts become 0.
            if (auto a = e.find("adsShowed"); a != e.end() && a->is_number_integer())
                s.adsShowed = a->is_number_unsigned() ? int(std::min<uint64_t>(a->get<uint64_t>(), INT_MAX))
                                                      : int(std::clamp<int64_t>(a->get<int64_t>(), 0, INT_MAX));
            // One entry per type; the first one stays.
            if (record->GetBottleStateData(s.bottleType)) continue;
            // Comes after the duplicate test, so repeated types do not use up the limit.
            if (record->bottlesStates.size() >= MaxBottleStates) {
                Log::Warning("[FlipGameData] more than " + std::to_string(MaxBottleStates) +
                             " bottle entries were stored; the rest are dropped");
                break;
            }
            record->bottlesStates.push_back(s);
        }
    }
    // The two properties go through their setters (nobody listens yet).
    bool sound = true;
    // A missing SoundIsOn leaves the sound on, and a missing CurrentBottle below gives type 0.
    if (!readBool("SoundIsOn", sound)) {
        error = "SoundIsOn is not a boolean";
        return nullptr;
    }
    record->SetSoundIsOn(sound);
    int bottle = 0;
    if (!readInt("CurrentBottle", bottle)) {
        error = "CurrentBottle is not a number";
        return nullptr;
    }
    record->SetCurrentBottle(EBottleType(bottle));
    return record;
}

}  // namespace meadow
