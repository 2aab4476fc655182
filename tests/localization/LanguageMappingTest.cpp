/*
 * Checks the pure mapping steps between a device locale and a text table: ParseLocale turns a
 * locale string into a SystemLanguage, GetLanguageCode turns that into a table code, and
 * GetLanguageDevice does the whole path from the environment. Ids and codes are also mapped both
 * ways. Whatever has no table ends in English at the last step.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "core/LanguageEnums.h"
#include "localization/LocalizationTestSupport.h"

namespace meadow {
namespace {

using testing_l10n::ScopedEnv;
using Id = LanguageEnums::LanguageId;

TEST(LanguageMapping, DeviceLocalesMapToTableCodes) {
    struct Case {
        const char* locale;
        const char* code;
    };
    // Both "_" and "-" separate the parts, and the encoding or "@" modifier has no effect on the
    // result: "de_AT.UTF-8" and "fr_CA" are judged by "de" and "fr".
    const Case cases[] = {
        {"en_US.UTF-8", "en"}, {"fr_FR.UTF-8", "fr"}, {"fr_CA", "fr"},          {"de_AT.UTF-8", "de"},
        {"ru_RU.UTF-8", "ru"}, {"ja_JP.UTF-8", "ja"}, {"ko_KR.eucKR", "ko"},     {"zh_CN.UTF-8", "zh-CHS"},
        {"zh_TW.UTF-8", "zh-CHS"}, {"zh_HK", "zh-CHS"}, {"zh-Hant-TW", "zh-CHS"}, {"zh", "zh-CHS"},
        {"pt_BR.UTF-8", "en"}, {"pt_PT", "en"},        {"es_ES.UTF-8", "en"},    {"ar_EG.UTF-8", "en"},
        {"C", "en"},           {"POSIX", "en"},        {"C.UTF-8", "en"},        {"", "en"},
        {"sr_RS@latin", "en"}, {"EN_gb", "en"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageEnums::GetLanguageCode(Localization::ParseLocale(c.locale)), c.code) << c.locale;
}

// The script follows from the region (TW, SG) or from the Hant tag, and a bare "zh" stays
// undecided. All three values share the code zh-CHS, so the table test above cannot tell them
// apart.
TEST(LanguageMapping, ChineseScriptsAreTold) {
    EXPECT_EQ(Localization::ParseLocale("zh_TW.UTF-8"), SystemLanguage::ChineseTraditional);
    EXPECT_EQ(Localization::ParseLocale("zh_Hant"), SystemLanguage::ChineseTraditional);
    EXPECT_EQ(Localization::ParseLocale("zh_CN.GB18030"), SystemLanguage::ChineseSimplified);
    EXPECT_EQ(Localization::ParseLocale("zh_SG"), SystemLanguage::ChineseSimplified);
    EXPECT_EQ(Localization::ParseLocale("zh"), SystemLanguage::Chinese);
    EXPECT_STREQ(Localization::SystemLanguageName(SystemLanguage::ChineseTraditional), "ChineseTraditional");
}

TEST(LanguageMapping, DeviceLanguageReadsLcAllThenLcMessagesThenLang) {
    // The raw setenv calls below are undone as well, because these objects restore the values they
    // found here. From now on a variable of higher rank is added while the lower ones stay set.
    ScopedEnv all("LC_ALL", std::nullopt), messages("LC_MESSAGES", std::nullopt), lang("LANG", std::nullopt);
    EXPECT_EQ(LanguageEnums::GetLanguageDevice(), "en");  // nothing set

    ::setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(LanguageEnums::GetLanguageDevice(), "de");
    ::setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
    EXPECT_EQ(LanguageEnums::GetLanguageDevice(), "ja");
    ::setenv("LC_ALL", "pt_BR.UTF-8", 1);
    // Portuguese maps to English, yet LC_ALL still decides: the search does not go on to the
    // Japanese LC_MESSAGES.
    EXPECT_EQ(LanguageEnums::GetLanguageDevice(), "en");
    ::setenv("LC_ALL", "", 1);  // an empty value does not count
    EXPECT_EQ(LanguageEnums::GetLanguageDevice(), "ja");
}

TEST(LanguageMapping, IdsAndCodesRoundTrip) {
    const std::pair<Id, const char*> table[] = {
        {Id::Chinese, "zh-CHS"}, {Id::English, "en"}, {Id::French, "fr"}, {Id::German, "de"},
        {Id::Russian, "ru"},     {Id::Japanese, "ja"}, {Id::Korean, "ko"},
    };
    int value = 0;
    for (auto [id, code] : table) {
        // The numeric values are fixed too, from 0 for Chinese to 6 for Korean, so reordering the
        // enum fails here.
        EXPECT_EQ(static_cast<int>(id), value++);
        EXPECT_EQ(LanguageEnums::GetLanguageKey(id), code);
        EXPECT_EQ(LanguageEnums::GetLanguageId(code), id);
    }
    EXPECT_EQ(LanguageEnums::GetLanguageId("pt"), Id::English);
    // The code must match in full; a shared "zh" prefix is not enough to give Chinese.
    EXPECT_EQ(LanguageEnums::GetLanguageId("zh-CHT"), Id::English);
    EXPECT_EQ(LanguageEnums::GetLanguageId(""), Id::English);
    // 42 lies outside the ids 0 to 6 and gives the English key.
    EXPECT_EQ(LanguageEnums::GetLanguageKey(static_cast<Id>(42)), "en");
}

}  // namespace
}  // namespace meadow
