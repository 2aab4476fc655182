#pragma once
// PanelWidgets: the parts the main-scene panels are drawn with - labels,
// rounded pills, icons, round and rounded buttons, fill bars, the panel frame
// (a dim screen that takes every touch, a card with a ribbon title and a close
// button) and the currency and ability icons, all drawn from shapes in code.
// Sizes and positions are canvas pixels of the 720 x 1280 reference canvas.
#include <functional>
#include <string>

#include "core/CurrencyEnums.h"
#include "core/EquipmentEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/ShapeTextures.h"

namespace meadow {

class Button;
class GameObject;
class Image;
class Text;

namespace PanelColors {
constexpr Color Ink = Color::Bytes(60, 52, 70);
constexpr Color Paper = Color::Bytes(255, 250, 240);
constexpr Color PaperEdge = Color::Bytes(230, 215, 190);
constexpr Color CoinGold = Color::Bytes(255, 204, 52);
constexpr Color DiamondBlue = Color::Bytes(110, 210, 255);
constexpr Color Green = Color::Bytes(98, 193, 114);
constexpr Color Orange = Color::Bytes(255, 150, 60);
constexpr Color Blue = Color::Bytes(70, 150, 240);
constexpr Color Purple = Color::Bytes(160, 100, 230);
constexpr Color Pink = Color::Bytes(240, 100, 150);
constexpr Color Teal = Color::Bytes(40, 185, 170);
constexpr Color Red = Color::Bytes(235, 80, 80);
constexpr Color Grey = Color::Bytes(150, 156, 170);
constexpr Color Affordable = Color::Bytes(40, 120, 230);
constexpr Color Unaffordable = Color::Bytes(225, 60, 60);
}  // namespace PanelColors

// How a panel frame looks: the ribbon's and its title's share of the card's
// width, and the close button's colour and whether it has a lip.
struct PanelFrameStyle {
    float ribbonWidth = 0.74f;
    float titleWidth = 0.68f;
    Color close = PanelColors::Red;
    bool closeLip = true;
};

struct PanelWidgets {
    // A centred one-line label (outlined for text over colour).
    static Text* Label(GameObject* parent, const std::string& text, int fontSize, Vector2 size, Vector2 position,
                       Color color = Color::White(), bool outline = true);
    static Image* Pill(GameObject* parent, const char* name, Vector2 size, Vector2 position, Color color,
                       float radius = -1);
    static Image* Circle(GameObject* parent, const char* name, float size, Vector2 position, Color color);
    static Image* IconImage(GameObject* parent, Icon icon, float size, Vector2 position, Color color);
    // A rounded button with a darker lip under it.
    static Button* MakeButton(GameObject* parent, const char* name, Vector2 size, Vector2 position, Color color,
                              std::function<void()> onClick, float radius = -1);
    // The same button standing flat, without the lip.
    static Button* FlatButton(GameObject* parent, const char* name, Vector2 size, Vector2 position, Color color,
                              std::function<void()> onClick, float radius = -1);
    // Shrinks a label's font from `largest` until its text fits the label (its
    // width, or its height for a wrapping label).
    static void Fit(Text* text, int largest, int smallest = 12);
    // Sets a label's text at the largest font it was made with that fits.
    static void SetFitted(Text* text, const std::string& value);
    // A horizontal bar; returns the fill image (fillAmount 0..1).
    static Image* Bar(GameObject* parent, const char* name, Vector2 size, Vector2 position, Color fill);
    // The frame of a panel: returns the hidden root; card and title through the
    // pointers. Without onClose the card has no close button.
    static GameObject* PanelRoot(GameObject* canvas, const char* name, Vector2 cardSize, Color ribbon, Text** title,
                                 std::function<void()> onClose, GameObject** cardOut,
                                 const PanelFrameStyle& style = {});
};

// The font size a label was made with (what SetFitted starts from).
class FitLabel : public Component {
public:
    int largest = 28;
};

// An icon for a currency (coins, exchange currency, diamonds, a video, the lock)
// that can be switched to another one.
class UICurrencyIcon : public Component {
public:
    static UICurrencyIcon* Create(GameObject* parent, float size, Vector2 position);
    void SetCurrency(CurrencyEnums::CurrencyId id);
    CurrencyEnums::CurrencyId currency() const { return _currency; }

    GameObject* icons[int(CurrencyEnums::CurrencyId::Count)] = {};

private:
    CurrencyEnums::CurrencyId _currency = CurrencyEnums::CurrencyId::Count;
};

// An ability's badge: the earn ability a coin with a rising arrow, the discount
// a price tag with "%", the coin boost a coin with "x5"; its colour deepens with the level.
struct AbilityIcon {
    static GameObject* Create(GameObject* parent, EquipmentEnums::AbilityId id, int level, float size,
                              Vector2 position);
    static Color ColorOf(EquipmentEnums::AbilityId id, int level);
};

}  // namespace meadow
