/*
 * Keeps one cached layout of a label's text and draws, measures and fit-tests from it. Queries and
 * Populate go through LayoutFor, which rebuilds only when a setting or the box differs from the
 * last request, so fields can be changed freely without a dirty flag. Best fit runs trial builds
 * in that same cached layout, and the fit tests read whatever build came last.
 */
#include "platform/ui/Text.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Utf8.h"

namespace meadow {

Text::Text() { raycastTarget = false; }

namespace {
// Half a pixel of slack: a text measured exactly at its box's edge fits.
constexpr float FitSlack = 0.5f;
}  // namespace

void Text::Build(int size, bool wrapped, Vector2 box) {
    TextSettings s;
    s.font = font.get();
    s.fontSize = size;
    s.alignH = alignH;
    s.alignV = alignV;
    s.wrap = wrapped;
    s.lineSpacing = lineSpacing;
    s.bidi = bidi;
    _layout.Build(_text, s, box);
    _shownSize = size;
}

bool Text::BuiltFits(Vector2 box) const {
    return _layout.preferredWidth() <= box.x + FitSlack && _layout.preferredHeight() <= box.y + FitSlack;
}

// Line starts are judged by the character before them: "hello" cut as "hel" and "lo" starts its
// second line at source 3, after an "l", so a word is broken; "go on" cut at the space is not.
bool Text::BuiltBreaksAWord() const {
    // A line may begin after a space or a line feed, or next to a CJK character.
    std::u32string chars = Utf8::Decode(_text);
    auto cjk = [](char32_t c) { return c >= 0x2E80; };
    const auto& glyphs = _layout.glyphs();
    for (const TextLine& line : _layout.lines()) {
        if (line.glyphCount == 0 || line.firstGlyph == 0) continue;
        int first = glyphs[size_t(line.firstGlyph)].source;
        // Glyphs are in visual order, so in right-to-left text the line's earliest character need
        // not be its first glyph.
        for (int i = 0; i < line.glyphCount; ++i) first = std::min(first, glyphs[size_t(line.firstGlyph + i)].source);
        if (first <= 0 || size_t(first) > chars.size()) continue;
        char32_t before = chars[size_t(first - 1)];
        char32_t at = size_t(first) < chars.size() ? chars[size_t(first)] : U' ';
        if (before != U' ' && before != U'\n' && !cjk(before) && !cjk(at)) return true;
    }
    return false;
}

const TextLayout& Text::LayoutFor(Vector2 box) {
    Key key{_text, font.get(), fontSize, alignH, alignV, wrap, bidi, bestFit, minFontSize, lineSpacing, box};
    if (_hasLayout && key == _built) return _layout;
    // The key holds the requested fontSize, not the shrunk one, so a finished search is reused.
    // Colour and effect stay out because only drawing reads them.
    _built = std::move(key);
    _hasLayout = true;
    Build(fontSize, wrap, box);
    if (!bestFit || _text.empty() || BuiltFits(box)) return _layout;

    // The largest size that fits, first on one line, then wrapped; a search
    // over sizes, since a smaller size never measures larger.
    int low = std::clamp(minFontSize, 1, fontSize);
    auto largestFitting = [&](bool wrapped) {
        // 0 means no size fits; it cannot be a real size, as low is at least 1. With sizes 12 to
        // 28 the first probe is (12 + 27) / 2 = 19.
        int lo = low, hi = fontSize - 1, best = 0;
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            Build(mid, wrapped, box);
            if (BuiltFits(box) && !(wrapped && BuiltBreaksAWord())) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        return best;
    };
    if (int size = largestFitting(false)) {
        // The last probe may have been a size that failed, so the winner is built again.
        Build(size, false, box);
    } else if (int wrappedSize = box.x > 0 ? largestFitting(true) : 0) {
        Build(wrappedSize, true, box);
    } else {
        Build(low, box.x > 0, box);
    }
    return _layout;
}

int Text::shownFontSize() {
    layout();
    return _shownSize;
}

bool Text::Fits() {
    RectTransform* rt = rectTransform();
    Vector2 box = rt ? rt->size() : Vector2{0, 0};
    LayoutFor(box);
    return _text.empty() || BuiltFits(box);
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
    // A wrapped layout would report only its widest line, so this measures separately at the full
    // fontSize, leaving the cache alone.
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
    // The layout counts y down from the box top, which is rect.y + rect.height in the element's
    // y-up space.
    l.Draw(list, toCanvas, {rect.x, rect.y + rect.height}, c, effect, rasterScale);
}

}  // namespace meadow
