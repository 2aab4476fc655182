#pragma once
// TextLayout: places the glyphs of a text in a box. It splits paragraphs at
// line feeds, shapes and orders right-to-left scripts, chooses a font per
// character (the text's font first, the library's fallbacks after), wraps
// lines at the box width (at spaces; between any two CJK characters; inside a
// word only when it alone is too wide), aligns lines and the block, and
// measures the result (the preferred size). Draw adds the glyph quads to a
// DrawList2D, with an outline or a drop shadow when asked.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/ui/Affine2D.h"

namespace meadow {

class DrawList2D;
class Font;

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };
// Both alignments in one value (rows top to bottom, columns left to right).
enum class TextAnchor : uint8_t {
    UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};
inline TextAlignH AlignHOf(TextAnchor a) { return TextAlignH(int(a) % 3); }
inline TextAlignV AlignVOf(TextAnchor a) { return TextAlignV(int(a) / 3); }

struct TextSettings {
    Font* font = nullptr;  // null: FontLibrary's default font
    int fontSize = 28;     // pixels
    TextAlignH alignH = TextAlignH::Left;
    TextAlignV alignV = TextAlignV::Top;
    bool wrap = false;         // wrap at the box width
    float lineSpacing = 1.0f;  // multiple of the font's line height
    bool bidi = true;          // shape and order right-to-left scripts (off for text shaped by the caller)
};

// A readable edge for text over a busy 3D scene.
struct TextEffect {
    enum class Kind { None, Outline, Shadow };
    Kind kind = Kind::None;
    Color color{0, 0, 0, 0.8f};
    float size = 2;  // outline thickness or shadow distance, pixels
};

struct LaidGlyph {
    char32_t codepoint = 0;    // as drawn (shaped)
    Font* font = nullptr;      // the font chosen for its run (its bitmap: font->GetGlyph at the size drawn)
    float x = 0, baseline = 0;  // pen position in the box, pixels, y down
    int line = 0;
    int source = 0;  // index of the character in the decoded input
};

struct TextLine {
    float x = 0, width = 0, baseline = 0;  // in the box, pixels, y down
    int firstGlyph = 0, glyphCount = 0;
};

// Glyphs next to each other (in drawing order) that share one font.
struct TextRun {
    Font* font = nullptr;
    int firstGlyph = 0, glyphCount = 0;
};

class TextLayout {
public:
    // Lays `text` (UTF-8) out in a box of `boxSize` pixels. Wrapping needs a box width above 0.
    void Build(std::string_view text, const TextSettings& settings, Vector2 boxSize);
    // The size of the laid out block, pixels (widest line; first ascent to last descent).
    float preferredWidth() const { return _preferred.x; }
    float preferredHeight() const { return _preferred.y; }
    Vector2 preferredSize() const { return _preferred; }

    const std::vector<LaidGlyph>& glyphs() const { return _glyphs; }
    const std::vector<TextLine>& lines() const { return _lines; }
    std::vector<TextRun> Runs() const;
    // The drawn code points of one line, left to right.
    std::u32string LineText(int line) const;

    // Adds the glyphs to `list`. `boxTopLeft` is the box corner in the element's
    // space (y up); `toCanvas` takes that space to canvas pixels. Glyphs are
    // rasterized at `rasterScale` times their size (the window pixels per
    // canvas pixel, so text stays sharp in any window) without moving them.
    void Draw(DrawList2D& list, const Affine2D& toCanvas, Vector2 boxTopLeft, Color color,
              const TextEffect& effect = {}, float rasterScale = 1) const;

    // The preferred size of a text without a box (no wrapping).
    static Vector2 Measure(std::string_view text, const TextSettings& settings);

private:
    void DrawGlyphs(DrawList2D& list, const Affine2D& toCanvas, Vector2 boxTopLeft, Vector2 offset, Color color,
                    float outline, float rasterScale) const;

    std::vector<LaidGlyph> _glyphs;
    std::vector<TextLine> _lines;
    Vector2 _preferred;
    int _fontSize = 0;
};

}  // namespace meadow
