#pragma once
// GlyphAtlas: rasterized glyphs of every font and size packed into a few
// coverage textures (one byte a pixel, drawn as white with that alpha), so one
// draw call covers most text and the vertex colour tints it. Rows of similar
// height ("shelves") are filled left to right. A page is a square of the page
// size in texture coordinates, but holds only the rows its shelves reach: it
// starts a few shelves tall and doubles its rows when a shelf no longer fits,
// and a full page opens a new one. Pages never move glyphs, their coordinates
// never change, and a glyph added uploads only the rows it changed.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Math.h"

namespace meadow {

class Texture;

struct AtlasRegion {
    Texture* texture = nullptr;  // null for an empty region
    int x = 0, y = 0, width = 0, height = 0;  // texture pixels
    Vector2 uvMin, uvMax;                     // texture coordinates of the whole page (see Texture::uvHeight)
};

class GlyphAtlas {
public:
    // Pages are pageSize pixels wide and at most as tall; they start firstHeight tall.
    explicit GlyphAtlas(int pageSize = 1024, int firstHeight = 128);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The atlas every font of the program shares.
    static GlyphAtlas& Shared();

    // Copies a width x height coverage mask (bytes, `pitch` bytes a row) into a
    // free place. An empty or oversized mask gives an empty region (oversized: logged).
    AtlasRegion Add(int width, int height, const uint8_t* alpha, int pitch);

    int pageSize() const { return _pageSize; }
    int pageCount() const { return int(_pages.size()); }
    Texture* page(int index) const;

private:
    struct Shelf {
        int y, height, x;
    };
    struct Page {
        std::shared_ptr<Texture> texture;
        std::vector<Shelf> shelves;
        int bottom = 0;
    };
    bool Place(Page& page, int w, int h, int& outX, int& outY);

    int _pageSize;
    int _firstHeight;
    std::vector<Page> _pages;
};

}  // namespace meadow
