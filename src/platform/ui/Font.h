#pragma once
// Font: one face of a TrueType/OpenType file, usable at any pixel size.
// The file is mapped once, and the face opened once for every size (and once
// more per outline thickness), whatever sizes are asked for. A
// glyph's advance is known without drawing it; its bitmap is rasterized the
// first time it is drawn at a size (plain or outlined) with SDL_ttf into the
// shared GlyphAtlas and kept for the rest of the run. A Font draws only the
// glyphs it has: choose a font per run of text with FontLibrary::Pick.
#include <memory>
#include <string>

#include "platform/ui/GlyphAtlas.h"

namespace meadow {

// Vertical metrics of a font at one pixel size, in pixels (descent is negative).
struct FontMetrics {
    float ascent = 0, descent = 0, lineSkip = 0;
};

// One rasterized glyph: where its bitmap sits relative to the pen on the baseline.
struct Glyph {
    AtlasRegion region;          // empty for blank glyphs (space)
    float left = 0, top = 0;     // bitmap top-left from the pen, pixels, y down (top < 0 above the baseline)
    float advance = 0;           // pen move, pixels
};

class Font {
public:
    // Opens face `faceIndex` of a font file (collections hold several); null and
    // a logged error when the file does not open as a font.
    static std::shared_ptr<Font> Open(const std::string& path, int faceIndex = 0, std::string name = {});
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const;
    const std::string& path() const;

    // The face has a real glyph for this code point (not the missing-glyph box).
    bool HasGlyph(char32_t codepoint) const;

    // Sizes are pixels, clamped to 1..MaxPixelSize; outline thickness in pixels (0..8).
    static constexpr int MaxPixelSize = 256;
    FontMetrics Metrics(int pixelSize) const;
    // The glyph with its bitmap, rasterized on first use.
    const Glyph& GetGlyph(char32_t codepoint, int pixelSize, int outline = 0) const;
    // The pen move of a glyph, pixels, without rasterizing it (what GetGlyph gives as advance).
    float Advance(char32_t codepoint, int pixelSize) const;
    // Extra advance between two glyphs of this face (pixels, usually <= 0).
    float Kerning(char32_t left, char32_t right, int pixelSize) const;

private:
    Font();
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace meadow
