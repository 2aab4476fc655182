/*
 * Supplies display text: a localized string or a plain fallback, and a small formatter that fills
 * in numbered placeholders.
 */
#include "jump/JumpText.h"

#include "core/ApplicationLanguage.h"

namespace meadow {

std::string JumpText::Get(const std::string& key, const std::string& fallback) {
    std::string text;
    // An entry that exists but is empty counts as missing, so the fallback is shown instead of a
    // blank label.
    if (ApplicationLanguage::TryGetText(key, text) && !text.empty()) return text;
    return fallback;
}

std::string JumpText::Or(const std::string& text, const std::string& fallback) { return text.empty() ? fallback : text; }

std::string JumpText::Format(const std::string& format, const std::string& a0, const std::string& a1) {
    std::string out;
    out.reserve(format.size() + a0.size() + a1.size());
    for (size_t i = 0; i < format.size();) {
        if (format[i] == '{' && i + 2 < format.size() && (format[i + 1] == '0' || format[i + 1] == '1')) {
            size_t close = format.find('}', i);
            // The closing brace must lie within 5 characters: "{0:G}" has it at 4. What follows
            // the digit is ignored, and an unmatched brace is copied as it stands.
            if (close != std::string::npos && close - i <= 5) {
                out += format[i + 1] == '0' ? a0 : a1;
                i = close + 1;
                continue;
            }
        }
        out += format[i++];
    }
    return out;
}

std::string JumpText::Format(const std::string& format, long long a0) { return Format(format, std::to_string(a0)); }

}  // namespace meadow
