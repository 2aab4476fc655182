/*
 * Computes with amounts held as a mantissa and a count of thousands, moving between two forms of
 * the same value. Constructors and sums leave the balanced form, with the mantissa below 1000.
 * Add, Minus and the comparisons first bring copies into the FixNumber form, where the mantissa is
 * at least 1000 unless the unit is 0, then work on the units and mantissas. Scaling by a plain
 * number ends in the FixNumber form instead, so code that reads the fields must not assume either
 * one.
 */
#include "core/StructBigNumber.h"

#include <cmath>
#include <cstdlib>

#include "core/ApplicationManager.h"
#include "core/BigNumber.h"
#include "core/Helper.h"
#include "core/NumberText.h"
#include "core/Unit.h"
#include "platform/engine/Log.h"

namespace meadow {
namespace {

// Guards the constructors from a double and SetNumber, so NaN or infinity does not enter there and
// spread through later sums.
double FiniteOrZero(double num) {
    if (std::isfinite(num)) return num;
    Log::Error("[BigNumber] A mantissa is not a finite number, used as 0.");
    return 0.0;
}

// GetUnit returns a reference, so the empty text must outlive the call.
const std::string& Empty() {
    static const std::string empty;
    return empty;
}

}  // namespace

const StructBigNumber StructBigNumber::_one = StructBigNumber(1.0, 0);
const StructBigNumber StructBigNumber::_minusOne = StructBigNumber(-1.0, 0);

// Moves whole thousands into the unit: 2500000 at unit 0 becomes 2500 at unit 1, then 2.5 at unit
// 2. A negative mantissa never enters the loop and stays as it is.
void StructBigNumber::BalancePair(double& number, int& units) {
    // +∞ would never fall below 1000: it is left as it is.
    if (number == HUGE_VAL) return;
    while (number >= 1000.0) {
        number /= 1000.0;
        ++units;
    }
}

void StructBigNumber::FixPair(double& number, int& units) {
    // Zero would only count the unit down, and a negative mantissa reaches −∞
    // within about 103 steps and stays there: both end at unit 0 at once.
    while (number < 1000.0 && units >= 1) {
        if (number == 0.0 || std::isinf(number)) {
            units = 0;
            break;
        }
        number *= 1000.0;
        --units;
    }
}

StructBigNumber::StructBigNumber(double num, int units) : number(FiniteOrZero(num)), units(units > 0 ? units : 0) {
    BalanceUnits();
}

StructBigNumber::StructBigNumber(int64_t num) {
    int64_t mantissa = num;
    // Above 999999 the last three digits are cut off by integer division: 1234567 becomes 1234 at
    // unit 1, balanced to 1.234 at unit 2.
    if (num > 999999) {
        units = 1;
        mantissa = num / 1000;
    }
    number = double(mantissa);
    BalanceUnits();
}

StructBigNumber::StructBigNumber(const BigNumber& other)
    : number(FiniteOrZero(other.number)), units(other.units > 0 ? other.units : 0) {
    BalanceUnits();
}

StructBigNumber& StructBigNumber::BalanceUnits() {
    BalancePair(number, units);
    return *this;
}

double StructBigNumber::FixNumber() {
    FixPair(number, units);
    return number;
}

StructBigNumber& StructBigNumber::SetNumber(double num) {
    units = 0;
    number = FiniteOrZero(num);
    return BalanceUnits();
}

StructBigNumber StructBigNumber::Add(const StructBigNumber& other) const {
    StructBigNumber a = *this;
    StructBigNumber b = other;
    a.FixNumber();
    b.FixNumber();
    // Widened to 64 bits before subtracting, so two far apart units cannot overflow an int.
    int64_t d = std::llabs(int64_t(a.units) - b.units);
    if (b.units < a.units) {
        a.number = a.number + Helper::PowThousandth(d) * b.number;
    } else {
        // The operand with the lower unit is scaled down to the higher one, and the sum takes that
        // higher unit. With equal units this branch just adds: 2 at unit 1 plus 500 gives 2000 +
        // 500, balanced to 2.5 at unit 1.
        a.number = a.number * Helper::PowThousandth(d) + b.number;
        a.units = b.units;
    }
    return a.BalanceUnits();
}

StructBigNumber StructBigNumber::Minus(const StructBigNumber& other) const {
    StructBigNumber a = *this;
    StructBigNumber b = other;
    a.FixNumber();
    b.FixNumber();
    if (a.units < b.units) {
        Log::Info("Minus Error");
        // The copy goes back in FixNumber form, not balanced.
        return a;
    }
    int64_t d = int64_t(a.units) - b.units;
    if (d < 6) a.number = a.number - Helper::PowThousandth(d) * b.number;
    if (a.number < 0.0) return StructBigNumber();
    return a.BalanceUnits();
}

bool StructBigNumber::IsBiggerThan(const StructBigNumber& other) const {
    StructBigNumber a = *this;
    StructBigNumber b = other;
    a.FixNumber();
    b.FixNumber();
    // The tolerance applies to the mantissa, so its worth grows with the unit: 0.01 at unit 0, but
    // 10 at unit 1.
    if (a.units == b.units) {
        double diff = a.number - b.number;
        return diff > 0.0 || std::fabs(diff) < 0.01;
    }
    return a.units > b.units;
}

bool StructBigNumber::Equals(const StructBigNumber& other) const {
    StructBigNumber a = *this;
    StructBigNumber b = other;
    a.FixNumber();
    b.FixNumber();
    // Whole parts compared as doubles: an unbalanced mantissa may be far outside the int range.
    return a.units == b.units && std::trunc(a.number) == std::trunc(b.number);
}

const std::string& StructBigNumber::GetUnit() const {
    if (units <= 0) return Empty();
    // Unit 0 has no suffix, so unit 1 takes entry 0 of the table.
    return GlobalEffectsData::SuffixTable().GetExtensionWithIndex(units - 1);
}

std::string StructBigNumber::ToString() const {
    // Balancing a copy first makes digits and suffix agree: 12345 at unit 0 is written from 12.345
    // at unit 1.
    StructBigNumber balanced = *this;
    balanced.BalanceUnits();
    std::string text;
    if (balanced.units == 0) {
        NumberText::AppendGrouped(text, balanced.number, 0, 0);
        return text;
    }
    NumberText::AppendGrouped(text, balanced.number, 0, 3);
    return GetSpecialString(text) + balanced.GetUnit();
}

std::string StructBigNumber::GetSpecialString(const std::string& text) { return NumberText::GetSpecialString(text); }

StructBigNumber operator+(const StructBigNumber& a, const StructBigNumber& b) { return a.Add(b); }

StructBigNumber operator-(const StructBigNumber& a, const StructBigNumber& b) {
    // Subtracting the smaller from the bigger keeps Minus away from its clamp to 0: 3 − 5 computes
    // 5 − 3 = 2 and negates it.
    if (a.IsBiggerThan(b)) return a.Minus(b);
    return -b.Minus(a);
}

StructBigNumber operator-(const StructBigNumber& a) {
    StructBigNumber r = a;
    r.number = -r.number;
    return r;
}

StructBigNumber operator/(const StructBigNumber& a, int n) {
    if (n == 0) {
        Log::Error("[BigNumber] Division by zero, the result is 0.");
        return StructBigNumber();
    }
    StructBigNumber r = a;
    r.number = a.number / n;
    // Dividing can push the mantissa below 1: 1 at unit 1 divided by 4 is 0.25, brought to 250 at
    // unit 0.
    StructBigNumber::FixPair(r.number, r.units);
    return r;
}

StructBigNumber operator*(const StructBigNumber& a, float f) {
    StructBigNumber r = a;
    r.number = a.number * f;
    // Catches an infinite or NaN factor as well as a product too large for a double.
    if (!std::isfinite(r.number)) {
        Log::Error("[BigNumber] The product is not a finite number, the result is 0.");
        return StructBigNumber();
    }
    StructBigNumber::FixPair(r.number, r.units);
    return r;
}

// Equal amounts satisfy both operators, so a loop on a > b still runs at equality and neither can
// order a sort.
bool operator>(const StructBigNumber& a, const StructBigNumber& b) { return a.IsBiggerThan(b); }
bool operator<(const StructBigNumber& a, const StructBigNumber& b) { return b.IsBiggerThan(a); }
bool operator==(const StructBigNumber& a, const StructBigNumber& b) { return a.Equals(b); }

bool operator==(const StructBigNumber& a, BigNumber& b) {
    StructBigNumber fixedA = a;
    fixedA.FixNumber();
    b.FixNumber();
    // Stricter than Equals: 2500.2 and 2500.9 differ here.
    return fixedA.number == b.number && fixedA.units == b.units;
}

}  // namespace meadow
