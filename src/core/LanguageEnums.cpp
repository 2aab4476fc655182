/*
 * Converts between language ids, table codes, display names and the device language, falling back
 * to English. An id is used directly as an index into the constant arrays, so their order must
 * follow the enum.
 */
#include "core/LanguageEnums.h"

#include "platform/engine/Log.h"

#include <algorithm>

namespace meadow {

std::string LanguageEnums::GetLanguageKey(LanguageId id) {
    const int index = static_cast<int>(id);
    // Also catches Count, which is an enum value but has no key.
    if (index < 0 || index >= static_cast<int>(LanguageKeys.size())) {
        Log::Error("[Language] No language with id " + std::to_string(index) + ", using en");
        return "en";
    }
    return std::string(LanguageKeys[index]);
}

LanguageEnums::LanguageId LanguageEnums::GetLanguageId(std::string_view languageCode) {
    auto it = std::find(LanguageKeys.begin(), LanguageKeys.end(), languageCode);
    if (it == LanguageKeys.end()) return LanguageId::English;
    // The position is the id: "fr" is found at 2, which is French.
    return static_cast<LanguageId>(it - LanguageKeys.begin());
}

bool LanguageEnums::IsKnownCode(std::string_view languageCode) {
    // Tells an unknown code from a real "en", which GetLanguageId cannot, as both give English.
    return std::find(LanguageKeys.begin(), LanguageKeys.end(), languageCode) != LanguageKeys.end();
}

std::string_view LanguageEnums::GetLanguageName(LanguageId id) {
    const int index = static_cast<int>(id);
    // Index 1 is English; unlike GetLanguageKey, this fallback logs nothing.
    if (index < 0 || index >= static_cast<int>(LanguageNames.size())) return LanguageNames[1];
    return LanguageNames[index];
}

std::string LanguageEnums::GetLanguageDevice() { return GetLanguageCode(Localization::DeviceLanguage()); }

std::string LanguageEnums::GetLanguageCode(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::English: return "en";
        case SystemLanguage::French: return "fr";
        case SystemLanguage::German: return "de";
        case SystemLanguage::Russian: return "ru";
        case SystemLanguage::Japanese: return "ja";
        case SystemLanguage::Korean: return "ko";
        case SystemLanguage::Chinese:
        case SystemLanguage::ChineseSimplified:
        case SystemLanguage::ChineseTraditional: return "zh-CHS";
        default: return "en";
    }
}

}  // namespace meadow
