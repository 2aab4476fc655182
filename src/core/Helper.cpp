/*
 * Big amounts are held as a mantissa and a unit, worth mantissa × 1000^unit, so 2.5 at unit 2 is
 * 2.5 million. The arithmetic brings two amounts to one unit through a table of powers of 0.001,
 * works on the mantissas, then shifts the result back into range; comparisons first normalise
 * copies. NaN and infinite mantissas are caught before they can spread into a stored balance. The
 * remaining functions read the UTC clock, compare a saved time with today, and format seconds as
 * text in one shared buffer.
 */
#include "core/Helper.h"

#include <array>
#include <charconv>
#include <cmath>

#include "core/PlayerData.h"
#include "platform/engine/Log.h"

namespace meadow {
namespace {

// 0.001^d (the values of std::pow) for every d until it underflows to 0 at 108.
constexpr int kPowCount = 108;
// Indexed by the unit difference d. Hex literals give each double exactly, and constexpr lets
// MinusValue build its own factor table from the first entries.
constexpr double kPowThousandth[kPowCount] = {
    0x1p+0, 0x1.0624dd2f1a9fcp-10, 0x1.0c6f7a0b5ed8dp-20, 0x1.12e0be826d695p-30,
    0x1.19799812dea12p-40, 0x1.203af9ee75616p-50, 0x1.2725dd1d243acp-60, 0x1.2e3b40a0e9b5p-70,
    0x1.357c299a88ea8p-80, 0x1.3ce9a36f23c11p-90, 0x1.4484bfeebc2a1p-100, 0x1.4c4e977ba1f5dp-110,
    0x1.54484932d2e74p-120, 0x1.5c72fb1552d85p-130, 0x1.64cfda3281e3bp-140, 0x1.6d601ad376abbp-150,
    0x1.7624f8a762fdap-160, 0x1.7f1fb6f10934ep-170, 0x1.8851a0b548ea6p-180, 0x1.91bc08eac9a44p-190,
    0x1.9b604aaaca629p-200, 0x1.a53fc9631d11p-210, 0x1.af5bf109550f6p-220, 0x1.b9b6364f30308p-230,
    0x1.c45016d841baep-240, 0x1.cf2b1970e725dp-250, 0x1.da48ce468e7ccp-260, 0x1.e5aacf215683dp-270,
    0x1.f152bf9f10e95p-280, 0x1.fd424d6faf036p-290, 0x1.04bd984990e72p-299, 0x1.0aff95cc5b095p-309,
    0x1.116805effaeaep-319, 0x1.17f7d4ed8c341p-329, 0x1.1eaff4a985541p-339, 0x1.25915cd68c9fdp-349,
    0x1.2c9d0b1923749p-359, 0x1.33d4032c2c7f9p-369, 0x1.3b374f06526e2p-379, 0x1.42c7ff0054689p-389,
    0x1.4a8729fc3ddbcp-399, 0x1.5275ed8d8f371p-409, 0x1.5a956e225d678p-419, 0x1.62e6d72d6dfb6p-429,
    0x1.6b6b5b5155ff6p-439, 0x1.7424348ca1ca2p-449, 0x1.7d12a4670c129p-459, 0x1.8637f41fcad38p-469,
    0x1.8f9574dcf8a77p-479, 0x1.992c7fdc21702p-489, 0x1.a2fe76a3f947dp-499, 0x1.ad0cc33744e53p-509,
    0x1.b758d848fac5dp-519, 0x1.c1e43171a4a1ap-529, 0x1.ccb0536608d6ap-539, 0x1.d7becc2f23acbp-549,
    0x1.e3113363787fbp-559, 0x1.eea92a61c3122p-569, 0x1.fa885c8d117b1p-579, 0x1.03583fc527ab9p-588,
    0x1.0991a9bfa58cep-598, 0x1.0ff151a99f489p-608, 0x1.1678227871f45p-618, 0x1.1d270cc510565p-628,
    0x1.23ff06eea848p-638, 0x1.2b010d3e1cf5dp-648, 0x1.322e220a5b186p-658, 0x1.39874ddd8c62bp-668,
    0x1.410d9f9b2f7fbp-678, 0x1.48c22ca71a1c6p-688, 0x1.50a6110d6a9cp-698, 0x1.58ba6fab6f375p-708,
    0x1.610072598869dp-718, 0x1.69794a160cb61p-728, 0x1.72262f3133edbp-738, 0x1.7b08617a104f9p-748,
    0x1.8421286c9bf76p-758, 0x1.8d71d360e13edp-768, 0x1.96fbb9bb44dcp-778, 0x1.a0c03b1df8b02p-788,
    0x1.aac0bf9b9e669p-798, 0x1.b4feb7eb212dap-808, 0x1.bf7b9d9cce01bp-818, 0x1.ca38f350b22ecp-828,
    0x1.d53844ee47dep-838, 0x1.e07b27dd78b23p-848, 0x1.ec033b40feaa3p-858, 0x1.f7d228322bb05p-868,
    0x1.01f4d0ff10398p-877, 0x1.0825b3323dab9p-887, 0x1.0e7c9eebc4453p-897, 0x1.14fa7ddefe3a9p-907,
    0x1.1ba03f5b21009p-917, 0x1.226ed86db333dp-927, 0x1.29674405d6392p-937, 0x1.308a831868ad3p-947,
    0x1.37d99cc506d64p-957, 0x1.3f559e7bee6cdp-967, 0x1.46ff9c24cb2ffp-977, 0x1.4ed8b04671db1p-987,
    0x1.56e1fc2f8f365p-997, 0x1.5f1ca820511dp-1007, 0x1.6789e3750f79ep-1017, 0x0.0b8157268fdafp-1022,
    0x0.0002f201d49fbp-1022, 0x0.000000c1069cdp-1022, 0x0.00000000316a2p-1022, 0x0.00000000000cap-1022};

// Factor that carries a mantissa up d units: 500 at unit 0 becomes 500 × 0.001 = 0.5 at unit 1.
inline double Thousandth(int64_t d) {
    // One unsigned compare covers both d < 0 and d past the table.
    if (uint64_t(d) < uint64_t(kPowCount)) return kPowThousandth[d];
    // A negative d means moving to a lower unit, so the factor grows instead: d = -2 gives
    // 1000000.
    return d < 0 ? std::pow(1000.0, double(-d)) : 0.0;
}

// Mantissa moved up while below 1000 and the unit is positive. A zero mantissa
// would only count the unit down, and a negative one reaches −∞ within about 103
// steps and stays there: both jump to unit 0 at once (the same result, bounded).
template <class T>
void NormaliseDown(T& value, int& unit) {
    // Ends with a mantissa of at least 1000 or with unit 0, so 2.5 at unit 2 becomes 2500 at unit
    // 1. NaN fails the comparison and leaves the pair as it was.
    while (value < T(1000) && unit > 0) {
        if (value == T(0) || std::isinf(value)) {
            unit = 0;
            break;
        }
        value *= T(1000);
        --unit;
    }
}

// Mantissa moved down while strictly above 1000; false (pair untouched) for +∞.
bool NormaliseUpStrict(double& value, int& unit) {
    // Infinity divided by 1000 is still infinity, so without this exit the loop would never end.
    if (value == HUGE_VAL) return false;
    // Exactly 1000 stays put: 1000000 at unit 0 ends as 1000 at unit 1, not 1 at unit 2. Negative
    // mantissas are not moved.
    while (value > 1000.0) {
        value /= 1000.0;
        ++unit;
    }
    return true;
}

// Normal form of a copy for the comparisons: 1 ≤ mantissa < 1000 above unit 0.
[[gnu::noinline]] void NormaliseSlow(double& value, int& unit) {
    if (value >= 1000.0) {
        if (value == HUGE_VAL) return;
        // Unlike NormaliseUpStrict this also divides an exact 1000, so 1000 at unit 1 and 1 at
        // unit 2 reach the same pair and compare as equal.
        while (value >= 1000.0) {
            value /= 1000.0;
            ++unit;
        }
        return;
    }
    while (value < 1.0 && unit > 0) {
        // Zero and negative mantissas can never climb to 1, so they drop to unit 0 and are ordered
        // there by mantissa alone.
        if (value <= 0.0) {
            unit = 0;
            break;
        }
        value *= 1000.0;
        --unit;
    }
}

inline void Normalise(double& value, int& unit) {
    // Pairs already in normal form, the common case, skip the call.
    if (value >= 1000.0 || (value < 1.0 && unit > 0)) [[unlikely]]
        NormaliseSlow(value, unit);
}

bool Finite(double v) { return std::isfinite(v); }

[[gnu::cold, gnu::noinline]] void LogNonFinite(const char* where) {
    Log::Error(std::string("[BigNumber] ") + where + ": a mantissa is not a finite number, used as 0");
}

}  // namespace

double Helper::PowThousandth(int64_t d) { return Thousandth(d); }

// Changes both arguments in place and also returns the new mantissa. It moves towards lower units,
// the opposite direction to FixUnit.
float Helper::FixNumber(float& value, int& unit) {
    NormaliseDown(value, unit);
    return value;
}

double Helper::FixNumber(double& value, int& unit) {
    NormaliseDown(value, unit);
    return value;
}

// Moves towards higher units only: 2500000 at unit 0 becomes 2.5 at unit 2. A small mantissa at a
// high unit is left alone.
int Helper::FixUnit(double& value, int& unit) {
    if (!Finite(value)) {
        LogNonFinite("FixUnit");
        value = 0.0;
        unit = 0;
        return unit;
    }
    NormaliseUpStrict(value, unit);
    return unit;
}

void Helper::AddValue(double& value, int& unit, double valueAdd, int unitAdd) {
    AddValue(value, unit, valueAdd, unitAdd, 1.0);
}

// Adds valueAdd × times, expressed in the higher of the two units. 500 at unit 1 plus 2 at unit 2
// has d = 1, giving 2 + 500 × 0.001 = 2.5 at unit 2.
void Helper::AddValue(double& value, int& unit, double valueAdd, int unitAdd, double times) {
    // A broken balance restarts from 0 and still receives the addition, whereas a broken addend or
    // multiplier below leaves the balance unchanged.
    if (!Finite(value)) {
        LogNonFinite("AddValue");
        value = 0.0;
        unit = 0;
    }
    if (!Finite(valueAdd) || !Finite(times)) {
        LogNonFinite("AddValue");
        return;
    }
    // Both sides computed and one picked by index: with mixed units a branch
    // here would be mispredicted half the time.
    bool keepUnit = unit > unitAdd;
    int64_t d = keepUnit ? int64_t(unit) - unitAdd : int64_t(unitAdd) - unit;
    double p = Thousandth(d);
    const double sums[2] = {valueAdd * times + value * p, value + p * valueAdd * times};
    const int units[2] = {unitAdd, unit};
    double sum = sums[keepUnit];
    int sumUnit = units[keepUnit];
    // The sum is normalised in locals and written back only once it is known to be finite, so a
    // failed addition cannot leave a half-changed pair.
    if (!Finite(sum) || !NormaliseUpStrict(sum, sumUnit)) {
        Log::Error("[Add] The sum overflows; the amount is kept.");
        return;
    }
    value = sum;
    unit = sumUnit;
}

// Never yields a negative amount: a price above the balance gives 0 at unit 0. The inputs are
// copies, so the caller may pass the same variables as outputs.
void Helper::MinusValue(double value, int unit, double valueMinus, int unitMinus, double& valueOut, int& unitOut) {
    // A minuend held with a large mantissa at a low unit (a fresh save's 20000
    // coins at unit 0) is the same amount in normal form: compared there, a
    // price of a higher unit is taken from it rather than wiping it.
    if (unit < unitMinus && Finite(value)) NormaliseUpStrict(value, unit);
    if (unit < unitMinus) {
        Log::Info("[Minus] Error minus.");
        valueOut = 0.0;
        unitOut = 0;
        return;
    }
    if (!Finite(value)) {
        LogNonFinite("MinusValue");
        value = 0.0;
    }
    if (!Finite(valueMinus)) {
        LogNonFinite("MinusValue");
        valueMinus = 0.0;
    }
    // More than 5 units apart subtracts nothing: a factor of 0 instead of a branch.
    int64_t d = int64_t(unit) - unitMinus;
    static constexpr double kFactor[7] = {kPowThousandth[0], kPowThousandth[1], kPowThousandth[2],
                                          kPowThousandth[3], kPowThousandth[4], kPowThousandth[5], 0.0};
    // d is not negative here, because lower units have already returned. 2 at unit 1 minus 500 at
    // unit 0 leaves 2 - 0.001 × 500 = 1.5 at unit 1.
    double rest = value - kFactor[d < 6 ? d : 6] * valueMinus;
    if (rest < 0.0) {
        valueOut = 0.0;
        unitOut = 0;
        return;
    }
    int restUnit = unit;
    // Going down first lifts a rest below 1, then going up restores the usual range: 0.5 at unit 2
    // passes through 500000 at unit 0 and ends as 500 at unit 1. A zero rest lands on unit 0.
    NormaliseDown(rest, restUnit);
    NormaliseUpStrict(rest, restUnit);
    valueOut = rest;
    unitOut = restUnit;
}

void Helper::GetRealExchangeCoins(double& coins, int& unit, double exchange, int unitExchange, double coinExchange,
                                  int coinExchangeUnit) {
    // Mantissas multiply while units add: 50 at unit 1 times 40 at unit 2 is 2000 at unit 3,
    // stored as 2 at unit 4.
    double product = exchange * coinExchange;
    int productUnit = unitExchange + coinExchangeUnit;
    if (!Finite(product)) {
        LogNonFinite("GetRealExchangeCoins");
        product = 0.0;
        productUnit = 0;
    }
    NormaliseUpStrict(product, productUnit);
    coins = product;
    unit = productUnit;
}

// How many whole times valueIn fits into coins, itself returned as a mantissa and unit.
void Helper::GetTimesValue(double coins, int unit, double valueIn, int unitIn, double& valueOut, int& unitOut) {
    if (!Finite(coins) || !Finite(valueIn) || valueIn <= 0.0) {
        Log::Error("[Times] The divisor is not positive or a mantissa is not finite; the quotient is 0.");
        valueOut = 0.0;
        unitOut = 0;
        return;
    }
    double quotient = coins / valueIn;
    int64_t u = int64_t(unit) - unitIn;
    if (u > 0) {
        int up = u > INT32_MAX ? INT32_MAX : int(u);
        // Lowering the unit before the floor keeps digits it would otherwise cut: 5 at unit 2 over
        // 2 at unit 1 is 2.5 at unit 1, which becomes 2500 at unit 0 rather than 2 at unit 1.
        NormaliseDown(quotient, up);
        u = up;
    } else if (u < 0) {
        // A lower unit than the divisor's: scale down to unit 0 (the loop of the
        // positive case would run away from 0).
        quotient = u < -kPowCount ? 0.0 : quotient * Thousandth(-u);
        u = 0;
    }
    valueOut = std::floor(quotient);
    unitOut = int(u);
}

// True when the first amount is at least the second. After normalising, the unit decides and
// mantissas matter only on equal units: 1500 at unit 0 equals 1.5 at unit 1.
bool Helper::IsEqualOrSmallerSlow(double valueBigger, int unitBigger, double valueSmaller, int unitSmaller) {
    Normalise(valueBigger, unitBigger);
    Normalise(valueSmaller, unitSmaller);
    // Bitwise, not short-circuit: no branch on the (unpredictable) units.
    return (unitBigger > unitSmaller) | ((unitBigger == unitSmaller) & (valueBigger >= valueSmaller));
}

bool Helper::IsSmallerSlow(double valueBigger, int unitBigger, double valueSmaller, int unitSmaller) {
    Normalise(valueBigger, unitBigger);
    Normalise(valueSmaller, unitSmaller);
    return (unitBigger < unitSmaller) | ((unitBigger == unitSmaller) & (valueBigger < valueSmaller));
}

DateTime Helper::GetUtcTime() { return DateTime::UtcNow(); }

std::string Helper::GetUtcTimeString() { return GetUtcTime().ToText(); }

std::string Helper::GetDefaultUTCTimeString() { return "01/01/2000"; }

// out is filled either way; the return value tells whether it came from the text or from the
// clock. The logged text is cut to 40 characters.
bool Helper::ParseUtcTime(std::string_view text, DateTime& out) {
    if (DateTime::TryParse(text, out)) return true;
    Log::Error("[Time] Unreadable time text \"" + std::string(text.substr(0, 40)) + "\"; using now.");
    out = GetUtcTime();
    return false;
}

bool Helper::JudgeSameDay() { return JudgeSameDay(PlayerData::endlessTime); }

bool Helper::JudgeSameDay(std::string_view lastTime) {
    DateTime now = GetUtcTime();
    Log::Info("DataTime now:" + now.ToText() + ", lastTime:" + std::string(lastTime));
    DateTime last;
    // The result is ignored on purpose of the fallback: unreadable text becomes the current time
    // and so normally counts as the same day.
    ParseUtcTime(lastTime, last);
    return DateTime::SameDay(last, now);
}

// The returned reference points at a buffer that the next call overwrites, so copy the text to
// keep it. Minutes are not split into hours: 125 gives "02:05" and 3700 gives "61:40". Negative
// times show as "00:00".
const std::string& Helper::ConvertToTime(int time) {
    static std::string builder = [] {
        std::string s;
        s.reserve(32);
        return s;
    }();
    if (time < 0) time = 0;
    int minutes = time / 60;
    int seconds = time % 60;
    builder.clear();
    char buf[16];
    if (minutes < 10) builder += '0';
    builder.append(buf, std::to_chars(buf, buf + sizeof buf, minutes).ptr);
    builder += ':';
    if (seconds < 10) builder += '0';
    builder.append(buf, std::to_chars(buf, buf + sizeof buf, seconds).ptr);
    return builder;
}

}  // namespace meadow
