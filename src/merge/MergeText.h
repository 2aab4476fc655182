#pragma once
// MergeText: number and text helpers of the merge world - big-number texts
// through the ApplicationManager when it lives (else a table of our own), and
// the "{0}" placeholders of localized formats.
#include <string>

namespace meadow {

class MergeText {
public:
    static std::string Amount(double value, int unit, bool needFloat);
    static std::string Coins(double value, int unit);
    // Replaces "{0}" (or "{0:G}"...) and "{1}" of a localized format.
    static std::string Format(const std::string& format, const std::string& a, const std::string& b = {});
};

}  // namespace meadow
