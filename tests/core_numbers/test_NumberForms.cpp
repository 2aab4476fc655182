// StructBigNumber and BigNumber: non-strict balancing, inclusive comparisons
// with a 0.01 tolerance, the signed subtraction, and the texts of ToString.
#include <cfloat>
#include <climits>
#include <limits>

#include <gtest/gtest.h>

#include "NumbersTestSupport.h"
#include "core/BigNumber.h"
#include "core/StructBigNumber.h"
#include "platform/engine/Log.h"

namespace meadow {
namespace {

// Checks the two number classes, which hold a mantissa and a unit like the Helper pairs but move
// up a unit at exactly 1000. StructBigNumber's arithmetic returns new values, while BigNumber
// changes itself and may also rescale the object passed to it, so several tests check the operands
// after a call. The ExpectAmount overloads compare the mantissa with a small tolerance and the
// unit exactly. The last tests cover loops on extreme input and the texts, which use a small known
// suffix table.
void ExpectAmount(const StructBigNumber& n, double number, int units) {
    EXPECT_NEAR(n.number, number, 1e-9);
    EXPECT_EQ(n.units, units);
}

void ExpectAmount(const BigNumber& n, double number, int units) {
    EXPECT_NEAR(n.number, number, 1e-9);
    EXPECT_EQ(n.units, units);
}

TEST(StructBigNumber, Construction) {
    ExpectAmount(StructBigNumber(int64_t(1500000)), 1.5, 2);
    ExpectAmount(StructBigNumber(int64_t(999999)), 999.999, 1);
    ExpectAmount(StructBigNumber(int64_t(999)), 999, 0);
    ExpectAmount(StructBigNumber(1000.0, 0), 1, 1);  // non-strict bound
    // The negative unit counts as 0: 1500 at unit 0 then balances to 1.5 at unit 1.
    ExpectAmount(StructBigNumber(1500.0, -2), 1.5, 1);
    ExpectAmount(StructBigNumber::One(), 1, 0);
    ExpectAmount(StructBigNumber::MinusOne(), -1, 0);

    Log::Capture capture;
    // Only the mantissa is reset to zero; the unit 3 survives.
    ExpectAmount(StructBigNumber(std::numeric_limits<double>::infinity(), 3), 0, 3);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);

    BigNumber big(2500.0, 1);
    ExpectAmount(StructBigNumber(big), 2.5, 2);
}

TEST(StructBigNumber, Arithmetic) {
    using S = StructBigNumber;
    ExpectAmount(S(999.5, 0) + S(0.5, 0), 1, 1);  // unlike Helper.AddValue
    ExpectAmount(S(5, 3) + S(7, 1), 5.000007, 3);
    ExpectAmount(S(5, 1) + S(7, 3), 7.000005, 3);
    ExpectAmount(S(2, 1).Minus(S(1.5, 1)), 500, 0);
    ExpectAmount(S(3, 8).Minus(S(5, 1)), 3, 8);  // 7 units apart: nothing subtracted
    // Minus clamps a shortfall to zero, whereas the minus operator below keeps the sign.
    ExpectAmount(S(5, 1).Minus(S(6000, 0)), 0, 0);
    ExpectAmount(S(1, 0) - S(3, 0), -2, 0);  // the signed difference
    ExpectAmount(S(3, 2) - S(1, 2), 2, 2);
    ExpectAmount(-S(4, 2), -4, 2);
    // 3 / 2 is 1.5 at unit 1, and the quotient is written as 1500 at unit 0.
    ExpectAmount(S(3, 1) / 2, 1500, 0);
    ExpectAmount(S(2, 1) * 0.25f, 500, 0);
    ExpectAmount(S(999, 0) * 2.0f, 1998, 0);  // not balanced after a product

    Log::Capture capture;
    StructBigNumber a(5, 1);
    // A subtrahend of a higher unit is not clamped to zero: the call logs and returns the left
    // operand, 5 at unit 1 written as 5000 at unit 0.
    ExpectAmount(a.Minus(S(6, 2)), 5000, 0);  // left in FixNumber form
    EXPECT_TRUE(capture.Contains("Minus Error"));
    ExpectAmount(a, 5, 1);  // the operand itself is untouched
    ExpectAmount(S(7, 2) / 0, 0, 0);
    // The capture spans both the refused Minus and the division by zero, and together they leave
    // one record at Error level.
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}

TEST(StructBigNumber, ComparisonsAndEquality) {
    using S = StructBigNumber;
    // 1000 and 1000.005 at unit 0: each is "bigger" than the other.
    EXPECT_TRUE(S(1.0, 1) > S(1000.005, 0));
    EXPECT_TRUE(S(1000.005, 0) > S(1.0, 1));
    EXPECT_TRUE(S(1.0, 1) < S(1000.005, 0));
    EXPECT_TRUE(S(2, 2) > S(999, 1));
    EXPECT_FALSE(S(999, 1) > S(2, 2));
    // The gap of 0.02 is wider than the tolerance of 0.01.
    EXPECT_FALSE(S(5, 0) > S(5.02, 0));

    // At unit 0 these are 1500 and 1500.7, which share the whole part 1500. The next line compares
    // 1500 with 1501.
    EXPECT_TRUE(S(1.5, 1) == S(1500.7, 0));  // whole parts
    EXPECT_FALSE(S(1.5, 1) == S(1501.2, 0));
    EXPECT_TRUE(S(1.5, 1) != S(1.5, 2));

    // A mantissa left far outside the int range by a product still compares.
    S huge = S(1, 0) * 1e15f;
    EXPECT_TRUE(huge == huge);

    BigNumber exact(1.5, 1);
    // Comparing with a BigNumber rewrites that operand, so its mantissa and unit must not be
    // relied on afterwards, though the amount stays the same.
    EXPECT_TRUE(S(1.5, 1) == exact);
    ExpectAmount(exact, 1500, 0);  // brought to FixNumber form in place
    BigNumber near(1500.7, 0);
    EXPECT_FALSE(S(1.5, 1) == near);  // exact mantissas against a BigNumber
}

TEST(BigNumber, InPlaceArithmetic) {
    BigNumber a(5, 3);
    BigNumber b(7, 1);
    // b is rescaled from 7 at unit 1 to 7000 at unit 0, and 7000 / 1000^3 = 0.000007 is then added
    // to a at unit 3.
    a.Add(b);
    ExpectAmount(a, 5.000007, 3);
    ExpectAmount(b, 7000, 0);  // the argument is left in FixNumber form

    // A plain number counts at unit 0, so 500 adds 0.5 to a mantissa at unit 1.
    ExpectAmount(BigNumber(2, 1).Add(500.0), 2.5, 1);
    ExpectAmount(BigNumber(999, 0).Add(1.0), 1, 1);

    BigNumber c(2, 1), d(1.5, 1);
    ExpectAmount(c.Minus(d), 500, 0);
    BigNumber e(5, 1), f(6000, 0);
    // 5000 - 6000 would be negative and is clamped to zero.
    ExpectAmount(e.Minus(f), 0, 0);

    Log::Capture capture;
    BigNumber g(5, 1), h(6, 2);
    ExpectAmount(g.Minus(h), 5000, 0);
    EXPECT_TRUE(capture.Contains("Minus Error"));

    BigNumber fromLong(int64_t(1500000));
    ExpectAmount(fromLong, 1.5, 2);
    BigNumber copy;
    ExpectAmount(copy.SetNumber(BigNumber(2500, 3)), 2.5, 4);
    BigNumber unbalanced;
    unbalanced.number = 1e12;
    // 1e12 does not fit an int and is capped at INT_MAX.
    ExpectAmount(copy.SetIntegerNumber(unbalanced), INT_MAX, 0);
    unbalanced.number = -7.9;
    // The fraction is cut toward zero, giving -7 and not -8.
    ExpectAmount(copy.SetIntegerNumber(unbalanced), -7, 0);

    BigNumber big(1e6, 0);
    // Setting the fields directly gives a known unbalanced start, whatever the constructor made of
    // its arguments.
    big.units = 0;
    big.number = 1e6;
    EXPECT_EQ(big.FixNumberLowerThan1000(), 1000);  // strict
    EXPECT_EQ(big.units, 1);
}

TEST(BigNumber, Division) {
    BigNumber a(3, 2), b(1.5, 1);
    // 3 at unit 2 becomes 3000 at unit 1, and 3000 / 1.5 = 2000.
    EXPECT_DOUBLE_EQ(a.Division(b), 2000);
    ExpectAmount(a, 3000, 1);  // the higher unit was rescaled in place
    BigNumber c(1, 0), d(4, 1);
    // Here the divisor has the higher unit, so it is the one rescaled: 1 / 4000 = 0.00025.
    EXPECT_DOUBLE_EQ(c.Division(d), 0.00025);
    ExpectAmount(d, 4000, 0);

    Log::Capture capture;
    BigNumber zero;
    EXPECT_EQ(c.Division(zero), 0);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);

    // Too far apart to rescale: capped, and the operands stay as they were.
    BigNumber far(1, 150), one(1, 0);
    // The true quotient is 1000^150 = 1e450, beyond the double range of about 1.8e308. The reverse
    // division is too small for a double and gives 0.
    EXPECT_EQ(far.Division(one), DBL_MAX);
    EXPECT_EQ(one.Division(far), 0);
    ExpectAmount(far, 1, 150);
}

TEST(BigNumber, Comparisons) {
    BigNumber a(1.0, 1), b(1000.005, 0);
    // The amounts are 1000 and 1000.005. The gap is within the tolerance, so IsBiggerThan holds
    // both ways, while IsBiggerAndNotEquals holds only for the larger one.
    EXPECT_TRUE(a.IsBiggerThan(b));
    EXPECT_TRUE(b.IsBiggerThan(a));
    EXPECT_FALSE(a.IsBiggerAndNotEquals(b));
    EXPECT_TRUE(b.IsBiggerAndNotEquals(a));
    EXPECT_TRUE(a.Equals(b));

    BigNumber c(5, 1), d(5000, 0), e(5.5, 1);
    // 5 at unit 1 and 5000 at unit 0 are the same amount, so both inclusive operators hold.
    EXPECT_TRUE(c >= d);
    EXPECT_TRUE(c <= d);
    EXPECT_TRUE(e > c);
    EXPECT_FALSE(e < c);
    EXPECT_TRUE(c < e);
}

TEST(NumberForms, BoundedOnBadInput) {
    // Zero or negative mantissas at absurd units: every loop ends.
    StructBigNumber s;
    s.number = 0;
    s.units = INT_MAX;
    EXPECT_EQ(s.FixNumber(), 0);
    EXPECT_EQ(s.units, 0);
    s.number = -5;
    s.units = 500;
    s.FixNumber();
    EXPECT_EQ(s.units, 0);
    StructBigNumber inf;
    inf.number = std::numeric_limits<double>::infinity();
    // Dividing infinity by 1000 never brings it under the bound, so balancing has to stop by
    // another rule.
    inf.BalanceUnits();
    EXPECT_EQ(inf.units, 0);

    BigNumber b;
    b.number = 0;
    b.units = INT_MAX;
    BigNumber one(1, 0);
    // The comparison rescales its argument in place, which is why b ends at unit 0.
    EXPECT_TRUE(one.IsBiggerThan(b));
    EXPECT_EQ(b.units, 0);
    BigNumber binf;
    binf.number = std::numeric_limits<double>::infinity();
    EXPECT_EQ(binf.FixNumberLowerThan1000(), binf.number);
}

// With the suffixes fixed at K, M, B and T, the expected texts do not depend on the game's own
// table.
class NumberFormTexts : public test::WithSmallUnitTable {};

TEST_F(NumberFormTexts, ToString) {
    struct Case {
        double number;
        int units;
        const char* text;
    };
    // With a suffix, three digits are kept and the rest is cut: 99.999 gives 99.9K, not 100K. At
    // unit 0 the number is rounded to a whole one, so 999.5 gives 1,000. 1234.5 is balanced to
    // 1.2345 at unit 1 first and gives 1.23K.
    const Case cases[] = {
        {1.2346, 2, "1.23M"},  {12.5, 1, "12.5K"},     {123.4, 1, "123K"},  {99.999, 1, "99.9K"},
        {5, 0, "5"},           {999.5, 0, "1,000"},    {1234.5, 0, "1.23K"}, {1.0005, 1, "1.00K"},
        {7, 9, "7T"},           // past the table: the last suffix
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StructBigNumber(c.number, c.units).ToString(), c.text);
        BigNumber big(c.number, c.units);
        EXPECT_EQ(big.ToString(), c.text);
    }
    EXPECT_EQ(StructBigNumber(3, 2).GetUnit(), "M");
    // Unit 0 has no suffix, as the table starts at unit 1.
    EXPECT_EQ(StructBigNumber(3, 0).GetUnit(), "");
}

TEST_F(NumberFormTexts, InternationalizationString) {
    EXPECT_EQ(BigNumber(1.5, 2).ToInternationalizationString(), "1.50M");
    // Unlike ToString, this text rounds: 12.25 gives 12.3K where cutting would give 12.2K.
    EXPECT_EQ(BigNumber(12.25, 1).ToInternationalizationString(), "12.3K");  // halves away from zero
    EXPECT_EQ(BigNumber(125, 1).ToInternationalizationString(), "125K");
    // Two decimals stay even at unit 0, where ToString gives a bare 5.
    EXPECT_EQ(BigNumber(5, 0).ToInternationalizationString(), "5.00");
    BigNumber unbalanced;
    unbalanced.number = 1234567;
    // The mantissa is printed as it stands, unbalanced, with grouped digits and no suffix.
    EXPECT_EQ(unbalanced.GetInternationalizationNum(), "1,234,567");
}

}  // namespace
}  // namespace meadow
