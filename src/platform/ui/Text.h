#pragma once
// Text: a label drawn with the text engine (TextLayout) in its rectangle: any
// script, fonts chosen per character, Arabic shaped and ordered, wrapping at
// the rectangle's width, alignment, line spacing, and an outline or shadow
// for HUD text over the 3D scene. preferredWidth/Height measure the text as
// laid out (containers size themselves from them). Not a raycast target
// unless asked, so labels never steal taps from the world.
//
// Best fit (for labels in a box: buttons, badges, captions): the text keeps
// fontSize when it fits its rectangle; otherwise it shrinks on one line down
// to minFontSize, and when even that is too wide it wraps onto more lines at
// the largest size whose lines fit the rectangle's height. A text that fits in
// no way is drawn at minFontSize, wrapped.
#include <memory>
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

namespace meadow {

class Font;

class Text : public Graphic {
public:
    Text();

    const std::string& text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }

    std::shared_ptr<Font> font;  // null: the library's default font
    int fontSize = 28;           // canvas pixels
    TextAlignH alignH = TextAlignH::Left;
    TextAlignV alignV = TextAlignV::Top;
    void SetAlignment(TextAnchor anchor) {
        alignH = AlignHOf(anchor);
        alignV = AlignVOf(anchor);
    }
    bool wrap = true;          // wrap at the rectangle's width
    float lineSpacing = 1.0f;
    bool bidi = true;          // off for text the caller already shaped and ordered
    TextEffect effect;
    bool bestFit = false;      // shrink, then wrap, to stay in the rectangle
    int minFontSize = 12;      // the smallest size best fit goes down to

    // The size the text is drawn at (fontSize unless best fit shrank it).
    int shownFontSize();
    // Whether the laid out text lies inside its rectangle.
    bool Fits();

    // The size the text takes (at the current rectangle width when wrapping), canvas pixels.
    float preferredWidth();
    float preferredHeight();
    // The layout for the current settings and rectangle.
    const TextLayout& layout();

    void Populate(DrawList2D& list, const Affine2D& toCanvas, const Rect& rect, float groupAlpha) override;

private:
    struct Key {
        std::string text;
        Font* font = nullptr;
        int fontSize = 0;
        TextAlignH alignH{};
        TextAlignV alignV{};
        bool wrap = false, bidi = true, bestFit = false;
        int minFontSize = 0;
        float lineSpacing = 0;
        Vector2 box;
        bool operator==(const Key&) const = default;
    };
    const TextLayout& LayoutFor(Vector2 box);
    void Build(int size, bool wrapped, Vector2 box);
    bool BuiltFits(Vector2 box) const;
    bool BuiltBreaksAWord() const;

    std::string _text;
    TextLayout _layout;
    Key _built;
    bool _hasLayout = false;
    int _shownSize = 0;
};

}  // namespace meadow
