#pragma once
// Helper: the static arithmetic of big-number pairs and the UTC time texts.
// A pair is a double mantissa and an int unit meaning value × 1000^unit; save
// data, earning, shop and rewards keep pairs in plain variables and combine them
// here. No call allocates; every loop is bounded, also for a zero mantissa, a
// negative unit or a non-finite input (the latter is treated as 0 and logged).
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/DateTime.h"

namespace meadow {

class Helper {
public:
    // Normalisation. FixNumber moves the mantissa up (×1000, unit − 1) while it is
    // below 1000 and the unit above 0, and returns it; FixUnit moves it down
    // (÷1000, unit + 1) while it is strictly above 1000, and returns the unit.
    static float FixNumber(float& value, int& unit);
    static double FixNumber(double& value, int& unit);
    static int FixUnit(double& value, int& unit);

    // value/unit += valueAdd × times at unitAdd; the result keeps a mantissa of
    // exactly 1000 (strict bound). An overflowing sum leaves the pair unchanged.
    static void AddValue(double& value, int& unit, double valueAdd, int unitAdd);
    static void AddValue(double& value, int& unit, double valueAdd, int unitAdd, double times);
    // Difference clamped at (0, 0); a subtrahend of a higher unit logs
    // "[Minus] Error minus."; one more than 5 units lower subtracts nothing.
    static void MinusValue(double value, int unit, double valueMinus, int unitMinus, double& valueOut,
                           int& unitOut);
    // Product of two pairs, normalised below 1000 (strict).
    static void GetRealExchangeCoins(double& coins, int& unit, double exchange, int unitExchange,
                                     double coinExchange, int coinExchangeUnit);
    // Quotient of two pairs rounded down, in FixNumber form; a divisor ≤ 0 gives (0, 0).
    static void GetTimesValue(double coins, int unit, double valueIn, int unitIn, double& valueOut, int& unitOut);

    // Comparisons of normalised copies (a mantissa of 1000 counts as 1 of the next
    // unit). IsSmaller(balance, price) reads "not enough".
    // Pairs already in normal form (the usual case) are compared inline.
    static bool IsEqualOrSmaller(double valueBigger, int unitBigger, double valueSmaller, int unitSmaller) {
        if (InUnitRange(valueBigger) & InUnitRange(valueSmaller)) [[likely]]
            return !(Key(valueBigger, unitBigger) < Key(valueSmaller, unitSmaller));
        if (IsNormal(valueBigger, unitBigger) & IsNormal(valueSmaller, unitSmaller))
            return (unitBigger > unitSmaller) | ((unitBigger == unitSmaller) & (valueBigger >= valueSmaller));
        return IsEqualOrSmallerSlow(valueBigger, unitBigger, valueSmaller, unitSmaller);
    }
    static bool IsSmaller(double valueBigger, int unitBigger, double valueSmaller, int unitSmaller) {
        if (InUnitRange(valueBigger) & InUnitRange(valueSmaller)) [[likely]]
            return Key(valueBigger, unitBigger) < Key(valueSmaller, unitSmaller);
        if (IsNormal(valueBigger, unitBigger) & IsNormal(valueSmaller, unitSmaller))
            return (unitBigger < unitSmaller) | ((unitBigger == unitSmaller) & (valueBigger < valueSmaller));
        return IsSmallerSlow(valueBigger, unitBigger, valueSmaller, unitSmaller);
    }
    // Normal form: a mantissa below 1000, and at least 1 above unit 0 (NaN is not).
    static bool IsNormal(double value, int unit) { return (value < 1000.0) & ((value >= 1.0) | (unit <= 0)); }
    // 1 <= value < 1000 (normal at any unit), read from the bits: positive doubles
    // order as their bit patterns, and negatives and NaN fall outside the span.
    static bool InUnitRange(double value) {
        return std::bit_cast<uint64_t>(value) - kOneBits < kThousandBits - kOneBits;
    }
    // Pairs with both mantissas in [1, 1000) order as (unit, mantissa bits): one
    // two-word comparison.
#if defined(__SIZEOF_INT128__)
    using PairKey = __int128;
    static PairKey Key(double value, int unit) {
        return PairKey(static_cast<unsigned __int128>(static_cast<__int128>(unit)) << 64 |
                       std::bit_cast<uint64_t>(value));
    }
#else
    struct PairKey {
        int unit;
        uint64_t bits;
        bool operator<(const PairKey& o) const { return (unit < o.unit) | ((unit == o.unit) & (bits < o.bits)); }
    };
    static PairKey Key(double value, int unit) { return {unit, std::bit_cast<uint64_t>(value)}; }
#endif
    static constexpr uint64_t kOneBits = 0x3FF0000000000000u;       // 1.0
    static constexpr uint64_t kThousandBits = 0x408F400000000000u;  // 1000.0
    static bool IsEqualOrSmallerSlow(double valueBigger, int unitBigger, double valueSmaller, int unitSmaller);
    static bool IsSmallerSlow(double valueBigger, int unitBigger, double valueSmaller, int unitSmaller);

    // 0.001^d from a table (0 once it underflows); 1000^−d for negative d.
    static double PowThousandth(int64_t d);

    // UTC time texts "MM/dd/yyyy HH:mm:ss" of the Clock's time.
    static DateTime GetUtcTime();
    static std::string GetUtcTimeString();
    static std::string GetDefaultUTCTimeString();  // "01/01/2000": never
    // Reads a stored time text; on failure logs "[Time] ..." with the text, sets
    // out to now and returns false, so the caller rewrites the stored key.
    static bool ParseUtcTime(std::string_view text, DateTime& out);
    // Whether PlayerData::endlessTime (or the given stored moment) falls on the
    // current UTC day; an unreadable text counts as now (same day).
    static bool JudgeSameDay();
    static bool JudgeSameDay(std::string_view lastTime);
    // Countdown "mm:ss" of whole seconds, minutes not wrapped (3725 → "62:05");
    // negative input shows "00:00". The text lives until the next call.
    static const std::string& ConvertToTime(int time);
};

}  // namespace meadow
