#pragma once
// FlipGameData: the bottle-flip mode's own record (gems, counters, switches,
// consent flags, the chosen bottle and one state entry per bottle type),
// stored as one JSON text under "FlipGameData_save_v001" in the preference
// store and loaded on first use. A text that cannot be read is kept under the
// backup key before a fresh record replaces it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FlipJump/FlipEvent.h"

namespace meadow {

enum class EBottleType : int32_t {
    BottleDefault = 0,
    Bottle1 = 1,
    Bottle30 = 30,  // Bottle1 ... Bottle30 are 1 ... 30
    BottlePremium1 = 122,
    BottlePremium2 = 223,
    BottlePremium3 = 324,
};

enum class EBottleGroupType : int32_t { Unknown = 0, ForCurrency = 1, ForAds = 2, Premium = 3 };

struct BottleStateData {
    EBottleType bottleType = EBottleType::BottleDefault;
    bool isUnlocked = false;
    int adsShowed = 0;
};

class FlipGameData {
public:
    static constexpr const char* version = "001";
    // "FlipGameData_save_v001".
    static const std::string& blockName();
    // Where a damaged stored text is kept before it is replaced.
    static const std::string& backupKey();
    // Stored entries beyond this many are dropped when a record is read.
    static constexpr size_t MaxBottleStates = 64;

    // Every bottle type in ascending numeric order (34 values).
    static const std::vector<EBottleType>& AllBottleTypes();

    // The shared record, loaded (or created) on first use.
    static FlipGameData& Instance();
    // Forgets the shared record, so the next Instance() reads the store again (a new start, tests).
    static void DropInstance();
    static std::unique_ptr<FlipGameData> LoadOrCreate();
    // Replaces the shared record by a fresh, saved one.
    static void Reset();

    FlipGameData();

    void Save() const;
    void Init();
    void InitBottlesStates();
    void CheckBottlesStates();
    BottleStateData* GetBottleStateData(EBottleType bottleType);
    bool IsBottleUnlocked(EBottleType bottleType) const;
    void SetIsUnlockedBottle(EBottleType bottleType, bool isUnlocked);
    void AllUnlockedBottle(bool isUnlocked);
    int IncreaseShowedAdsBottle(EBottleType bottleType);
    bool IsCurrentBottlePremium() const;
    // Gems: amounts of 0 or less change nothing; adding saturates at the int maximum.
    void AddGems(int amountToAdd);
    bool DeductGems(int amountToDeduct);
    void UpdateLastActivityTime();
    void IsDailyUpdateNeeded(bool isNeeded);

    bool SoundIsOn() const { return _soundIsOn; }
    void SetSoundIsOn(bool on);
    EBottleType CurrentBottle() const { return _currentBottle; }
    void SetCurrentBottle(EBottleType bottle);

    // The stored form, and reading it back (null when the text is not a record).
    std::string ToJson() const;
    static std::unique_ptr<FlipGameData> FromJson(const std::string& text, std::string& error);

    // Local wall time, milliseconds since 1970-01-01 of the local calendar, and its UTC offset.
    int64_t LastDailyActivity = 0;
    int LastDailyActivityOffsetMinutes = 0;
    bool isDailyUpdateNeeded = true;
    int OfflineLevel = 1;
    bool vibroIsOn = true;
    int Gems = 0;
    int CurrentLevel = 0;
    int GamesPlayed = 0;
    int LastMaxReward = 0;
    bool ConsentDialogShown = false;
    bool AnalyticsConsent = false;
    bool AdvertisingConsent = false;
    // Absent in a stored record that has no "bottlesStates".
    bool hasBottlesStates = true;
    std::vector<BottleStateData> bottlesStates;

    FlipEvent<> OnSoundStateChanged;
    FlipEvent<> OnCurrentBottleChanged;
    FlipEvent<int> OnAddGems;
    FlipEvent<int> OnDeductGems;
    FlipEvent<int> OnChangeGems;

    // ISO 8601 local time with the fraction (when not zero) and the offset: 2026-01-01T12:00:00.5+07:00.
    static std::string FormatLocalTime(int64_t localMs, int offsetMinutes);
    static bool ParseLocalTime(const std::string& text, int64_t& localMs, int& offsetMinutes);

private:
    void StampNow();
    bool _soundIsOn = true;
    EBottleType _currentBottle = EBottleType::BottleDefault;
};

}  // namespace meadow
