/*
 * Connects the localization facility to the game's static text fields and to the player's saved
 * language. At awake it registers a listener, picks a start language and loads it; from then on a
 * language change in the facility runs LoadLanguage, which copies the texts into the fields listed
 * by Fields(). A change requested by the player goes through ChangeLanguage, which loads first,
 * then saves, then posts the refresh event. PlayerData::DefaultLanguage is the shared working copy
 * of the language code: it is read at start, updated after a load and used as the answer when the
 * facility has no language.
 */
#include "core/ApplicationLanguage.h"

#include "core/ActionEventDispatcher.h"
#include "core/PlayerData.h"
#include "platform/engine/Log.h"
#include "platform/ui/FontLibrary.h"

namespace meadow {
namespace {

// Used only for reading, when the working copy is empty. Saving goes through
// PlayerData::SaveDefaultLanguage, which is not given this key.
const char* kPlayerLanguage = "PlayerLanguage";

}  // namespace

// A null facility is allowed here: OnSingletonAwake replaces it with the shared one. A facility
// that is passed in is kept as a plain pointer and must outlive this object, because
// OnSingletonDestroy still calls it.
ApplicationLanguage::ApplicationLanguage(Localization* facility) : share_instance(facility) {}

// The order matters: the list of languages is loaded before the saved code is checked against it,
// and the listener is added before the first ChangeLanguage, so that this first load already fills
// the text fields.
void ApplicationLanguage::OnSingletonAwake() {
    if (!share_instance) share_instance = &Localization::Shared();
    Localization& facility = *share_instance;
    facility.LoadAvailableLanguages();
    // The callback captures this, so the token has to be kept and the listener removed before the
    // object goes away.
    _listenerToken = facility.AddListener([this] { LoadLanguage(); });

    // Start in the saved language; one the list does not offer, or whose table
    // does not load, falls back to English so that the texts are never all empty.
    std::string code = ReadPlayerLanguage();
    // An empty list counts as "not known" rather than "nothing offered", so the saved code is
    // still tried. With the list en, ja a saved fr becomes en here; with an empty list fr goes on
    // to ChangeLanguage, and only a failed load there leads to English.
    if (!facility.AvailableLanguages().empty() && !facility.IsAvailable(code)) {
        Log::Warning("[ApplicationLanguage] " + code + " is not an available language, using en");
        code = "en";
    }
    // The second test avoids loading English again when English is what has just failed. If that
    // fallback fails too, the current language may be empty, and the check below then leaves the
    // working copy as it was.
    if (!facility.ChangeLanguage(code) && code != "en") facility.ChangeLanguage("en");
    // The working copy holds the language in use (not saved: the choice is the player's).
    if (!facility.CurrentLanguage().empty()) PlayerData::DefaultLanguage = facility.CurrentLanguage();
}

// The pointer is still null if the object was built without a facility and never awoke; there is
// no listener to remove in that case.
void ApplicationLanguage::OnSingletonDestroy() {
    if (share_instance) share_instance->RemoveListener(_listenerToken);
}

// Turns the id into its language code and takes the same path as the string overload, so loading,
// saving and the refresh event behave alike for both.
bool ApplicationLanguage::ChangeLanguage(LanguageEnums::LanguageId id) {
    return ChangeLanguage(LanguageEnums::GetLanguageKey(id));
}

// Returns true only when the language was loaded; saving and the event follow that success. On
// false nothing is saved and no panel is told to redraw.
bool ApplicationLanguage::ChangeLanguage(const std::string& languageCode) {
    ApplicationLanguage* self = Instance();
    if (!self || !self->share_instance) {
        Log::Error("[ApplicationLanguage] No language manager; " + languageCode + " not applied");
        return false;
    }
    if (!self->share_instance->ChangeLanguage(languageCode)) return false;
    // Saved before the event is posted, so a listener that reads PlayerData::DefaultLanguage while
    // redrawing already finds the new code.
    SavePlayerLanguage(languageCode);
    // The fields are filled by now: every panel listening redraws in the new language.
    ActionManagerExtension::PostActionEvent(self, ActionEnums::ActionID::RefreshLanguage);
    return true;
}

// Prefers the language the facility really has loaded. Before the singleton exists, or while
// nothing is loaded, it answers with the working copy, which can itself be empty.
std::string ApplicationLanguage::CurrentLanguage() {
    ApplicationLanguage* self = Instance();
    if (self && self->share_instance && !self->share_instance->CurrentLanguage().empty())
        return self->share_instance->CurrentLanguage();
    return PlayerData::DefaultLanguage;
}

// On false, text is left untouched, so a caller can put a default in it beforehand. False means
// either that there is no facility or that the key is absent.
bool ApplicationLanguage::TryGetText(const std::string& key, std::string& text) {
    ApplicationLanguage* self = Instance();
    if (!self || !self->share_instance || !self->share_instance->Has(key)) return false;
    text = self->share_instance->Get(key);
    return true;
}

// Gives 0 when there is no instance. Each call copies the whole list to count it, so keep the
// result when looping.
int ApplicationLanguage::GetSizeLanguage() { return static_cast<int>(GetSupportLanguage().size()); }

// Returns a copy that the caller may change freely; it is empty when there is no instance or no
// facility.
std::vector<std::string> ApplicationLanguage::GetSupportLanguage() {
    ApplicationLanguage* self = Instance();
    if (!self || !self->share_instance) return {};
    return self->share_instance->AvailableLanguages();
}

// Runs as the facility's listener, so the facility already holds the new language when the font
// preference and the fields are set from it.
void ApplicationLanguage::LoadLanguage() {
    if (!share_instance) return;
    // Chinese, Japanese and Korean labels take their own forms of the shared characters.
    FontLibrary::Instance().PreferLanguage(share_instance->CurrentLanguage());
    // Overwrites every listed field without asking Has first, so whatever Get returns for a
    // missing key ends up in the field. Code that copied a field's text earlier keeps the old
    // language until it reads the field again.
    for (const auto& [field, key] : Fields()) *field = share_instance->Get(key);
}

// Tries the working copy, then the saved entry with the device's language as its default. The
// result is a code LanguageEnums knows, or en; whether the facility offers it is checked by
// OnSingletonAwake.
std::string ApplicationLanguage::ReadPlayerLanguage() {
    // PlayerData::Load fills the working copy before the first scene; without it
    // (tools, tests) the saved entry is read through PlayerData.
    std::string code = PlayerData::DefaultLanguage;
    if (code.empty()) code = PlayerData::Read<std::string>(kPlayerLanguage, LanguageEnums::GetLanguageDevice());
    if (!LanguageEnums::IsKnownCode(code)) {
        Log::Warning("[ApplicationLanguage] Saved language \"" + code + "\" is unknown, using en");
        return "en";
    }
    return code;
}

// SaveDefaultLanguage takes no argument, so the working copy must hold the new code before the
// call.
void ApplicationLanguage::SavePlayerLanguage(const std::string& languageCode) {
    PlayerData::DefaultLanguage = languageCode;
    PlayerData::SaveDefaultLanguage();
}

// The one table that ties each text field to its key. A new label needs a row here, or
// LoadLanguage will not fill it and CheckData will not ask for its key. The string decides the
// lookup, not the member's name: Text_des_notEnoughLevel is filled from Text_notEnoughLevel.
const std::vector<std::pair<std::string*, const char*>>& ApplicationLanguage::Fields() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. It stores the addresses of static members, which is why the fields can be
    // filled through it without an object.
    static const std::vector<std::pair<std::string*, const char*>> fields = {
        {&ApplicationLanguage::Text_description_no_more_ads, "Text_description_no_more_ads"},
        {&ApplicationLanguage::Text_description_no_more_park, "Text_description_no_more_park"},
        {&ApplicationLanguage::Text_description_wheel_lucky_times, "Text_description_wheel_lucky_times"},
        {&ApplicationLanguage::Text_des_notEnoughDiamond, "Text_des_notEnoughDiamond"},
        {&ApplicationLanguage::Text_des_notEnoughLevel, "Text_notEnoughLevel"},
        {&ApplicationLanguage::Text_label_offline_earning, "Text_label_offline_earning"},
        {&ApplicationLanguage::Text_description_you_earned, "Text_description_you_earned"},
        {&ApplicationLanguage::Text_label_get_double_reward, "Text_label_get_double_reward"},
        {&ApplicationLanguage::Text_label_watch_ads, "Text_label_watch_ads"},
        {&ApplicationLanguage::Text_description_add_seconds, "Text_description_add_seconds"},
        {&ApplicationLanguage::Text_label_free, "Text_label_free"},
        {&ApplicationLanguage::Text_label_speed_up, "Text_label_speed_up"},
        {&ApplicationLanguage::Text_description_speed_in, "Text_description_speed_in"},
        {&ApplicationLanguage::Text_description_earning_each_sec, "Text_description_earning_each_sec"},
        {&ApplicationLanguage::Text_label_chara_unlock, "Text_label_chara_unlock"},
        {&ApplicationLanguage::Text_label_chara_bestScoreInBtn, "Text_label_chara_bestScoreInBtn"},
        {&ApplicationLanguage::Text_label_chara_endless, "Text_label_chara_endless"},
        {&ApplicationLanguage::Text_label_unlockFlipMode, "Text_label_unlockFlipMode"},
        {&ApplicationLanguage::Text_label_ChallengeLv, "Text_label_ChallengeLv"},
        {&ApplicationLanguage::Text_label_FlipModeName, "Text_label_FlipModeName"},
        {&ApplicationLanguage::Text_label_Challenge, "Text_label_Challenge"},
        {&ApplicationLanguage::Text_label_Mode1, "Text_label_Mode1"},
        {&ApplicationLanguage::Text_label_diamond_shop, "Text_label_diamond_shop"},
        {&ApplicationLanguage::Text_label_earning, "Text_label_earning"},
        {&ApplicationLanguage::Text_label_speed, "Text_label_speed"},
        {&ApplicationLanguage::Text_label_unlocked, "Text_label_unlocked"},
        {&ApplicationLanguage::Text_label_upgradeDes, "Text_label_upgradeDes"},
        {&ApplicationLanguage::Text_label_super_merge, "Text_label_super_merge"},
        {&ApplicationLanguage::Text_label_handsome_des, "Text_label_handsome_des"},
        {&ApplicationLanguage::Text_label_freeEgg, "Text_label_freeEgg"},
        {&ApplicationLanguage::Text_label_freeEggDescription, "Text_label_freeEggDescription"},
        {&ApplicationLanguage::Text_des_boxapple, "Text_des_boxapple"},
        {&ApplicationLanguage::Text_des_boxeggplant, "Text_des_boxeggplant"},
        {&ApplicationLanguage::Text_des_flowers1, "Text_des_flowers1"},
        {&ApplicationLanguage::Text_des_flowers2, "Text_des_flowers2"},
        {&ApplicationLanguage::Text_des_sunflower, "Text_des_sunflower"},
        {&ApplicationLanguage::Text_label_discountCoins, "Text_label_discountCoins"},
        {&ApplicationLanguage::Text_label_earningCoins, "Text_label_earningCoins"},
        {&ApplicationLanguage::Text_description_welcome_racer, "Text_description_welcome_racer"},
        {&ApplicationLanguage::Text_description_racing, "Text_description_racing"},
        {&ApplicationLanguage::Text_description_go_go, "Text_description_go_go"},
        {&ApplicationLanguage::Text_description_mission_own_item, "Text_description_mission_own_item"},
        {&ApplicationLanguage::Text_description_mission_merge, "Text_description_mission_merge"},
        {&ApplicationLanguage::Text_description_mission_get_bonus, "Text_description_mission_get_bonus"},
        {&ApplicationLanguage::Text_label_yours, "Text_label_yours"},
        {&ApplicationLanguage::Text_label_relifeDes, "Text_label_relifeDes"},
        {&ApplicationLanguage::Text_label_continueRelife, "Text_label_continueRelife"},
        {&ApplicationLanguage::Text_label_chara_curScore, "Text_label_chara_curScore"},
        {&ApplicationLanguage::Text_label_chara_bestScore, "Text_label_chara_bestScore"},
        {&ApplicationLanguage::Text_des_congratuations, "Text_des_congratuations"},
        {&ApplicationLanguage::Text_des_opps, "Text_des_opps"},
        {&ApplicationLanguage::Text_label_back, "Text_label_back"},
        {&ApplicationLanguage::Text_label_reward3, "Text_label_reward3"},
        {&ApplicationLanguage::Text_label_InfinitMode, "Text_label_InfinitMode"},
        {&ApplicationLanguage::Text_label_wait, "Text_label_wait"},
        {&ApplicationLanguage::Text_label_continue, "Text_label_continue"},
        {&ApplicationLanguage::Text_BarrageContent_Stage_1, "Text_BarrageContent_Stage_1"},
        {&ApplicationLanguage::Text_BarrageContent_Stage_2, "Text_BarrageContent_Stage_2"},
        {&ApplicationLanguage::Text_BarrageContent_Stage_3, "Text_BarrageContent_Stage_3"},
        {&ApplicationLanguage::Text_BarrageContent_Main_1, "Text_BarrageContent_Main_1"},
        {&ApplicationLanguage::Text_BarrageContent_Main_2, "Text_BarrageContent_Main_2"},
        {&ApplicationLanguage::Text_label_titleAddEndlessCount, "Text_label_titleAddEndlessCount"},
        {&ApplicationLanguage::Text_label_dailyFreeDes, "Text_label_dailyFreeDes"},
        {&ApplicationLanguage::Text_label_addTimes, "Text_label_addTimes"},
        {&ApplicationLanguage::Text_label_flipComplete, "Text_label_flipComplete"},
        {&ApplicationLanguage::Text_label_flipFailed, "Text_label_flipFailed"},
        {&ApplicationLanguage::Text_label_shop, "Text_label_shop"},
        {&ApplicationLanguage::Text_label_item, "Text_label_item"},
        {&ApplicationLanguage::Text_label_other, "Text_label_other"},
        {&ApplicationLanguage::Text_description_earning_shop, "Text_description_earning_shop"},
        {&ApplicationLanguage::Text_description_discount_shop, "Text_description_discount_shop"},
        {&ApplicationLanguage::Text_label_owned, "Text_label_owned"},
        {&ApplicationLanguage::Text_label_wheel_lucky, "Text_label_wheel_lucky"},
        {&ApplicationLanguage::Text_label_tap_to_close, "Text_label_tap_to_close"},
        {&ApplicationLanguage::Text_label_bonus_reward, "Text_label_bonus_reward"},
        {&ApplicationLanguage::Text_label_currency_exchange, "Text_label_currency_exchange"},
        {&ApplicationLanguage::Text_label_exchange, "Text_label_exchange"},
        {&ApplicationLanguage::Text_label_max, "Text_label_max"},
        {&ApplicationLanguage::Text_label_min, "Text_label_min"},
        {&ApplicationLanguage::Text_label_settings, "Text_label_settings"},
        {&ApplicationLanguage::Text_label_music, "Text_label_music"},
        {&ApplicationLanguage::Text_label_sound, "Text_label_sound"},
        {&ApplicationLanguage::Text_label_language, "Text_label_language"},
        {&ApplicationLanguage::Text_label_jumpStartTitle, "Text_label_jumpStartTitle"},
        {&ApplicationLanguage::Text_label_jumpStartDes, "Text_label_jumpStartDes"},
        {&ApplicationLanguage::Text_label_start, "Text_label_start"},
        {&ApplicationLanguage::Text_label_randomReward, "Text_label_randomReward"},
        {&ApplicationLanguage::Text_label_missions, "Text_label_missions"},
    };
    return fields;
}

// Copies the keys in table order, leaving out the field pointers.
std::vector<std::string> ApplicationLanguage::FieldKeys() {
    std::vector<std::string> keys;
    for (const auto& field : Fields()) keys.emplace_back(field.second);
    return keys;
}

// Needs neither the singleton nor a loaded language, so it can run outside the game. Passing the
// keys from Fields() keeps the check in step with what LoadLanguage looks up.
std::vector<std::string> ApplicationLanguage::CheckData(const std::string& dataRoot) {
    return Localization::CheckData(dataRoot, FieldKeys());
}

}  // namespace meadow
