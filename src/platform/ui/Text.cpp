#include "platform/ui/Text.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/RectTransform.h"

namespace meadow {

Text::Text() { raycastTarget = false; }

const TextLayout& Text::LayoutFor(Vector2 box) {
    Key key{_text, font.get(), fontSize, alignH, alignV, wrap, bidi, lineSpacing, box};
    if (_hasLayout && key == _built) return _layout;
    TextSettings s;
    s.font = font.get();
    s.fontSize = fontSize;
    s.alignH = alignH;
    s.alignV = alignV;
    s.wrap = wrap;
    s.lineSpacing = lineSpacing;
    s.bidi = bidi;
    _layout.Build(_text, s, box);
    _built = std::move(key);
    _hasLayout = true;
    return _layout;
}

const TextLayout& Text::layout() {
    RectTransform* rt = rectTransform();
    Vector2 box = rt ? rt->size() : Vector2{0, 0};
    return LayoutFor(box);
}

float Text::preferredWidth() {
    // The unwrapped width, as a label that sizes itself to its text wants.
    RectTransform* rt = rectTransform();
    Vector2 box = rt ? rt->size() : Vector2{0, 0};
    if (!wrap) return LayoutFor(box).preferredWidth();
    TextSettings s;
    s.font = font.get();
    s.fontSize = fontSize;
    s.lineSpacing = lineSpacing;
    s.bidi = bidi;
    return TextLayout::Measure(_text, s).x;
}

float Text::preferredHeight() { return layout().preferredHeight(); }

void Text::Populate(DrawList2D& list, const Affine2D& toCanvas, const Rect& rect, float groupAlpha) {
    Color c = DrawColor(groupAlpha);
    if (c.a <= 0 || _text.empty()) return;
    const TextLayout& l = LayoutFor({rect.width, rect.height});
    // The effect's alpha follows the text's (TextLayout multiplies them).
    RectTransform* rt = rectTransform();
    float rasterScale = rt && rt->canvas() ? rt->canvas()->scaleFactor() : 1;
    l.Draw(list, toCanvas, {rect.x, rect.y + rect.height}, c, effect, rasterScale);
}

}  // namespace meadow
