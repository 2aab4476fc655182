/*
 * Measures glyphs and rasterizes them into a shared atlas through SDL_ttf, remembering the results
 * so that each is worked out once per key while it stays cached. Font::Open maps the file and
 * opens a first face; the measuring and drawing methods then clamp the size, look in their own
 * cache, and on a miss ask Impl::At for a face set to that size. Faces are shared between sizes,
 * so a miss may resize one, while a hit touches no face at all. Failures are cached like results,
 * which keeps a bad glyph from being tried again on later calls.
 */
#include "platform/ui/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/MappedFile.h"

namespace meadow {

namespace {
bool EnsureTtf() {
    // TTF_Init counts its calls, so it is made only when the library is not already running.
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        Log::Error(std::string("ui: SDL_ttf does not start: ") + TTF_GetError());
        return false;
    }
    return true;
}

uint64_t GlyphKey(char32_t cp, int size, int outline) {
    // The code point takes bits 0 to 31, the size 32 to 47 and the outline those from 48 up:
    // U+0041 at size 32 with outline 2 gives 0x0002002000000041. A size above 65535 would run into
    // the outline.
    return uint64_t(cp) | (uint64_t(size) << 32) | (uint64_t(outline) << 48);
}
}  // namespace

// A font file's bytes, mapped once and shared by every face and size opened from it.
class FontFile {
public:
    static std::shared_ptr<FontFile> Of(const std::string& path) {
        static std::mutex mutex;
        // Weak pointers let a file be unmapped once its last font is gone; the expired entry is
        // replaced when the path is next opened. The lock is held through the mapping, so two
        // threads asking for one path share a single mapping.
        static std::unordered_map<std::string, std::weak_ptr<FontFile>> open;
        std::lock_guard<std::mutex> lock(mutex);
        if (auto it = open.find(path); it != open.end())
            if (auto file = it->second.lock()) return file;
        // SDL reads a font from memory of an int's size at most.
        std::shared_ptr<const MappedFile> bytes = MappedFile::Open(path);
        if (!bytes || bytes->size() >= (size_t(1) << 31)) return nullptr;
        auto file = std::shared_ptr<FontFile>(new FontFile(std::move(bytes)));
        open[path] = file;
        return file;
    }

    // A face of the file at one pixel size; the file's bytes are read where they lie.
    TTF_Font* Open(int pixelSize, int faceIndex) const {
        // SDL does not copy this memory, so the FontFile must outlive the faces opened from it;
        // Font::Impl holds a shared pointer for that.
        SDL_RWops* rw = SDL_RWFromConstMem(_bytes->data(), int(_bytes->size()));
        // The 1 hands rw over to SDL_ttf, which closes it with the font, or at once if opening
        // fails.
        return rw ? TTF_OpenFontIndexRW(rw, 1, pixelSize, faceIndex) : nullptr;
    }

private:
    explicit FontFile(std::shared_ptr<const MappedFile> bytes) : _bytes(std::move(bytes)) {}
    std::shared_ptr<const MappedFile> _bytes;
};

struct Font::Impl {
    std::string path, name;
    int faceIndex = 0;
    std::shared_ptr<FontFile> file;
    // One opened face per outline thickness, set to the size asked for each
    // time (a face of a large font holds megabytes, whatever its size); the
    // plain one also answers which glyphs the font has.
    struct Face {
        TTF_Font* font = nullptr;
        int size = 0;
    };
    std::unordered_map<int, Face> faces;            // by outline
    std::unordered_map<uint64_t, Glyph> glyphs;     // rasterized, by (code point, size, outline)
    std::unordered_map<uint64_t, float> advances;   // by (code point, size)
    std::unordered_map<int, FontMetrics> metrics;   // by size
    std::unordered_map<uint64_t, float> kernings;   // by (left, right, size)
    mutable std::unordered_map<char32_t, bool> provided;

    // The destructor body runs before the members go, so the faces are closed while file still
    // keeps their bytes mapped.
    ~Impl() {
        for (auto& [outline, face] : faces)
            if (face.font) TTF_CloseFont(face.font);
    }

    // Font::Open stores the face for outline 0 before it hands the font out; at() would throw
    // without it.
    TTF_Font* Probe() const { return faces.at(0).font; }

    // Returns the face for an outline, set to the given size, or null when it does not open. The
    // pointer keeps that size only until the next call with the same outline and another size, so
    // use it before asking again.
    TTF_Font* At(int size, int outline) {
        auto it = faces.find(outline);
        if (it == faces.end()) {
            TTF_Font* f = file->Open(size, faceIndex);
            if (!f) {
                Log::Error("ui: font " + name + " does not open at " + std::to_string(size) + " px: " + TTF_GetError());
            } else {
                TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
                if (outline > 0) TTF_SetFontOutline(f, outline);
            }
            // A null face is stored as well, so a failed opening is logged once per outline and
            // not retried.
            faces.emplace(outline, Face{f, size});
            return f;
        }
        Face& face = it->second;
        if (face.font && face.size != size) {
            if (TTF_SetFontSize(face.font, size) != 0)
                Log::Error("ui: font " + name + " does not take " + std::to_string(size) + " px: " + TTF_GetError());
            // Recorded even when the change was refused, so repeated calls at this size do not
            // repeat the error.
            face.size = size;
        }
        return face.font;
    }
};

Font::Font() : _impl(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Open(const std::string& path, int faceIndex, std::string name) {
    if (!EnsureTtf()) return nullptr;
    std::shared_ptr<FontFile> file = FontFile::Of(path);
    TTF_Font* probe = file ? file->Open(32, faceIndex) : nullptr;
    if (!probe) {
        Log::Error("ui: cannot open font " + path + ": " + TTF_GetError());
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->_impl->path = path;
    font->_impl->faceIndex = faceIndex;
    font->_impl->file = std::move(file);
    TTF_SetFontHinting(probe, TTF_HINTING_LIGHT);
    // The face that tested the file becomes the plain one. The size noted here must match the one
    // it was opened at, or At would skip a resize it needs.
    font->_impl->faces.emplace(0, Impl::Face{probe, 32});
    if (name.empty()) {
        const char* family = TTF_FontFaceFamilyName(probe);
        const char* style = TTF_FontFaceStyleName(probe);
        name = std::string(family ? family : "font");
        // Ordinary styles are left out of the name: a family "Foo" with style "Bold" is called
        // "Foo Bold", with "Regular" just "Foo".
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
    // Whether a glyph exists does not depend on size, so the plain face can answer at whatever
    // size it was last set to.
    bool has = TTF_GlyphIsProvided32(_impl->Probe(), Uint32(cp)) != 0;
    _impl->provided.emplace(cp, has);
    return has;
}

FontMetrics Font::Metrics(int pixelSize) const {
    pixelSize = std::clamp(pixelSize, 1, MaxPixelSize);
    // Kept by size, as the kerning below: the face is resized only to draw or
    // measure a glyph not met at that size before.
    if (auto it = _impl->metrics.find(pixelSize); it != _impl->metrics.end()) return it->second;
    FontMetrics m;
    if (TTF_Font* f = _impl->At(pixelSize, 0)) {
        m.ascent = float(TTF_FontAscent(f));
        m.descent = float(TTF_FontDescent(f));
        m.lineSkip = float(TTF_FontLineSkip(f));
    }
    // When no face opens, the default metrics are stored and returned from then on.
    _impl->metrics.emplace(pixelSize, m);
    return m;
}

float Font::Kerning(char32_t left, char32_t right, int pixelSize) const {
    pixelSize = std::clamp(pixelSize, 1, MaxPixelSize);
    // 21 bits hold any Unicode code point (at most 0x10FFFF), so left, right and size sit side by
    // side without overlapping.
    const uint64_t key = uint64_t(left) | (uint64_t(right) << 21) | (uint64_t(pixelSize) << 42);
    if (auto it = _impl->kernings.find(key); it != _impl->kernings.end()) return it->second;
    // Pairs can grow with the square of the characters used, so the cache is emptied once it
    // passes 65536 entries. Values are returned by copy, so no caller is left holding a cleared
    // one.
    if (_impl->kernings.size() > 65536) _impl->kernings.clear();
    TTF_Font* f = _impl->At(pixelSize, 0);
    const float kerning =
        f && TTF_GetFontKerning(f) ? float(TTF_GetFontKerningSizeGlyphs32(f, Uint32(left), Uint32(right))) : 0;
    _impl->kernings.emplace(key, kerning);
    return kerning;
}

float Font::Advance(char32_t cp, int pixelSize) const {
    pixelSize = std::clamp(pixelSize, 1, MaxPixelSize);
    // Outline 0 is used because the advance is that of the plain face; outlined text is spaced the
    // same.
    uint64_t key = GlyphKey(cp, pixelSize, 0);
    if (auto it = _impl->advances.find(key); it != _impl->advances.end()) return it->second;
    float advance = 0;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, pen = 0;
    // A glyph that cannot be measured gets advance 0, and that is cached too.
    if (TTF_Font* f = _impl->At(pixelSize, 0); f && TTF_GlyphMetrics32(f, Uint32(cp), &minx, &maxx, &miny, &maxy, &pen) == 0)
        advance = float(pen);
    _impl->advances.emplace(key, advance);
    return advance;
}

// Returns a glyph from the cache, rasterizing it on first use. The reference stays good as more
// glyphs are added, since an unordered_map does not move its elements when it grows; erasing
// entries would break that.
const Glyph& Font::GetGlyph(char32_t cp, int pixelSize, int outline) const {
    pixelSize = std::clamp(pixelSize, 1, MaxPixelSize);
    outline = std::clamp(outline, 0, 8);
    uint64_t key = GlyphKey(cp, pixelSize, outline);
    auto it = _impl->glyphs.find(key);
    if (it != _impl->glyphs.end()) return it->second;

    // The entry is made before any work, so each early return below leaves a cached glyph with
    // whatever was filled in so far.
    Glyph& g = _impl->glyphs[key];
    TTF_Font* plain = _impl->At(pixelSize, 0);
    // Metrics come from the plain face and pixels from the outlined one. They are separate faces,
    // so setting one to this size does not disturb the other.
    TTF_Font* f = outline > 0 ? _impl->At(pixelSize, outline) : plain;
    if (!plain || !f) return g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(plain, Uint32(cp), &minx, &maxx, &miny, &maxy, &advance) != 0) return g;
    g.advance = float(advance);
    if (maxx <= minx && maxy <= miny) return g;  // blank

    SDL_Surface* s = TTF_RenderGlyph32_Blended(f, Uint32(cp), SDL_Color{255, 255, 255, 255});
    if (!s) return g;
    // The surface's origin: x at the pen (moved left by a negative bearing and
    // by the outline), row `ascent + outline` is the baseline.
    float originX = float(std::min(0, minx) - outline);
    // With minx -2, outline 1 and ascent 30, the surface's corner lies at (-3, -31) from the pen
    // on the baseline, y growing downwards.
    float originY = -float(TTF_FontAscent(plain) + outline);
    // Only the coverage is kept, read from the surface's own alpha channel.
    SDL_LockSurface(s);
    const SDL_PixelFormat* format = s->format;
    // alphaAt reads four bytes per pixel, so other formats skip the scan below and end up without
    // a region.
    const bool wide = format && format->BytesPerPixel == 4 && format->Amask != 0;
    const Uint32 amask = wide ? format->Amask : 0;
    const int ashift = wide ? format->Ashift : 0;
    const auto* pixels = static_cast<const uint8_t*>(s->pixels);
    auto alphaAt = [&](int x, int y) {
        Uint32 p;
        // Rows are stepped by pitch, which may be larger than the width times 4; memcpy reads the
        // pixel without relying on alignment.
        std::memcpy(&p, pixels + size_t(y) * size_t(s->pitch) + size_t(x) * 4, 4);
        return uint8_t((p & amask) >> ashift);
    };
    // Keep only the covered part of the surface.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; wide && y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (alphaAt(x, y) != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    // x1 is still -1 when no covered pixel was found; the glyph then keeps its advance but has
    // nothing to draw.
    if (x1 >= x0) {
        int w = x1 - x0 + 1, h = y1 - y0 + 1;
        // Rows are packed without gaps, so the stride given to the atlas is w. Covered columns 3
        // to 10 give w = 8.
        std::vector<uint8_t> alpha(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) alpha[size_t(y) * size_t(w) + size_t(x)] = alphaAt(x0 + x, y0 + y);
        g.region = GlyphAtlas::Shared().Add(w, h, alpha.data(), w);
        // Trimming moved the corner, so the offset is added back: originX -1 with x0 = 3 puts the
        // left edge 2 pixels right of the pen.
        g.left = originX + float(x0);
        g.top = originY + float(y0);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return g;
}

}  // namespace meadow
