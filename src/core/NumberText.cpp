#include "core/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/Unit.h"
#include "platform/engine/Log.h"

namespace meadow {
namespace {

// Room for any finite double in fixed notation (309 digits) plus sign and decimals.
constexpr int kBufferSize = 400;

}  // namespace

NumberText::NumberText(const Unit* table) : _table(table) {
    _builder.reserve(32);
    _coinsText.reserve(32);
    _cocaText.reserve(32);
}

const Unit& NumberText::Table() const { return _table ? *_table : Unit::Game(); }

const std::string& NumberText::GetUnit(int position) const { return Table().GetExtensionWithIndex(position); }

void NumberText::AppendSuffix(int unit) {
    if (unit > 0) _builder += Table().GetExtensionWithIndex(unit - 1);
}

const std::string& NumberText::AppendFromUnit(int value, int unit) {
    _builder.clear();
    AppendInteger(_builder, value);
    AppendSuffix(unit);
    return _builder;
}

const std::string& NumberText::AppendFromUnit(float value, int unit) {
    _builder.clear();
    AppendRoundedEven(_builder, double(value));
    AppendSuffix(unit);
    return _builder;
}

const std::string& NumberText::AppendFromUnit(double value, int unit, bool needFloat) {
    _builder.clear();
    if (unit != 0 && needFloat)
        AppendFixed(_builder, value, 3);
    else
        AppendRoundedEven(_builder, value);
    AppendSuffix(unit);
    return _builder;
}

const std::string& NumberText::GetPlayerCoinsText(double value, int unit) {
    if (unit == _coinsUnit && std::fabs(value - _coinsValue) < 0.001) return _coinsText;
    _coinsText.assign(AppendFromUnit(value, unit, true));
    _coinsValue = value;
    _coinsUnit = unit;
    return _coinsText;
}

const std::string& NumberText::GetPlayerCocaText(double value, int unit) {
    // Whole parts compared as doubles: a mantissa outside the int range stays defined.
    if (unit == _cocaUnit && std::trunc(value) == std::trunc(_cocaValue)) return _cocaText;
    _cocaText.assign(AppendFromUnit(value, unit, false));
    _cocaValue = value;
    _cocaUnit = unit;
    return _cocaText;
}

void NumberText::DebugToString(double value) {
    Log::Info("[Debug] Convert to string: " + AppendFromUnit(value, 0, false));
}

void NumberText::AppendInteger(std::string& out, int64_t value) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

void NumberText::AppendRoundedEven(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += '0';
        return;
    }
    // nearbyint follows the default rounding mode: halves go to the even neighbour.
    double rounded = std::nearbyint(value);
    if (rounded == 0.0) rounded = 0.0;  // no "-0"
    if (std::fabs(rounded) < 9e15) {
        // Whole numbers of this size are exact as integers, which print faster.
        AppendInteger(out, int64_t(rounded));
        return;
    }
    char buf[kBufferSize];
    auto res = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, 0);
    out.append(buf, res.ptr);
}

void NumberText::AppendFixed(std::string& out, double value, int decimals) {
    if (!std::isfinite(value)) value = 0.0;
    if (decimals == 3 && !std::signbit(value) && value < 1e6) {
        // The usual HUD amount: a mantissa below a million with three decimals,
        // printed as integers. value * 1000 rounds at most 2^-24 away from the
        // exact product (its fused error term says by how much), so unless the
        // product lies that close to a half, rounding it gives the same digits
        // as rounding the exact value; near a half the exact path below decides.
        const double scaled = value * 1000.0;
        const double error = std::fma(value, 1000.0, -scaled);
        const double whole = std::floor(scaled);
        const double fraction = (scaled - whole) + error;
        if (std::fabs(fraction - 0.5) > 1e-6 && fraction > -0.5 && fraction < 1.5) {
            uint64_t n = uint64_t(whole);
            if (fraction > 0.5) ++n;
            AppendInteger(out, int64_t(n / 1000));
            const unsigned thousandths = unsigned(n % 1000);
            const char digits[4] = {'.', char('0' + thousandths / 100), char('0' + thousandths / 10 % 10),
                                    char('0' + thousandths % 10)};
            out.append(digits, 4);
            return;
        }
    }
    char buf[kBufferSize];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    out.append(buf, res.ptr);
}

void NumberText::AppendGrouped(std::string& out, double value, int minDecimals, int maxDecimals) {
    if (!std::isfinite(value)) value = 0.0;
    bool negative = std::signbit(value);
    double magnitude = std::fabs(value);

    // 15 significant digits: d.dddddddddddddde±x.
    char sci[32];
    auto res = std::to_chars(sci, sci + sizeof sci, magnitude, std::chars_format::scientific, 14);
    char digits[kBufferSize];
    int count = 0;
    const char* p = sci;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p != '.') digits[count++] = *p;
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+'), res.ptr, exponent);
    int intDigits = exponent + 1;  // digits before the decimal point (may be ≤ 0)

    // Keep the digits up to the last decimal allowed; halves round away from zero.
    int keep = intDigits + maxDecimals;
    if (keep < 0) {
        count = 0;
    } else if (keep < count) {
        bool up = digits[keep] >= '5';
        count = keep;
        if (up) {
            int i = count - 1;
            for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                // Carry out of the first digit: one more leading digit.
                for (int j = count; j > 0; --j) digits[j] = digits[j - 1];
                digits[0] = '1';
                ++count;
                ++intDigits;
            }
        }
    }
    auto digitAt = [&](int pos) { return pos >= 0 && pos < count ? digits[pos] : '0'; };

    // Fraction digits, trailing zeros dropped down to minDecimals.
    char fraction[16];
    int fractionCount = maxDecimals;
    for (int i = 0; i < maxDecimals; ++i) fraction[i] = digitAt(intDigits + i);
    while (fractionCount > minDecimals && fraction[fractionCount - 1] == '0') --fractionCount;

    bool nonZero = false;
    for (int i = 0; i < count; ++i) nonZero |= digits[i] != '0';
    if (negative && nonZero) out += '-';
    if (intDigits <= 0) {
        out += '0';
    } else {
        for (int i = 0; i < intDigits; ++i) {
            if (i > 0 && (intDigits - i) % 3 == 0) out += ',';
            out += digitAt(i);
        }
    }
    if (fractionCount > 0) {
        out += '.';
        out.append(fraction, size_t(fractionCount));
    }
}

std::string NumberText::GetSpecialString(std::string_view text) {
    size_t cut = 3;
    if (text.find('.') != std::string_view::npos) {
        // The numeric value of the text, group separators ignored.
        char buf[64];
        size_t n = 0;
        for (char c : text)
            if (c != ',' && n < sizeof buf) buf[n++] = c;
        double number = 0.0;
        std::from_chars(buf, buf + n, number);
        if (number < 100) cut = 4;
    }
    return std::string(text.substr(0, std::min(cut, text.size())));
}

}  // namespace meadow
