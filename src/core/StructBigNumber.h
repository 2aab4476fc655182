#pragma once
// StructBigNumber: a signed big number by value (number × 1000^units), used by
// the rolling coin counter of the HUD. Its own rules: balanced with a non-strict
// bound (a mantissa of 1000 becomes 1 of the next unit), comparisons inclusive
// with a tolerance of 0.01. Operations work on copies and leave the operands as
// they were. Subtracting a bigger amount is the only way to a negative value.
#include <cstdint>
#include <string>

namespace meadow {

class BigNumber;

class StructBigNumber {
public:
    double number = 0.0;
    int units = 0;
    static constexpr int init_units = 0;
    static const StructBigNumber _one;
    static const StructBigNumber _minusOne;

    // Construction: units below 0 become 0, the mantissa is balanced; a
    // non-finite mantissa is logged and taken as 0.
    StructBigNumber() = default;
    StructBigNumber(double num, int units);
    explicit StructBigNumber(int64_t num);
    StructBigNumber(const BigNumber& other);  // the implicit conversion

    static const StructBigNumber& One() { return _one; }
    static const StructBigNumber& MinusOne() { return _minusOne; }

    // Normalisation: BalanceUnits divides while the mantissa is ≥ 1000; FixNumber
    // multiplies while it is < 1000 above unit 0 and returns the mantissa.
    StructBigNumber& BalanceUnits();
    double FixNumber();
    StructBigNumber& SetNumber(double num);  // at unit 0, balanced
    // The same two loops on a bare pair (BigNumber shares them); both bounded
    // for zero, negative and infinite mantissas.
    static void BalancePair(double& number, int& units);
    static void FixPair(double& number, int& units);

    // Arithmetic on copies. Minus of a higher unit logs "Minus Error" and returns
    // this amount; a negative difference gives 0; a gap of 6 units or more
    // subtracts nothing.
    StructBigNumber Add(const StructBigNumber& other) const;
    StructBigNumber Minus(const StructBigNumber& other) const;
    // this ≥ other, mantissas within 0.01 count as equal.
    bool IsBiggerThan(const StructBigNumber& other) const;
    // Equal units and equal whole parts of the mantissas (both in FixNumber form).
    bool Equals(const StructBigNumber& other) const;

    // Texts: the suffix of the game's table ("" at unit 0), and "1,234" at unit 0
    // or three truncated significant digits plus suffix ("12.3K").
    const std::string& GetUnit() const;
    std::string ToString() const;
    static std::string GetSpecialString(const std::string& text);
};

StructBigNumber operator+(const StructBigNumber& a, const StructBigNumber& b);
// a − b, negative when b is bigger.
StructBigNumber operator-(const StructBigNumber& a, const StructBigNumber& b);
StructBigNumber operator-(const StructBigNumber& a);
// Scaled mantissa, moved up while below 1000 above unit 0, not balanced after;
// dividing by 0 logs and gives 0.
StructBigNumber operator/(const StructBigNumber& a, int n);
StructBigNumber operator*(const StructBigNumber& a, float f);
// Both inclusive: a > b is a.IsBiggerThan(b), a < b is b.IsBiggerThan(a).
bool operator>(const StructBigNumber& a, const StructBigNumber& b);
bool operator<(const StructBigNumber& a, const StructBigNumber& b);
bool operator==(const StructBigNumber& a, const StructBigNumber& b);
// Against a BigNumber: exact mantissas; the BigNumber is brought to FixNumber form in place.
bool operator==(const StructBigNumber& a, BigNumber& b);

}  // namespace meadow
