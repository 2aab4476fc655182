#pragma once
// JumpText: the challenge's texts: the localized ones by key (with a plain
// English fallback when no text tables are loaded) and the "{0:G}" formats.
#include <string>

namespace meadow {

struct JumpText {
    // The text of `key` in the current language, or `fallback`.
    static std::string Get(const std::string& key, const std::string& fallback);
    // A loaded field of the language manager, or `fallback` when it is empty.
    static std::string Or(const std::string& text, const std::string& fallback);
    // Replaces "{0}" / "{0:G}" (and "{1}"...) with the arguments.
    static std::string Format(const std::string& format, const std::string& a0, const std::string& a1 = {});
    static std::string Format(const std::string& format, long long a0);
};

}  // namespace meadow
