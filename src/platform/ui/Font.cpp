#include "platform/ui/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/engine/Log.h"

namespace meadow {

namespace {
bool EnsureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        Log::Error(std::string("ui: SDL_ttf does not start: ") + TTF_GetError());
        return false;
    }
    return true;
}

uint64_t GlyphKey(char32_t cp, int size, int outline) {
    return uint64_t(cp) | (uint64_t(size) << 32) | (uint64_t(outline) << 48);
}
}  // namespace

struct Font::Impl {
    std::string path, name;
    int faceIndex = 0;
    TTF_Font* probe = nullptr;  // for glyph presence; any size will do
    std::unordered_map<uint32_t, TTF_Font*> sized;  // (size, outline) -> opened face
    std::unordered_map<uint64_t, Glyph> glyphs;
    mutable std::unordered_map<char32_t, bool> provided;

    ~Impl() {
        for (auto& [key, f] : sized) TTF_CloseFont(f);
        if (probe) TTF_CloseFont(probe);
    }

    TTF_Font* At(int size, int outline) {
        uint32_t key = uint32_t(size) | (uint32_t(outline) << 16);
        auto it = sized.find(key);
        if (it != sized.end()) return it->second;
        TTF_Font* f = TTF_OpenFontIndex(path.c_str(), size, faceIndex);
        if (!f) {
            Log::Error("ui: font " + name + " does not open at " + std::to_string(size) + " px: " + TTF_GetError());
        } else {
            TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
            if (outline > 0) TTF_SetFontOutline(f, outline);
        }
        sized.emplace(key, f);
        return f;
    }
};

Font::Font() : _impl(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Open(const std::string& path, int faceIndex, std::string name) {
    if (!EnsureTtf()) return nullptr;
    TTF_Font* probe = TTF_OpenFontIndex(path.c_str(), 32, faceIndex);
    if (!probe) {
        Log::Error("ui: cannot open font " + path + ": " + TTF_GetError());
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->_impl->path = path;
    font->_impl->faceIndex = faceIndex;
    font->_impl->probe = probe;
    if (name.empty()) {
        const char* family = TTF_FontFaceFamilyName(probe);
        const char* style = TTF_FontFaceStyleName(probe);
        name = std::string(family ? family : "font");
        if (style && std::string(style) != "Regular" && std::string(style) != "Book") name += std::string(" ") + style;
    }
    font->_impl->name = std::move(name);
    return font;
}

const std::string& Font::name() const { return _impl->name; }
const std::string& Font::path() const { return _impl->path; }

bool Font::HasGlyph(char32_t cp) const {
    auto it = _impl->provided.find(cp);
    if (it != _impl->provided.end()) return it->second;
    bool has = TTF_GlyphIsProvided32(_impl->probe, Uint32(cp)) != 0;
    _impl->provided.emplace(cp, has);
    return has;
}

FontMetrics Font::Metrics(int pixelSize) const {
    pixelSize = std::clamp(pixelSize, 1, MaxPixelSize);
    FontMetrics m;
    if (TTF_Font* f = _impl->At(pixelSize, 0)) {
        m.ascent = float(TTF_FontAscent(f));
        m.descent = float(TTF_FontDescent(f));
        m.lineSkip = float(TTF_FontLineSkip(f));
    }
    return m;
}

float Font::Kerning(char32_t left, char32_t right, int pixelSize) const {
    pixelSize = std::clamp(pixelSize, 1, MaxPixelSize);
    TTF_Font* f = _impl->At(pixelSize, 0);
    if (!f || !TTF_GetFontKerning(f)) return 0;
    return float(TTF_GetFontKerningSizeGlyphs32(f, Uint32(left), Uint32(right)));
}

const Glyph& Font::GetGlyph(char32_t cp, int pixelSize, int outline) const {
    pixelSize = std::clamp(pixelSize, 1, MaxPixelSize);
    outline = std::clamp(outline, 0, 8);
    uint64_t key = GlyphKey(cp, pixelSize, outline);
    auto it = _impl->glyphs.find(key);
    if (it != _impl->glyphs.end()) return it->second;

    Glyph& g = _impl->glyphs[key];
    TTF_Font* plain = _impl->At(pixelSize, 0);
    TTF_Font* f = outline > 0 ? _impl->At(pixelSize, outline) : plain;
    if (!plain || !f) return g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(plain, Uint32(cp), &minx, &maxx, &miny, &maxy, &advance) != 0) return g;
    g.advance = float(advance);
    if (maxx <= minx && maxy <= miny) return g;  // blank

    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(f, Uint32(cp), SDL_Color{255, 255, 255, 255});
    if (!rendered) return g;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(rendered);
    if (!s) return g;
    // The surface's origin: x at the pen (moved left by a negative bearing and
    // by the outline), row `ascent + outline` is the baseline.
    float originX = float(std::min(0, minx) - outline);
    float originY = -float(TTF_FontAscent(plain) + outline);
    // Keep only the covered part of the surface.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    SDL_LockSurface(s);
    const auto* pixels = static_cast<const uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (pixels[size_t(y) * size_t(s->pitch) + size_t(x) * 4 + 3] != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 >= x0) {
        int w = x1 - x0 + 1, h = y1 - y0 + 1;
        std::vector<uint8_t> alpha(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                alpha[size_t(y) * size_t(w) + size_t(x)] =
                    pixels[size_t(y0 + y) * size_t(s->pitch) + size_t(x0 + x) * 4 + 3];
        g.region = GlyphAtlas::Shared().Add(w, h, alpha.data(), w);
        g.left = originX + float(x0);
        g.top = originY + float(y0);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return g;
}

}  // namespace meadow
