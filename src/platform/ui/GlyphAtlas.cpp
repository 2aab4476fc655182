/*
 * Packs glyph masks into shared textures and reports where each one landed. Add pads the mask,
 * lets Place reserve a rectangle on the newest page or a fresh one, copies the rows in and returns
 * the region. Regions point at textures the pages own, so they must not outlive the atlas.
 */
#include "platform/ui/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/Log.h"
#include "platform/render/Texture.h"

namespace meadow {

namespace {
constexpr int Padding = 1;  // empty texels around each glyph, so filtering never bleeds
}

// `_pageSize` must stay declared before `_firstHeight`: members are initialized in declaration
// order, and the clamp reads it.
GlyphAtlas::GlyphAtlas(int pageSize, int firstHeight)
    : _pageSize(pageSize < 64 ? 64 : pageSize), _firstHeight(std::clamp(firstHeight, 16, _pageSize)) {}
GlyphAtlas::~GlyphAtlas() = default;

GlyphAtlas& GlyphAtlas::Shared() {
    static GlyphAtlas atlas;
    return atlas;
}

Texture* GlyphAtlas::page(int index) const {
    return index >= 0 && index < int(_pages.size()) ? _pages[size_t(index)].texture.get() : nullptr;
}

bool GlyphAtlas::Place(Page& page, int w, int h, int& outX, int& outY) {
    // The lowest shelf that is tall enough without wasting much, with room left.
    Shelf* best = nullptr;
    // For h = 12, shelves 12 to 18 high qualify (12 + 4 + 2).
    for (Shelf& s : page.shelves)
        if (s.height >= h && s.height <= h + h / 3 + 2 && s.x + w <= _pageSize && (!best || s.height < best->height))
            best = &s;
    if (!best) {
        if (page.bottom + h > _pageSize) return false;
        int height = page.texture->height();
        // With 128 rows, bottom 120 and h 20, 140 rows are needed, so the height doubles to 256,
        // capped at the page size.
        if (page.bottom + h > height) {
            while (height < page.bottom + h) height *= 2;
            page.texture->GrowRows(std::min(height, _pageSize));
        }
        page.shelves.push_back({page.bottom, h, 0});
        page.bottom += h;
        best = &page.shelves.back();
    }
    outX = best->x;
    outY = best->y;
    best->x += w;
    return true;
}

AtlasRegion GlyphAtlas::Add(int width, int height, const uint8_t* alpha, int pitch) {
    AtlasRegion r;
    if (width <= 0 || height <= 0 || !alpha) return r;
    int w = width + Padding * 2, h = height + Padding * 2;
    if (w > _pageSize || h > _pageSize) {
        Log::Error("ui: glyph of " + std::to_string(width) + "x" + std::to_string(height) +
                   " px does not fit the glyph atlas; not drawn");
        return r;
    }
    int x = 0, y = 0;
    Page* target = nullptr;
    // Only the newest page is tried; room left on earlier pages stays unused.
    if (!_pages.empty() && Place(_pages.back(), w, h, x, y)) target = &_pages.back();
    if (!target) {
        Page page;
        page.texture = Texture::CreateAlpha(_pageSize, _firstHeight);
        page.texture->ReserveRows(_pageSize);
        page.texture->name = "glyph atlas " + std::to_string(_pages.size());
        _pages.push_back(std::move(page));
        target = &_pages.back();
        // Succeeds on an empty page, because w and h were checked against the page size above.
        Place(*target, w, h, x, y);
    }
    std::vector<uint8_t>& px = target->texture->EditRows(y + Padding, y + Padding + height);
    for (int row = 0; row < height; ++row) {
        const uint8_t* src = alpha + size_t(row) * size_t(pitch);
        // `px` is indexed from the page's first row, not the first edited one.
        std::memcpy(&px[size_t(y + Padding + row) * size_t(_pageSize) + size_t(x + Padding)], src, size_t(width));
    }
    r.texture = target->texture.get();
    r.x = x + Padding;
    r.y = y + Padding;
    r.width = width;
    r.height = height;
    // Both axes divide by the page size, not the current height, so coordinates survive a page
    // growing.
    float inv = 1.0f / float(_pageSize);
    r.uvMin = {float(r.x) * inv, float(r.y) * inv};
    r.uvMax = {float(r.x + width) * inv, float(r.y + height) * inv};
    return r;
}

}  // namespace meadow
