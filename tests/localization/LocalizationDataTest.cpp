#include <gtest/gtest.h>

#include "core/ApplicationLanguage.h"
#include "localization/LocalizationTestSupport.h"
#include "platform/engine/Log.h"

namespace meadow {
namespace {


// These read the game's real text data.
TEST(LocalizationData, EveryTableHasEveryKeyWithEnglishPlaceholders) {
    const std::vector<std::string> problems = ApplicationLanguage::CheckData(test::DataRoot());
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

TEST(LocalizationData, EveryLanguageLoadsWithEveryTextFilled) {
    Log::SetQuiet(true);
    Localization l10n(test::DataRoot());
    ASSERT_TRUE(l10n.LoadAvailableLanguages());
    ASSERT_EQ(l10n.AvailableLanguages().size(), 7u);
    for (std::string_view code : LanguageEnums::LanguageKeys) {
        ASSERT_TRUE(l10n.IsAvailable(code)) << code;
        ASSERT_TRUE(l10n.ChangeLanguage(std::string(code))) << code;
        for (const auto& [field, key] : ApplicationLanguage::Fields())
            EXPECT_FALSE(l10n.Get(key).empty()) << code << " " << key;
    }
    Log::SetQuiet(false);
}

// A text copied over from English is the usual translation slip; in the tables
// written in other scripts every text must carry some of that script.
TEST(LocalizationData, NonLatinTablesHoldNoEnglishLeftovers) {
    Localization l10n(test::DataRoot());
    for (const char* code : {"zh-CHS", "ru", "ja", "ko"}) {
        ASSERT_TRUE(l10n.ChangeLanguage(code));
        for (const auto& [field, key] : ApplicationLanguage::Fields()) {
            const std::string text = l10n.Get(key);
            const bool hasNonAscii = std::any_of(text.begin(), text.end(), [](char c) { return c & 0x80; });
            EXPECT_TRUE(hasNonAscii) << code << " " << key << ": " << text;
        }
    }
}

}  // namespace
}  // namespace meadow
