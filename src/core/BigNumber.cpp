/*
 * Does arithmetic, comparison and text for amounts held as a mantissa times 1000 to the power of
 * units, so 2.5 with units 2 is 2,500,000. Values enter through the setters, which replace
 * non-finite mantissas and negative units by 0. Operations on two amounts first bring both to a
 * common form, then work on the mantissas alone. That step rewrites the operands, which is why
 * even comparisons take non-const references.
 */
#include "core/BigNumber.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/ApplicationManager.h"
#include "core/Helper.h"
#include "core/NumberText.h"
#include "core/StructBigNumber.h"
#include "core/Unit.h"
#include "platform/engine/Log.h"

namespace meadow {
namespace {

// Beyond this gap Division no longer rescales (1000^100 is near the double range).
constexpr int kMaxRescaleUnits = 100;

// Keeps NaN and infinity out of the stored mantissa, where they would spread through every later
// sum.
double FiniteOrZero(double num) {
    if (std::isfinite(num)) return num;
    Log::Error("[BigNumber] A mantissa is not a finite number, used as 0.");
    return 0.0;
}

const std::string& Empty() {
    static const std::string empty;
    return empty;
}

}  // namespace

BigNumber::BigNumber(double num, int units) { SetNumber(num, units); }

BigNumber::BigNumber(int64_t num) {
    StructBigNumber value(num);
    number = value.number;
    units = value.units;
}

BigNumber& BigNumber::SetNumber(double num, int units) {
    this->units = units > 0 ? units : 0;
    number = FiniteOrZero(num);
    return BalanceUnits();
}

BigNumber& BigNumber::SetNumber(double num) { return SetNumber(num, 0); }

// Copies the pair without balancing it, unlike the overload that takes a plain number.
BigNumber& BigNumber::SetNumber(const BigNumber& other) {
    number = FiniteOrZero(other.number);
    units = other.units > 0 ? other.units : 0;
    return *this;
}

BigNumber& BigNumber::SetIntegerNumber(const BigNumber& other) {
    double n = FiniteOrZero(other.number);
    // Clamped first: converting a double outside the int range is undefined.
    n = std::fmin(std::fmax(n, double(INT_MIN)), double(INT_MAX));
    // The cast drops the fraction toward zero and leaves the units: 2.9 with units 3 becomes 2
    // with units 3.
    number = double(int(n));
    units = other.units > 0 ? other.units : 0;
    return *this;
}

BigNumber& BigNumber::BalanceUnits() {
    StructBigNumber::BalancePair(number, units);
    return *this;
}

double BigNumber::FixNumber() {
    StructBigNumber::FixPair(number, units);
    return number;
}

double BigNumber::FixNumberLowerThan1000() {
    // Infinity divided by 1000 stays infinity, so without this exit the loop would never end.
    // Otherwise 2,500,000 with units 0 goes to 2500, then 2.5 with units 2; exactly 1000 is left
    // as it is.
    if (number == HUGE_VAL) return number;
    while (number > 1000.0) {
        number /= 1000.0;
        ++units;
    }
    return number;
}

BigNumber& BigNumber::Add(BigNumber& other) {
    FixNumber();
    other.FixNumber();
    // The smaller amount is scaled down to the larger one's units: 1.5 with units 2 plus 500 with
    // units 1 has a gap of 1 and gives 1.5 + 0.5 = 2 with units 2.
    int64_t d = std::llabs(int64_t(units) - other.units);
    if (other.units < units) {
        number = number + Helper::PowThousandth(d) * other.number;
    } else {
        number = number * Helper::PowThousandth(d) + other.number;
        units = other.units;
    }
    return BalanceUnits();
}

BigNumber& BigNumber::Add(double num) {
    num = FiniteOrZero(num);
    // The argument is a plain number with units 0, so it is brought to this amount's units first:
    // adding 500 to 2 with units 1 adds 0.5.
    if (units != 0) num *= Helper::PowThousandth(units);
    number += num;
    return BalanceUnits();
}

BigNumber& BigNumber::Minus(BigNumber& other) {
    FixNumber();
    other.FixNumber();
    // An amount with higher units is not subtracted: the call logs and leaves this one unchanged.
    // With equal or lower units, a result below zero becomes 0.
    if (units < other.units) {
        Log::Info("Minus Error");
        return *this;
    }
    int64_t d = int64_t(units) - other.units;
    // From a gap of 6 the other mantissa would shrink by 1e-18 or more, beyond the roughly 16
    // digits a double holds, so the subtraction is skipped.
    if (d < 6) number = number - Helper::PowThousandth(d) * other.number;
    if (number < 0.0) {
        number = 0.0;
        units = 0;
        return *this;
    }
    return BalanceUnits();
}

double BigNumber::Division(BigNumber& other) {
    if (other.number == 0.0 || !std::isfinite(other.number) || !std::isfinite(number)) {
        Log::Error("[BigNumber] Division by zero or by a non-finite number, the ratio is 0.");
        return 0.0;
    }
    int64_t d = int64_t(units) - other.units;
    if (d > kMaxRescaleUnits) {
        // The ratio is past any double: capped, the operands untouched.
        return std::copysign(DBL_MAX, number / other.number);
    }
    if (d < -kMaxRescaleUnits) return 0.0;
    // Each step moves a factor of 1000 from units into the mantissa, so the value stays the same:
    // 5 with units 2 over 2 with units 1 becomes 5000 / 2 = 2500. The operands keep the rescaled
    // form afterwards.
    for (; d > 0; --d) {
        number *= 1000.0;
        --units;
    }
    for (; d < 0; ++d) {
        other.number *= 1000.0;
        --other.units;
    }
    return number / other.number;
}

// Fractions are ignored: with the same units, 2.1 and 2.9 count as equal.
bool BigNumber::Equals(BigNumber& other) {
    FixNumber();
    other.FixNumber();
    // Whole parts compared as doubles: an unbalanced mantissa may be far outside the int range.
    return units == other.units && std::trunc(number) == std::trunc(other.number);
}

bool BigNumber::IsBiggerThan(BigNumber& other) {
    FixNumber();
    other.FixNumber();
    if (units == other.units) {
        double diff = number - other.number;
        // A difference under 0.01 counts as bigger in both directions, so equal amounts pass too.
        // Use IsBiggerAndNotEquals where a strict answer is needed.
        return diff > 0.0 || std::fabs(diff) < 0.01;
    }
    return units > other.units;
}

bool BigNumber::IsBiggerAndNotEquals(BigNumber& other) {
    FixNumber();
    other.FixNumber();
    if (units == other.units) return number > other.number;
    return units > other.units;
}

const std::string& BigNumber::GetUnit() const {
    // Units 0 has no suffix and units 1 takes the table's index 0. The empty text is static
    // because a reference is returned.
    if (units <= 0) return Empty();
    return GlobalEffectsData::SuffixTable().GetExtensionWithIndex(units - 1);
}

std::string BigNumber::ToString() {
    // Balancing changes the object itself, so units may differ after the call.
    BalanceUnits();
    std::string text;
    if (units == 0) {
        NumberText::AppendGrouped(text, number, 0, 0);
        return text;
    }
    NumberText::AppendGrouped(text, number, 0, 3);
    return GetSpecialString(text) + GetUnit();
}

std::string BigNumber::GetSpecialString(const std::string& text) { return NumberText::GetSpecialString(text); }

std::string BigNumber::ToInternationalizationString() const {
    std::string text = GetInternationalizationNum();
    if (units >= 1) text += GetUnit();
    return text;
}

std::string BigNumber::GetInternationalizationNum() const {
    std::string text;
    // The branch is chosen before rounding, so 9.999 still takes the first one; negative mantissas
    // do as well.
    if (number < 10.0)
        NumberText::AppendGrouped(text, number, 2, 2);
    else if (number < 100.0)
        NumberText::AppendGrouped(text, number, 1, 1);
    else
        NumberText::AppendGrouped(text, number, 0, 0);
    return text;
}

// Built on IsBiggerThan, so > and < can both hold for nearly equal amounts; they do not give the
// strict order that sorting needs.
bool operator>(BigNumber& a, BigNumber& b) { return a.IsBiggerThan(b); }
bool operator<(BigNumber& a, BigNumber& b) { return b.IsBiggerThan(a); }
bool operator>=(BigNumber& a, BigNumber& b) { return a.IsBiggerThan(b) || a.Equals(b); }
bool operator<=(BigNumber& a, BigNumber& b) { return b.IsBiggerThan(a) || b.Equals(a); }

}  // namespace meadow
