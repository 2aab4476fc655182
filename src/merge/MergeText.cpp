/*
 * Formats big numbers and fills the slots of localized texts. Amount and Coins ask the living
 * ApplicationManager on each call and use a local NumberText only while there is none.
 */
#include "merge/MergeText.h"

#include "core/ApplicationManager.h"
#include "core/NumberText.h"

namespace meadow {
namespace {

NumberText& Fallback() {
    static NumberText text;
    return text;
}

// Matches up to the closing brace, so "{0:G} eggs" with "5" becomes "5 eggs". The search resumes
// behind the inserted text, so a value containing "{0}" cannot loop forever.
void ReplaceSlot(std::string& s, char slot, const std::string& with) {
    std::string open = std::string("{") + slot;
    for (size_t at = s.find(open); at != std::string::npos; at = s.find(open, at + with.size())) {
        size_t close = s.find('}', at);
        if (close == std::string::npos) return;
        s.replace(at, close - at + 1, with);
    }
}

}  // namespace

std::string MergeText::Amount(double value, int unit, bool needFloat) {
    if (ApplicationManager* app = ApplicationManager::Instance()) return app->AppendFromUnit(value, unit, needFloat);
    return Fallback().AppendFromUnit(value, unit, needFloat);
}

std::string MergeText::Coins(double value, int unit) {
    if (ApplicationManager* app = ApplicationManager::Instance()) return app->GetPlayerCoinsText(value, unit);
    return Fallback().GetPlayerCoinsText(value, unit);
}

std::string MergeText::Format(const std::string& format, const std::string& a, const std::string& b) {
    std::string s = format;
    ReplaceSlot(s, '0', a);
    ReplaceSlot(s, '1', b);
    return s;
}

}  // namespace meadow
