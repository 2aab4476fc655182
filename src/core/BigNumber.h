#pragma once
// BigNumber: a big number by reference (number × 1000^units) whose methods change
// it in place and return it; it feeds the HUD's rolling counter. Like
// StructBigNumber it balances with a non-strict bound and compares with a 0.01
// tolerance; comparisons and sums bring their operands to FixNumber form in place.
#include <cstdint>
#include <string>

namespace meadow {

class BigNumber {
public:
    double number = 0.0;
    int units = 0;
    static constexpr int init_units = 0;

    // Construction and assignment: units below 0 become 0, the mantissa is
    // balanced; a non-finite mantissa is logged and taken as 0.
    BigNumber() = default;
    BigNumber(double num, int units);
    explicit BigNumber(int64_t num);
    BigNumber& SetNumber(double num, int units);
    BigNumber& SetNumber(double num);
    BigNumber& SetNumber(const BigNumber& other);         // copied, units ≥ 0, not balanced
    BigNumber& SetIntegerNumber(const BigNumber& other);  // mantissa truncated into the int range

    // Normalisation: BalanceUnits divides while ≥ 1000; FixNumber multiplies while
    // < 1000 above unit 0; FixNumberLowerThan1000 divides while strictly > 1000.
    BigNumber& BalanceUnits();
    double FixNumber();
    double FixNumberLowerThan1000();

    // Arithmetic in place. Minus of a higher unit logs "Minus Error" and leaves
    // this (in FixNumber form); a negative difference gives 0.
    BigNumber& Add(BigNumber& other);
    BigNumber& Add(double num);  // num at this number's unit
    BigNumber& Minus(BigNumber& other);
    // this / other as a plain ratio; the operand of the higher unit is rescaled in
    // place (up to 100 units apart). A zero divisor logs and gives 0.
    double Division(BigNumber& other);

    // Comparisons: Equals = equal units and whole parts; IsBiggerThan is ≥ with
    // the tolerance; IsBiggerAndNotEquals is strictly >.
    bool Equals(BigNumber& other);
    bool IsBiggerThan(BigNumber& other);
    bool IsBiggerAndNotEquals(BigNumber& other);

    // Texts (see StructBigNumber); ToString balances in place first.
    // ToInternationalizationString: "1.50", "12.5", "125" by size, then the suffix.
    const std::string& GetUnit() const;
    std::string ToString();
    static std::string GetSpecialString(const std::string& text);
    std::string ToInternationalizationString() const;
    std::string GetInternationalizationNum() const;
};

bool operator>(BigNumber& a, BigNumber& b);
bool operator<(BigNumber& a, BigNumber& b);
bool operator>=(BigNumber& a, BigNumber& b);
bool operator<=(BigNumber& a, BigNumber& b);

}  // namespace meadow
