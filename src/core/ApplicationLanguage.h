#pragma once
// ApplicationLanguage: the manager of the game's texts. It keeps one static
// field per text the game shows, named after its key, and fills them from the
// localization table at start and on every language change, so panels read
// ApplicationLanguage::Text_label_settings instead of looking keys up. It also
// carries the player's saved language choice ("PlayerLanguage").
#include <string>
#include <utility>
#include <vector>

#include "core/LanguageEnums.h"
#include "platform/device/Localization.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class ApplicationLanguage : public Singleton<ApplicationLanguage> {
public:
    // The facility defaults to the shared one (tests pass their own).
    explicit ApplicationLanguage(Localization* facility = nullptr);

    // Changes the language, saves the choice and tells the scene to refresh. A
    // code whose table does not load changes nothing (texts and saved choice stay).
    static bool ChangeLanguage(LanguageEnums::LanguageId id);
    static bool ChangeLanguage(const std::string& languageCode);
    // The code of the language in use ("fr"); the saved choice when no manager lives.
    static std::string CurrentLanguage();
    // The current table's text of a key; false when no manager lives or the key is missing.
    static bool TryGetText(const std::string& key, std::string& text);
    // The facility's available languages (codes, in list order).
    static int GetSizeLanguage();
    static std::vector<std::string> GetSupportLanguage();

    // Copies every text field from the current table (run on each change notification).
    void LoadLanguage();

    // The saved choice (PlayerData::DefaultLanguage, key "PlayerLanguage"); its
    // default is the device language, and a code the game does not have reads as "en".
    // Saving sets the working copy and writes it through PlayerData.
    static std::string ReadPlayerLanguage();
    static void SavePlayerLanguage(const std::string& languageCode);

    // Every field with the key it reads, in table order (one field reads another key).
    static const std::vector<std::pair<std::string*, const char*>>& Fields();
    // The keys the game reads, for the data check.
    static std::vector<std::string> FieldKeys();
    // The data check of the text tables with the game's keys (one line per problem).
    static std::vector<std::string> CheckData(const std::string& dataRoot);

    Localization* share_instance = nullptr;

    // The texts, one per key (Text_des_notEnoughLevel reads "Text_notEnoughLevel").
    static inline std::string Text_description_no_more_ads;
    static inline std::string Text_description_no_more_park;
    static inline std::string Text_description_wheel_lucky_times;
    static inline std::string Text_des_notEnoughDiamond;
    static inline std::string Text_des_notEnoughLevel;
    static inline std::string Text_label_offline_earning;
    static inline std::string Text_description_you_earned;
    static inline std::string Text_label_get_double_reward;
    static inline std::string Text_label_watch_ads;
    static inline std::string Text_description_add_seconds;
    static inline std::string Text_label_free;
    static inline std::string Text_label_speed_up;
    static inline std::string Text_description_speed_in;
    static inline std::string Text_description_earning_each_sec;
    static inline std::string Text_label_chara_unlock;
    static inline std::string Text_label_chara_bestScoreInBtn;
    static inline std::string Text_label_chara_endless;
    static inline std::string Text_label_unlockFlipMode;
    static inline std::string Text_label_ChallengeLv;
    static inline std::string Text_label_FlipModeName;
    static inline std::string Text_label_Challenge;
    static inline std::string Text_label_Mode1;
    static inline std::string Text_label_diamond_shop;
    static inline std::string Text_label_earning;
    static inline std::string Text_label_speed;
    static inline std::string Text_label_unlocked;
    static inline std::string Text_label_upgradeDes;
    static inline std::string Text_label_super_merge;
    static inline std::string Text_label_handsome_des;
    static inline std::string Text_label_freeEgg;
    static inline std::string Text_label_freeEggDescription;
    static inline std::string Text_des_boxapple;
    static inline std::string Text_des_boxeggplant;
    static inline std::string Text_des_flowers1;
    static inline std::string Text_des_flowers2;
    static inline std::string Text_des_sunflower;
    static inline std::string Text_label_discountCoins;
    static inline std::string Text_label_earningCoins;
    static inline std::string Text_description_welcome_racer;
    static inline std::string Text_description_racing;
    static inline std::string Text_description_go_go;
    static inline std::string Text_description_mission_own_item;
    static inline std::string Text_description_mission_merge;
    static inline std::string Text_description_mission_get_bonus;
    static inline std::string Text_label_yours;
    static inline std::string Text_label_relifeDes;
    static inline std::string Text_label_continueRelife;
    static inline std::string Text_label_chara_curScore;
    static inline std::string Text_label_chara_bestScore;
    static inline std::string Text_des_congratuations;
    static inline std::string Text_des_opps;
    static inline std::string Text_label_back;
    static inline std::string Text_label_reward3;
    static inline std::string Text_label_InfinitMode;
    static inline std::string Text_label_wait;
    static inline std::string Text_label_continue;
    static inline std::string Text_BarrageContent_Stage_1;
    static inline std::string Text_BarrageContent_Stage_2;
    static inline std::string Text_BarrageContent_Stage_3;
    static inline std::string Text_BarrageContent_Main_1;
    static inline std::string Text_BarrageContent_Main_2;
    static inline std::string Text_label_titleAddEndlessCount;
    static inline std::string Text_label_dailyFreeDes;
    static inline std::string Text_label_addTimes;
    static inline std::string Text_label_flipComplete;
    static inline std::string Text_label_flipFailed;
    static inline std::string Text_label_shop;
    static inline std::string Text_label_item;
    static inline std::string Text_label_other;
    static inline std::string Text_description_earning_shop;
    static inline std::string Text_description_discount_shop;
    static inline std::string Text_label_owned;
    static inline std::string Text_label_wheel_lucky;
    static inline std::string Text_label_tap_to_close;
    static inline std::string Text_label_bonus_reward;
    static inline std::string Text_label_currency_exchange;
    static inline std::string Text_label_exchange;
    static inline std::string Text_label_max;
    static inline std::string Text_label_min;
    static inline std::string Text_label_settings;
    static inline std::string Text_label_music;
    static inline std::string Text_label_sound;
    static inline std::string Text_label_language;
    static inline std::string Text_label_jumpStartTitle;
    static inline std::string Text_label_jumpStartDes;
    static inline std::string Text_label_start;
    static inline std::string Text_label_randomReward;
    static inline std::string Text_label_missions;

protected:
    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;

private:
    Localization::Token _listenerToken = 0;
};

}  // namespace meadow
