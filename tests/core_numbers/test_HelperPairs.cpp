// The pair arithmetic of Helper: strict bounds, clamping, and the loops that
// must end for zero, negative-unit and non-finite inputs.
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/Helper.h"
#include "platform/engine/Log.h"

namespace meadow {
namespace {

// Checks Helper's arithmetic on amounts held as a mantissa and a unit, where one unit is a factor
// of 1000. Most tests walk a table of cases, pass the pairs to Helper and compare the mantissa and
// unit it writes back through its reference parameters. Log captures around the bad inputs show
// which calls report an error and which stay silent. The last test compares the quick comparisons
// with their normalising counterparts over a grid of pairs.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Stands for value times 1000 to the power of unit: {5, 1} is 5000, and so is {5000, 0}.
struct Pair {
    double value;
    int unit;
};

// The expected pair is a plus b times the factor, normalised.
struct AddCase {
    const char* name;
    Pair a;
    Pair b;
    double times;
    Pair expected;
};

TEST(HelperAddValue, TableOfSums) {
    const AddCase cases[] = {
        {"crosses the bound", {999.9, 0}, {0.2, 0}, 1, {1.0001, 1}},
        {"exactly 1000 stays (strict bound)", {999.5, 0}, {0.5, 0}, 1, {1000, 0}},
        {"smaller unit added", {5, 3}, {7, 1}, 1, {5.000007, 3}},
        {"bigger unit added", {5, 1}, {7, 3}, 1, {7.000005, 3}},
        {"times scales the addend", {1, 1}, {2, 0}, 500, {2, 1}},
        {"plain amount grows a unit", {0, 0}, {1500, 0}, 1, {1.5, 1}},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        double v = c.a.value;
        int u = c.a.unit;
        // The sum replaces v and u. With {5, 3} and {7, 1} the addend lies two units lower, so 7 /
        // 1000 / 1000 = 0.000007 is added at unit 3.
        Helper::AddValue(v, u, c.b.value, c.b.unit, c.times);
        EXPECT_NEAR(v, c.expected.value, 1e-9);
        EXPECT_EQ(u, c.expected.unit);
    }
    // A mantissa near the top of the double range comes down in bounded steps.
    double v = 1e300;
    int u = 0;
    // Adding zero still normalises: 99 divisions by 1000 bring 1e300 to about 1000, which the
    // strict bound leaves alone, so the unit is 99 and not 100.
    Helper::AddValue(v, u, 0, 0);
    EXPECT_GT(v, 1);
    EXPECT_LE(v, 1000);
    EXPECT_EQ(u, 99);
}

TEST(HelperAddValue, NonFiniteInputsAreLoggedAndIgnored) {
    Log::Capture capture;
    double v = 5;
    int u = 2;
    Helper::AddValue(v, u, kInf, 0);
    Helper::AddValue(v, u, kNaN, 3);
    // The addend is finite here; an infinite factor alone is enough to have the call refused.
    Helper::AddValue(v, u, 1, 0, kInf);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(u, 2);
    EXPECT_EQ(capture.Count(LogLevel::Error), 3);

    // An overflowing sum keeps the old amount instead of hanging on ∞ / 1000.
    v = DBL_MAX;
    u = 0;
    // Both operands are finite, but their sum overflows to infinity, so the check has to cover the
    // result as well as the inputs.
    Helper::AddValue(v, u, DBL_MAX, 0);
    EXPECT_EQ(v, DBL_MAX);
    EXPECT_EQ(u, 0);

    // A balance that is already broken restarts from zero.
    v = kNaN;
    u = 7;
    // The old unit 7 is dropped along with the NaN, so the result is just the addend, 3 at unit 1.
    Helper::AddValue(v, u, 3, 1);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(u, 1);
}

// The logs flag is set only for the row whose subtrahend keeps a higher unit than the normalised
// balance. The other shortfalls give zero silently.
struct MinusCase {
    const char* name;
    Pair a;
    Pair b;
    Pair expected;
    bool logs;
};

TEST(HelperMinusValue, TableOfDifferences) {
    const MinusCase cases[] = {
        {"higher unit subtracted", {5, 1}, {6, 2}, {0, 0}, true},
        {"negative at a lower unit", {5, 1}, {6000, 0}, {0, 0}, false},
        {"moves down a unit", {2, 1}, {1.5, 1}, {500, 0}, false},
        {"7 units apart subtracts nothing", {3, 8}, {5, 1}, {3, 8}, false},
        {"mantissa 1 comes out as 1000 one unit lower", {1, 8}, {5, 1}, {1000, 7}, false},
        {"5 units apart still subtracts", {1, 5}, {1, 0}, {999.999999999999, 4}, false},
        {"zero at a high unit ends at unit 0", {4, 3}, {4, 3}, {0, 0}, false},
        {"zero at a negative unit stays (bounded)", {0, -5}, {0, -7}, {0, -5}, false},
        // A fresh save's 20000 coins sit at unit 0: a price of 2 K is taken from them, not all of them.
        {"an unnormalised balance pays a price of a higher unit", {20000, 0}, {2, 1}, {18, 1}, false},
        {"an unnormalised balance below the price", {1500, 0}, {2, 1}, {0, 0}, false},
    };
    for (const MinusCase& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Capture capture;
        // No row expects -1, so a call that left an output unwritten would fail.
        double v = -1;
        int u = -1;
        // {2, 1} less {1.5, 1} leaves 0.5 at unit 1, which is written as 500 at unit 0. {20000, 0}
        // is first normalised to {20, 1}, so taking {2, 1} leaves {18, 1}.
        Helper::MinusValue(c.a.value, c.a.unit, c.b.value, c.b.unit, v, u);
        EXPECT_NEAR(v, c.expected.value, 1e-6);
        EXPECT_EQ(u, c.expected.unit);
        EXPECT_EQ(capture.Contains("[Minus] Error minus."), c.logs);
    }
}

TEST(HelperMinusValue, NonFiniteOperandsCountAsZero) {
    Log::Capture capture;
    double v;
    int u;
    // The infinite balance becomes zero, and taking 1 K from zero is clamped to zero at unit 0.
    Helper::MinusValue(kInf, 2, 1, 1, v, u);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(u, 0);
    // A NaN price takes nothing, so the balance comes back with its unit.
    Helper::MinusValue(7, 2, kNaN, 1, v, u);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(u, 2);
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);
}

TEST(HelperFixNumber, MovesUpAndStaysBounded) {
    double v = 5;
    int u = 2;
    // The mantissa is multiplied by 1000 while the unit drops by one. It stops here at 5000, at
    // unit 1, without going on to unit 0.
    EXPECT_EQ(Helper::FixNumber(v, u), 5000);  // stops once it carries three more digits
    EXPECT_EQ(u, 1);

    v = 1500;
    u = 1;
    Helper::FixNumber(v, u);
    EXPECT_EQ(v, 1500);
    EXPECT_EQ(u, 1);

    float f = 0.005f;
    u = 2;
    // Two steps are needed: 0.005 at unit 2 becomes 5 at unit 1, then 5000 at unit 0.
    EXPECT_EQ(Helper::FixNumber(f, u), 5000.0f);
    EXPECT_EQ(u, 0);

    // These would never end with "unit ≠ 0" or a zero mantissa counting down.
    v = 0;
    u = INT_MAX;
    Helper::FixNumber(v, u);
    EXPECT_EQ(u, 0);
    v = 5;
    u = -3;
    // A negative unit is left alone, as there is no unit 0 further down to reach.
    Helper::FixNumber(v, u);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(u, -3);
    v = -2;
    u = 400;
    // A negative mantissa never grows to 1000, so only the unit reaching 0 can end this.
    Helper::FixNumber(v, u);
    EXPECT_EQ(u, 0);
    f = 1e-30f;
    u = 1000;
    // About eleven steps lift 1e-30 to 1000, long before the unit runs out, so here the mantissa
    // ends the loop.
    Helper::FixNumber(f, u);
    EXPECT_GE(f, 1000.0f);
}

TEST(HelperFixUnit, StrictBoundAndBadInput) {
    double v = 1000;
    int u = 0;
    // The new unit is returned and also stored in u. Exactly 1000 does not move, so u is still 0
    // for the next call.
    EXPECT_EQ(Helper::FixUnit(v, u), 0);
    v = 1000.5;
    EXPECT_EQ(Helper::FixUnit(v, u), 1);
    EXPECT_NEAR(v, 1.0005, 1e-12);

    v = 1e300;
    u = 0;
    EXPECT_EQ(Helper::FixUnit(v, u), 99);  // 999.99999999999966 at unit 99

    Log::Capture capture;
    v = kInf;
    u = 3;
    // Infinity divided by 1000 stays infinite, so the pair is reset to zero at unit 0 with one
    // error.
    EXPECT_EQ(Helper::FixUnit(v, u), 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}

// The expected pair is a / b rounded down to a whole count, in the form FixNumber gives.
struct TimesCase {
    const char* name;
    Pair a;
    Pair b;
    Pair expected;
};

TEST(HelperGetTimesValue, TableOfQuotients) {
    const TimesCase cases[] = {
        {"5 M / 2 K", {5, 2}, {2, 1}, {2500, 0}},
        {"FixNumber form kept", {7.5, 3}, {2.5, 0}, {3000, 2}},
        {"rounded down", {10, 0}, {3, 0}, {3, 0}},
        {"5 K / 2 M is 0, not 2 at unit -1", {5, 1}, {2, 2}, {0, 0}},
        {"unnormalised dividend at a lower unit", {5000, 1}, {2, 2}, {2, 0}},
        {"zero quotient, divisor a higher unit", {0, 1}, {5, 3}, {0, 0}},
        {"zero quotient, dividend a higher unit", {0, 3}, {5, 1}, {0, 0}},
        {"far lower unit", {5, 0}, {1, INT_MAX}, {0, 0}},
    };
    for (const TimesCase& c : cases) {
        SCOPED_TRACE(c.name);
        double v = -1;
        int u = -1;
        // 5 M / 2 K is 2.5 at unit 1, written as 2500 at unit 0. {5000, 1} / {2, 2} is 2500 / 1000
        // = 2.5, and rounding down leaves 2.
        Helper::GetTimesValue(c.a.value, c.a.unit, c.b.value, c.b.unit, v, u);
        EXPECT_EQ(v, c.expected.value);
        EXPECT_EQ(u, c.expected.unit);
    }
}

TEST(HelperGetTimesValue, BadDivisorGivesZeroWithALog) {
    // A negative divisor is refused just like zero and the non-finite ones.
    for (double divisor : {0.0, -2.0, kInf, kNaN}) {
        SCOPED_TRACE(divisor);
        Log::Capture capture;
        double v = -1;
        int u = -1;
        Helper::GetTimesValue(5, 2, divisor, 0, v, u);
        EXPECT_EQ(v, 0);
        EXPECT_EQ(u, 0);
        EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    }
}

TEST(HelperGetRealExchangeCoins, ProductNormalisedStrictly) {
    double v;
    int u;
    // 12 times 10000 is 120000 at unit 1, and one division by 1000 gives 120 at unit 2.
    Helper::GetRealExchangeCoins(v, u, 12, 1, 10000, 0);
    EXPECT_DOUBLE_EQ(v, 120);
    EXPECT_EQ(u, 2);
    Helper::GetRealExchangeCoins(v, u, 1, 0, 1000, 0);
    EXPECT_EQ(v, 1000);
    EXPECT_EQ(u, 0);
    Log::Capture capture;
    // The product overflows to infinity, which comes out as zero at unit 0.
    Helper::GetRealExchangeCoins(v, u, DBL_MAX, 0, 10, 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(u, 0);
}

// IsEqualOrSmaller reads from b's side, so it asks whether a balance a covers a price b. In each
// row the two flags are opposites.
struct CompareCase {
    const char* name;
    Pair a;
    Pair b;
    bool smaller;        // IsSmaller(a, b)
    bool equalOrSmaller; // IsEqualOrSmaller(a, b): b is not above a
};

TEST(HelperCompare, TableOfComparisons) {
    const CompareCase cases[] = {
        {"lower unit", {5, 2}, {1, 3}, true, false},
        {"equal", {5, 2}, {5, 2}, false, true},
        {"higher unit", {1, 3}, {999, 2}, false, true},
        {"same unit, smaller mantissa", {4, 2}, {5, 2}, true, false},
        // Unnormalised pairs compare by amount: a fresh 20000 coins affords 1 K.
        {"20000 at unit 0 against 1 K", {20000, 0}, {1, 1}, false, true},
        {"1000 at unit 7 equals 1 at unit 8", {1000, 7}, {1, 8}, false, true},
        {"999 against 1 K", {999, 0}, {1, 1}, true, false},
        {"0.5 M against 600 K", {0.5, 2}, {600, 1}, true, false},
        {"zero at a high unit", {0, 5}, {1, 0}, true, false},
        {"below zero units", {2, -1}, {1, 0}, true, false},
        {"1 against just under 1000 one unit down", {1, 4}, {999.9999999, 3}, false, true},
        {"negative mantissa", {-5, 0}, {1, 0}, true, false},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(c.name);
        // {20000, 0} normalises to {20, 1}, which is above {1, 1}. Comparing the raw units alone
        // would wrongly call it smaller.
        EXPECT_EQ(Helper::IsSmaller(c.a.value, c.a.unit, c.b.value, c.b.unit), c.smaller);
        EXPECT_EQ(Helper::IsEqualOrSmaller(c.a.value, c.a.unit, c.b.value, c.b.unit), c.equalOrSmaller);
    }
}

// The inline comparisons agree with the normalising ones over awkward mantissas
// (bounds, zeros, signs, infinities, NaN, subnormals) and units on both sides of 0.
TEST(HelperCompare, InlinePathsAgreeWithNormalisedCopies) {
    // The nextafter values sit one representable step below 1 and 1000, where a shortcut based on
    // the unit alone is most likely to go wrong.
    const double values[] = {0.0,      -0.0,
                             1.0,      std::nextafter(1.0, 0.0),
                             999.999,  std::nextafter(1000.0, 0.0),
                             1000.0,   1000.0001,
                             1e300,    -5.0,
                             -1e300,   std::nan(""),
                             HUGE_VAL, -HUGE_VAL,
                             5e-324,   500.0,
                             12.5};
    const int units[] = {-3, -1, 0, 1, 2, 7};
    for (double a : values)
        for (int ua : units)
            for (double b : values)
                for (int ub : units) {
                    SCOPED_TRACE(testing::Message() << a << "@" << ua << " vs " << b << "@" << ub);
                    // 17 mantissas and 6 units give 102 pairs and 10404 comparisons, so ASSERT
                    // ends the test at the first mismatch instead of flooding the output.
                    ASSERT_EQ(Helper::IsSmaller(a, ua, b, ub), Helper::IsSmallerSlow(a, ua, b, ub));
                    ASSERT_EQ(Helper::IsEqualOrSmaller(a, ua, b, ub), Helper::IsEqualOrSmallerSlow(a, ua, b, ub));
                }
}

}  // namespace
}  // namespace meadow
