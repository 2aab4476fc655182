#pragma once
// LanguageEnums: the seven languages the game is written in, their table codes
// (the saved "PlayerLanguage" value is one of them) and the device language
// mapped onto them. The numbers are saved and shown, so they stay as they are.
#include "platform/device/Localization.h"

#include <array>
#include <string>
#include <string_view>

namespace meadow {

class LanguageEnums {
public:
    enum class LanguageId {
        Chinese = 0,
        English = 1,
        French = 2,
        German = 3,
        Russian = 4,
        Japanese = 5,
        Korean = 6,
        Count = 7,
    };

    // Table code of each id, in id order.
    static constexpr auto LanguageKeys =
        std::to_array<std::string_view>({"zh-CHS", "en", "fr", "de", "ru", "ja", "ko"});
    static_assert(LanguageKeys.size() == static_cast<std::size_t>(LanguageId::Count));
    static constexpr auto LanguageNames =
        std::to_array<std::string_view>({"中文", "English", "Français", "Deutsch", "Русский", "日本語", "한국어"});
    static_assert(LanguageNames.size() == LanguageKeys.size());

    // The code of an id; "en" (and an error line) for a value outside the table.
    static std::string GetLanguageKey(LanguageId id);
    // The id of a code; English when the code is not one of the seven.
    static LanguageId GetLanguageId(std::string_view languageCode);
    static bool IsKnownCode(std::string_view languageCode);
    // The language's name in itself ("Français", "日本語"), as the language panel shows it.
    static std::string_view GetLanguageName(LanguageId id);

    // The code for the device's system language (the default of the saved choice):
    // the seven languages map to themselves, simplified and traditional Chinese
    // to "zh-CHS", anything else to "en".
    static std::string GetLanguageDevice();
    static std::string GetLanguageCode(SystemLanguage language);
};

}  // namespace meadow
