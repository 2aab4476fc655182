#pragma once
// NumberText: renders big-number pairs (value × 1000^unit) as HUD texts, with one
// reusable builder and the coin and exchange-currency caches, so a balance drawn
// every frame allocates nothing until it changes. ApplicationManager and
// GlobalEffectsData each own one (over their _Unit table) and forward to it:
//   GetUnit, AppendFromUnit (three forms), GetPlayerCoinsText, GetPlayerCocaText
//   and DebugToString map one to one; GlobalEffectsData's GetPlayerCocaText also
//   logs "GetPlayerCocaText=> value:<v> unit:<u>" before forwarding.
// A returned text stays valid until the next rendering through the same owner.
#include <cstdint>
#include <string>
#include <string_view>

namespace meadow {

class Unit;

class NumberText {
public:
    // table null means Unit::Game().
    explicit NumberText(const Unit* table = nullptr);
    void SetTable(const Unit* table) { _table = table; }
    const Unit& Table() const;

    // The suffix at table position (unit − 1 for a unit); "" when negative.
    const std::string& GetUnit(int position) const;

    // Renderings into the owner's builder; the suffix follows when unit > 0.
    // needFloat with unit ≠ 0: three decimals ("f3"); else the mantissa rounded
    // half to even. Non-finite mantissas render as 0.
    const std::string& AppendFromUnit(int value, int unit);
    const std::string& AppendFromUnit(float value, int unit);
    const std::string& AppendFromUnit(double value, int unit, bool needFloat);

    // Cached balance texts: coins re-render when the mantissa moves by 0.001 or
    // the unit changes; the exchange currency when its whole part or unit does.
    const std::string& GetPlayerCoinsText(double value, int unit);
    const std::string& GetPlayerCocaText(double value, int unit);

    // Logs "[Debug] Convert to string: <text>" with the unit-0 rendering.
    void DebugToString(double value);

    // Formatting primitives (invariant culture), appending to out.
    static void AppendInteger(std::string& out, int64_t value);
    static void AppendRoundedEven(std::string& out, double value);
    static void AppendFixed(std::string& out, double value, int decimals);
    // Custom patterns "#,0" (0, 0), "#,0.###" (0, 3), "#,0.0" (1, 1), "#,0.00" (2, 2):
    // 15 significant digits, then halves away from zero at the last decimal kept.
    static void AppendGrouped(std::string& out, double value, int minDecimals, int maxDecimals);
    // Three significant digits, truncated: "1.2346" → "1.23", "123.4" → "123".
    static std::string GetSpecialString(std::string_view text);

private:
    void AppendSuffix(int unit);

    const Unit* _table;
    std::string _builder;
    std::string _coinsText = "0";
    double _coinsValue = 0.0;
    int _coinsUnit = 0;
    std::string _cocaText = "0";
    double _cocaValue = 0.0;
    int _cocaUnit = 0;
};

}  // namespace meadow
