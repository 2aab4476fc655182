#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/render/DrawList2D.h"
#include "platform/ui/BidiParagraph.h"
#include "platform/ui/Font.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Utf8.h"

namespace meadow {

namespace {

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0x00A0; }
// A space a line may break at; the no-break space holds its neighbours together.
bool IsBreakSpace(char32_t c) { return IsSpace(c) && c != 0x00A0; }

// Characters that take no room and draw nothing (joiners, direction marks, fillers).
bool IsInvisible(char32_t c) {
    return c < 0x20 || c == 0x7F || c == 0xFEFF || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x2069);
}

// Scripts written without spaces between words: a line may break between any two of them.
bool IsIdeographic(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

// Punctuation that must not start a line.
bool NoBreakBefore(char32_t c) {
    static const std::u32string_view closing = U".,!?;:)]}%\u3001\u3002\uFF0C\uFF0E\uFF01\uFF1F\uFF1A\uFF1B\uFF09"
                                               U"\u300D\u300F\u3011\u3015\u3009\u300B\u2026\u30FC\u309D\u309E";
    return closing.find(c) != std::u32string_view::npos;
}

bool CanBreakBetween(char32_t a, char32_t b) {
    if (NoBreakBefore(b)) return false;
    return IsIdeographic(a) || IsIdeographic(b);
}

struct Item {
    char32_t cp;
    Font* font;
    float advance;
};

// The fonts a layout uses and the line metrics they add up to (the tallest
// ascent, the deepest descent, the widest line skip).
struct FontSet {
    FontSet(FontLibrary& library, Font* primary, int size) : library(library), primary(primary), size(size) {}
    FontLibrary& library;
    Font* primary;
    int size;
    float ascent = 0, descent = 0, lineSkip = 0;
    std::vector<Font*> used;

    void Note(Font* f) {
        if (!f || std::find(used.begin(), used.end(), f) != used.end()) return;
        used.push_back(f);
        FontMetrics m = f->Metrics(size);
        ascent = std::max(ascent, m.ascent);
        descent = std::min(descent, m.descent);
        lineSkip = std::max(lineSkip, m.lineSkip);
    }
};

// Font and advance of every character of a paragraph, in logical order (the
// bitmaps wait until a glyph is drawn, at the size it is drawn).
std::vector<Item> ItemsOf(const std::u32string& shaped, FontSet& fonts) {
    std::vector<Item> items(shaped.size());
    Font* previous = nullptr;
    for (size_t i = 0; i < shaped.size(); ++i) {
        char32_t cp = shaped[i] == U'\t' ? U' ' : shaped[i];
        Item& it = items[i];
        it.cp = cp;
        if (IsInvisible(cp)) {
            it.font = nullptr;
            it.advance = 0;
            continue;
        }
        it.font = fonts.library.Pick(fonts.primary, previous, cp);
        previous = it.font;
        fonts.Note(it.font);
        it.advance = it.font ? it.font->Advance(cp, fonts.size) : 0;
    }
    return items;
}

// Greedy line breaking on the logical order: the [from, to) range of each
// line. Spaces at a break are eaten; an empty paragraph is one empty line.
std::vector<std::pair<size_t, size_t>> BreakLines(const std::vector<Item>& items, bool wrap, float maxWidth) {
    std::vector<std::pair<size_t, size_t>> ranges;
    size_t n = items.size();
    if (n == 0) ranges.push_back({0, 0});
    size_t lineStart = 0;
    while (lineStart < n) {
        float width = 0;
        size_t lastBreak = 0;  // 0 = none yet on this line
        size_t cut = n;
        for (size_t i = lineStart; i < n; ++i) {
            const Item& it = items[i];
            if (wrap && i > lineStart && !IsBreakSpace(it.cp) && width + it.advance > maxWidth + 0.01f) {
                cut = lastBreak > lineStart ? lastBreak : i;
                break;
            }
            width += it.advance;
            if (IsBreakSpace(it.cp)) lastBreak = i + 1;
            else if (i + 1 < n && CanBreakBetween(it.cp, items[i + 1].cp)) lastBreak = i + 1;
        }
        ranges.push_back({lineStart, cut});
        lineStart = cut;
        if (cut < n)
            while (lineStart < n && IsBreakSpace(items[lineStart].cp)) ++lineStart;
    }
    return ranges;
}

struct PendingLine {
    std::vector<LaidGlyph> glyphs;
    float width = 0;
};

// The glyphs of one line in visual order, pen positions from its left edge.
PendingLine LayLine(const std::vector<Item>& items, size_t from, size_t to, const BidiParagraph& para, bool bidi,
                    size_t paraStart, int fontSize) {
    while (to > from && IsSpace(items[to - 1].cp)) --to;  // trailing spaces take no room
    PendingLine line;
    std::vector<int> order = para.VisualOrder(int(from), int(to - from));
    if (!bidi) {
        order.resize(to - from);
        for (size_t k = 0; k < order.size(); ++k) order[k] = int(from + k);
    }
    const Item* last = nullptr;
    for (int idx : order) {
        const Item& it = items[size_t(idx)];
        if (!it.font) continue;
        if (last && last->font == it.font && !bidi) line.width += it.font->Kerning(last->cp, it.cp, fontSize);
        LaidGlyph g;
        g.codepoint = it.cp;
        g.font = it.font;
        g.x = line.width;
        g.source = int(paraStart) + idx;
        line.glyphs.push_back(g);
        line.width += it.advance;
        last = &it;
    }
    return line;
}

// Every paragraph (split at line feeds) shaped, given fonts and broken into lines.
std::vector<PendingLine> BreakParagraphs(const std::u32string& all, const TextSettings& settings, Vector2 boxSize,
                                         FontSet& fonts) {
    const bool wrap = settings.wrap && boxSize.x > 0;
    std::vector<PendingLine> pending;
    size_t paraStart = 0;
    while (paraStart <= all.size()) {
        size_t paraEnd = all.find(U'\n', paraStart);
        if (paraEnd == std::u32string::npos) paraEnd = all.size();
        std::u32string logical = all.substr(paraStart, paraEnd - paraStart);
        if (!logical.empty() && logical.back() == U'\r') logical.pop_back();

        std::u32string shapedCopy;
        const BidiParagraph para(settings.bidi ? std::move(logical) : std::u32string());
        const std::u32string& shaped = settings.bidi ? para.shaped() : (shapedCopy = std::move(logical));
        const bool bidi = settings.bidi && para.hasRightToLeft();

        std::vector<Item> items = ItemsOf(shaped, fonts);
        for (auto [from, to] : BreakLines(items, wrap, boxSize.x))
            pending.push_back(LayLine(items, from, to, para, bidi, paraStart, fonts.size));

        if (paraEnd >= all.size()) break;
        paraStart = paraEnd + 1;
    }
    return pending;
}

// Lines stacked from the box top and aligned in the box; returns the block's size.
Vector2 Place(std::vector<PendingLine>& pending, const TextSettings& settings, Vector2 boxSize, const FontSet& fonts,
              std::vector<LaidGlyph>& glyphs, std::vector<TextLine>& lines) {
    float lineHeight = std::round(fonts.lineSkip * settings.lineSpacing);
    int count = int(pending.size());
    float blockHeight = count > 0 ? float(count - 1) * lineHeight + (fonts.ascent - fonts.descent) : 0;
    float widest = 0;
    for (const PendingLine& l : pending) widest = std::max(widest, l.width);

    float top = 0;
    if (settings.alignV == TextAlignV::Middle) top = std::round((boxSize.y - blockHeight) * 0.5f);
    else if (settings.alignV == TextAlignV::Bottom) top = boxSize.y - blockHeight;

    for (int li = 0; li < count; ++li) {
        PendingLine& p = pending[size_t(li)];
        TextLine line;
        line.width = p.width;
        line.baseline = top + fonts.ascent + float(li) * lineHeight;
        if (settings.alignH == TextAlignH::Center) line.x = std::round((boxSize.x - p.width) * 0.5f);
        else if (settings.alignH == TextAlignH::Right) line.x = boxSize.x - p.width;
        line.firstGlyph = int(glyphs.size());
        line.glyphCount = int(p.glyphs.size());
        for (LaidGlyph& g : p.glyphs) {
            g.x += line.x;
            g.baseline = line.baseline;
            g.line = li;
            glyphs.push_back(g);
        }
        lines.push_back(line);
    }
    return {widest, blockHeight};
}

}  // namespace

void TextLayout::Build(std::string_view text, const TextSettings& settings, Vector2 boxSize) {
    _glyphs.clear();
    _lines.clear();
    _preferred = {};
    _fontSize = std::clamp(settings.fontSize, 1, Font::MaxPixelSize);
    if (text.empty()) return;

    FontLibrary& library = FontLibrary::Instance();
    Font* primary = settings.font;
    if (!primary) {
        auto def = library.Default();
        primary = def ? def.get() : nullptr;
    }
    if (!primary && library.Fallbacks().empty()) return;  // no font at all (logged by the library)
    FontSet fonts(library, primary, _fontSize);
    fonts.Note(primary ? primary : library.Fallbacks().front());

    std::vector<PendingLine> pending = BreakParagraphs(Utf8::Decode(text), settings, boxSize, fonts);
    _preferred = Place(pending, settings, boxSize, fonts, _glyphs, _lines);
}

std::vector<TextRun> TextLayout::Runs() const {
    std::vector<TextRun> runs;
    for (int i = 0; i < int(_glyphs.size()); ++i) {
        const LaidGlyph& g = _glyphs[size_t(i)];
        if (runs.empty() || runs.back().font != g.font || _glyphs[size_t(i - 1)].line != g.line)
            runs.push_back({g.font, i, 0});
        runs.back().glyphCount++;
    }
    return runs;
}

std::u32string TextLayout::LineText(int line) const {
    std::u32string out;
    if (line < 0 || line >= int(_lines.size())) return out;
    const TextLine& l = _lines[size_t(line)];
    for (int i = 0; i < l.glyphCount; ++i) out.push_back(_glyphs[size_t(l.firstGlyph + i)].codepoint);
    return out;
}

void TextLayout::DrawGlyphs(DrawList2D& list, const Affine2D& toCanvas, Vector2 boxTopLeft, Vector2 offset,
                            Color color, float outline, float rasterScale) const {
    uint32_t rgba = color.ToRGBA8();
    // Bitmaps of another pixel size are drawn back at layout size (k canvas pixels per bitmap pixel).
    int rasterSize = _fontSize;
    if (rasterScale > 0 && std::fabs(rasterScale - 1) > 0.01f)
        rasterSize = std::clamp(int(std::lround(float(_fontSize) * rasterScale)), 1, Font::MaxPixelSize);
    float k = float(_fontSize) / float(rasterSize);
    int outlinePx = outline > 0 ? std::clamp(int(std::lround(outline / k)), 1, 8) : 0;
    // Unrotated, unscaled text gets its bitmaps snapped to the window's pixel grid.
    float windowScale = rasterScale > 0 ? rasterScale : 1;
    bool snap = std::fabs(toCanvas.b) < 1e-4f && std::fabs(toCanvas.c) < 1e-4f &&
                std::fabs(std::fabs(toCanvas.a) - 1) < 1e-4f && std::fabs(std::fabs(toCanvas.d) - 1) < 1e-4f;
    for (const LaidGlyph& g : _glyphs) {
        const Glyph* glyph = &g.font->GetGlyph(g.codepoint, rasterSize, outlinePx);
        if (!glyph->region.texture) continue;
        float x0 = g.x + glyph->left * k + offset.x, y0 = g.baseline + glyph->top * k + offset.y;
        float x1 = x0 + float(glyph->region.width) * k, y1 = y0 + float(glyph->region.height) * k;
        // Box space is y down from the box corner; the element's space is y up.
        auto at = [&](float x, float y) { return toCanvas.Apply({boxTopLeft.x + x, boxTopLeft.y - y}); };
        Vector2 p0 = at(x0, y0), p1 = at(x1, y0), p2 = at(x1, y1), p3 = at(x0, y1);
        if (snap) {  // bitmap pixels on window pixels: no resampling blur
            Vector2 d{std::round(p0.x * windowScale) / windowScale - p0.x,
                      std::round(p0.y * windowScale) / windowScale - p0.y};
            p0 = p0 + d, p1 = p1 + d, p2 = p2 + d, p3 = p3 + d;
        }
        const AtlasRegion& r = glyph->region;
        Vertex2D quad[4] = {{p0.x, p0.y, r.uvMin.x, r.uvMin.y, rgba},
                            {p1.x, p1.y, r.uvMax.x, r.uvMin.y, rgba},
                            {p2.x, p2.y, r.uvMax.x, r.uvMax.y, rgba},
                            {p3.x, p3.y, r.uvMin.x, r.uvMax.y, rgba}};
        list.AddQuad(r.texture, quad);
    }
}

void TextLayout::Draw(DrawList2D& list, const Affine2D& toCanvas, Vector2 boxTopLeft, Color color,
                      const TextEffect& effect, float rasterScale) const {
    if (_glyphs.empty() || color.a <= 0) return;
    Color under = effect.color * Color(1, 1, 1, color.a);
    if (effect.kind == TextEffect::Kind::Outline && effect.size > 0)
        DrawGlyphs(list, toCanvas, boxTopLeft, {}, under, std::min(effect.size, 8.0f), rasterScale);
    else if (effect.kind == TextEffect::Kind::Shadow && effect.size > 0)
        DrawGlyphs(list, toCanvas, boxTopLeft, {effect.size, effect.size}, under, 0, rasterScale);
    DrawGlyphs(list, toCanvas, boxTopLeft, {}, color, 0, rasterScale);
}

Vector2 TextLayout::Measure(std::string_view text, const TextSettings& settings) {
    TextLayout layout;
    TextSettings s = settings;
    s.wrap = false;
    layout.Build(text, s, {0, 0});
    return layout.preferredSize();
}

}  // namespace meadow
