/*
 * Computes UI shapes as pixels and wraps them in sprites kept in static maps, so equal requests
 * share one sprite. Icons are built by Painter, which layers inside/outside tests and counts
 * sample hits for soft edges. Rounded rectangles and rings instead derive one coverage byte per
 * texel from the distance to their outline. The painting lambdas may run long after the call that
 * made them, so they capture their inputs by value.
 */
#include "platform/ui/ShapeTextures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/ui/Sprite.h"

namespace meadow {

namespace {

// Gives 16 samples per pixel, so coverage moves in steps of 1/16.
constexpr int Supersample = 4;  // samples per axis per pixel for icon edges

// Where a shape lies, in unit coordinates (y up).
struct Area {
    // Must enclose the whole shape: pixels outside the box, bar a small margin, are not tested,
    // and anything there would be cut off.
    float x0, y0, x1, y1;
};
template <class Inside>
struct Shape {
    Inside inside;
    Area area;
};
// Deduces the lambda's type, which cannot be written out, so each test is called directly without
// a std::function in the inner loop.
template <class Inside>
Shape<Inside> MakeShape(Inside inside, Area area) {
    return {std::move(inside), area};
}

// A greyscale painter with coverage-based antialiasing. Shapes are tests on
// unit coordinates (0..1, y up); later shapes cover earlier ones.
class Painter {
public:
    // Starts fully transparent but white. The white has no weight when the first shape is blended,
    // and pixels left unpainted keep it under their zero alpha.
    explicit Painter(int size) : _size(size), _lum(size_t(size) * size, 1.0f), _alpha(size_t(size) * size, 0.0f) {}

    // A shape with the box it lies in (unit coordinates); only pixels of the box are tested.
    template <class Inside>
    void Paint(const Shape<Inside>& shape, float lum, bool erase = false) {
        const float n = float(_size);
        // The box grows by a pixel each way against rounding and is then cut to the buffer. At
        // size 128, x from 0.4 to 0.6 tests columns 50 to 78.
        const int x0 = std::max(0, int(std::floor(shape.area.x0 * n)) - 1);
        const int x1 = std::min(_size - 1, int(std::ceil(shape.area.x1 * n)) + 1);
        // Rows run downwards while unit y runs up, so the box's top edge gives the first row.
        const int y0 = std::max(0, int(std::floor((1.0f - shape.area.y1) * n)) - 1);
        const int y1 = std::min(_size - 1, int(std::ceil((1.0f - shape.area.y0) * n)) + 1);
        PaintRows(shape.inside, lum, erase, x0, x1, y0, y1);
    }
    // A shape given only by its test covers the whole square.
    template <class Inside>
    void Paint(const Inside& inside, float lum, bool erase = false) {
        // Overload resolution prefers the Shape version as the more specialised one, so a bare
        // lambda ends up here.
        PaintRows(inside, lum, erase, 0, _size - 1, 0, _size - 1);
    }

    // The picture as RGBA8 bytes (size x size).
    void CopyTo(std::vector<uint8_t>& px) const {
        // Expects `px` to hold size x size x 4 bytes already. The grey is written without being
        // multiplied by alpha.
        for (size_t i = 0; i < _lum.size(); ++i) {
            auto l = uint8_t(std::lround(Mathf::Clamp01(_lum[i]) * 255));
            px[i * 4 + 0] = px[i * 4 + 1] = px[i * 4 + 2] = l;
            px[i * 4 + 3] = uint8_t(std::lround(Mathf::Clamp01(_alpha[i]) * 255));
        }
    }

private:
    template <class Inside>
    void PaintRows(const Inside& inside, float lum, bool erase, int x0, int x1, int y0, int y1) {
        float inv = 1.0f / float(_size);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                int hits = 0;
                for (int sy = 0; sy < Supersample; ++sy)
                    for (int sx = 0; sx < Supersample; ++sx) {
                        // Samples sit at the centres of a 4 x 4 grid in the pixel, which keeps the
                        // coverage symmetrical.
                        float u = (float(x) + (float(sx) + 0.5f) / Supersample) * inv;
                        float v = 1.0f - (float(y) + (float(sy) + 0.5f) / Supersample) * inv;
                        if (inside(u, v)) ++hits;
                    }
                if (!hits) continue;
                float c = float(hits) / float(Supersample * Supersample);
                size_t i = size_t(y) * size_t(_size) + size_t(x);
                // Erasing scales alpha by the uncovered share and keeps the grey: 8 hits of 16
                // turn alpha 1 into 0.5.
                if (erase) {
                    _alpha[i] *= 1 - c;
                    continue;
                }
                // Standard "over" blending with unmultiplied grey, hence the division by the new
                // alpha. Half covering an opaque 0.72 with 1.0 gives 0.86 at alpha 1.
                float a = c + _alpha[i] * (1 - c);
                _lum[i] = a > 0 ? (lum * c + _lum[i] * _alpha[i] * (1 - c)) / a : lum;
                _alpha[i] = a;
            }
    }

    int _size;
    std::vector<float> _lum, _alpha;
};

using Pt = Vector2;

auto Disc(float cx, float cy, float r) {
    return MakeShape([=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; },
                     {cx - r, cy - r, cx + r, cy + r});
}
auto Box(float x0, float y0, float x1, float y1) {
    return MakeShape([=](float x, float y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }, {x0, y0, x1, y1});
}
auto Capsule(Pt a, Pt b, float r) {
    return MakeShape(
        [=](float x, float y) {
            // Measures to the nearest point of the segment from a to b. Clamping t to 0..1 rounds
            // the ends, and a segment of no length becomes a disc.
            Pt ab = b - a, ap{x - a.x, y - a.y};
            float len2 = ab.x * ab.x + ab.y * ab.y;
            float t = len2 > 0 ? Mathf::Clamp01((ap.x * ab.x + ap.y * ab.y) / len2) : 0;
            float dx = ap.x - ab.x * t, dy = ap.y - ab.y * t;
            return dx * dx + dy * dy <= r * r;
        },
        {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r});
}
auto Polygon(std::vector<Pt> pts) {
    // The box has to be computed before the points are moved into the lambda below.
    Area area{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Pt& p : pts) area = {std::min(area.x0, p.x), std::min(area.y0, p.y), std::max(area.x1, p.x), std::max(area.y1, p.y)};
    return MakeShape(
        [pts = std::move(pts)](float x, float y) {
            bool in = false;
            for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                // Even-odd rule: each edge crossed to the right of the point flips the result.
                // Comparing both ends with the same strict test counts a shared corner once and
                // skips horizontal edges, so the division is not by zero.
                if ((pts[i].y > y) != (pts[j].y > y) &&
                    x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                    in = !in;
            }
            return in;
        },
        area);
}
std::vector<Pt> StarPoints(float cx, float cy, float outer, float inner, int points) {
    std::vector<Pt> out;
    for (int i = 0; i < points * 2; ++i) {
        // Starts straight up and alternates outer and inner corners; five points give ten corners,
        // 36 degrees apart.
        float a = Mathf::PI / 2 + float(i) * Mathf::PI / float(points);
        float r = (i % 2 == 0) ? outer : inner;
        out.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return out;
}

void DrawInto(Painter& p, Icon icon) {
    // Order matters in each case, since later shapes cover earlier ones.
    switch (icon) {
        case Icon::Coin:
            p.Paint(Disc(0.5f, 0.5f, 0.46f), 0.72f);
            // Leaves a darker rim between radius 0.37 and 0.46.
            p.Paint(Disc(0.5f, 0.5f, 0.37f), 1.0f);
            p.Paint(Polygon(StarPoints(0.5f, 0.5f, 0.22f, 0.09f, 5)), 0.78f);
            break;
        case Icon::Diamond:
            p.Paint(Polygon({{0.12f, 0.64f}, {0.3f, 0.84f}, {0.7f, 0.84f}, {0.88f, 0.64f}, {0.5f, 0.12f}}), 0.8f);
            // Repaints the band above y = 0.64 brighter, so the first shade remains just below it.
            p.Paint(Polygon({{0.3f, 0.84f}, {0.7f, 0.84f}, {0.88f, 0.64f}, {0.12f, 0.64f}}), 1.0f);
            p.Paint(Polygon({{0.32f, 0.64f}, {0.68f, 0.64f}, {0.5f, 0.12f}}), 0.92f);
            break;
        case Icon::Star:
            p.Paint(Polygon(StarPoints(0.5f, 0.47f, 0.48f, 0.2f, 5)), 0.85f);
            p.Paint(Polygon(StarPoints(0.5f, 0.47f, 0.36f, 0.15f, 5)), 1.0f);
            break;
        case Icon::Heart:
            p.Paint(Disc(0.31f, 0.64f, 0.21f), 1.0f);
            p.Paint(Disc(0.69f, 0.64f, 0.21f), 1.0f);
            p.Paint(Polygon({{0.115f, 0.57f}, {0.885f, 0.57f}, {0.5f, 0.1f}}), 1.0f);
            p.Paint(Disc(0.27f, 0.7f, 0.06f), 0.75f);
            break;
        case Icon::Lock: {
            auto shackle = [](float x, float y) {
                float dx = x - 0.5f, dy = y - 0.58f, d2 = dx * dx + dy * dy;
                // The half ring owns y = 0.58 and the legs start just under it, so the two meet
                // without a gap. The leg columns match the ring's radii, 0.15 and 0.24.
                bool arc = d2 <= 0.24f * 0.24f && d2 >= 0.15f * 0.15f && y >= 0.58f;
                bool legs = y < 0.58f && y > 0.45f && ((x >= 0.26f && x <= 0.35f) || (x >= 0.65f && x <= 0.74f));
                return arc || legs;
            };
            p.Paint(shackle, 0.8f);
            // The body's top at 0.52 covers the leg ends, which reach down to 0.45.
            p.Paint(Box(0.18f, 0.1f, 0.82f, 0.52f), 1.0f);
            p.Paint(Disc(0.5f, 0.35f, 0.07f), 0.45f);
            p.Paint(Box(0.47f, 0.18f, 0.53f, 0.33f), 0.45f);
            break;
        }
        case Icon::Plus:
            p.Paint(Box(0.4f, 0.12f, 0.6f, 0.88f), 1.0f);
            p.Paint(Box(0.12f, 0.4f, 0.88f, 0.6f), 1.0f);
            break;
        case Icon::Arrow:
            // The shaft runs to 0.56, past the head's back edge at 0.5, so no seam shows.
            p.Paint(Box(0.12f, 0.41f, 0.56f, 0.59f), 1.0f);
            p.Paint(Polygon({{0.5f, 0.16f}, {0.5f, 0.84f}, {0.9f, 0.5f}}), 1.0f);
            break;
        case Icon::Gear: {
            p.Paint(Disc(0.5f, 0.5f, 0.32f), 1.0f);
            for (int k = 0; k < 8; ++k) {
                float a = float(k) * Mathf::PI / 4;
                Pt dir{std::cos(a), std::sin(a)};
                // Teeth begin at 0.28, inside the disc of radius 0.32, so they join it, and their
                // round ends reach 0.47.
                p.Paint(Capsule({0.5f + dir.x * 0.28f, 0.5f + dir.y * 0.28f}, {0.5f + dir.x * 0.4f, 0.5f + dir.y * 0.4f},
                                0.07f),
                        1.0f);
            }
            // The hole is cut last so that nothing painted afterwards can fill it.
            p.Paint(Disc(0.5f, 0.5f, 0.13f), 0, true);
            break;
        }
        case Icon::Cart:
            p.Paint(Capsule({0.06f, 0.8f}, {0.2f, 0.8f}, 0.04f), 0.8f);
            p.Paint(Capsule({0.2f, 0.8f}, {0.3f, 0.36f}, 0.04f), 0.8f);
            p.Paint(Polygon({{0.22f, 0.7f}, {0.9f, 0.7f}, {0.8f, 0.38f}, {0.3f, 0.38f}}), 1.0f);
            p.Paint(Capsule({0.3f, 0.33f}, {0.8f, 0.33f}, 0.035f), 0.8f);
            p.Paint(Disc(0.36f, 0.18f, 0.08f), 0.85f);
            p.Paint(Disc(0.74f, 0.18f, 0.08f), 0.85f);
            break;
        case Icon::Play:
            p.Paint(Polygon({{0.28f, 0.14f}, {0.28f, 0.86f}, {0.86f, 0.5f}}), 1.0f);
            break;
        case Icon::Close:
            p.Paint(Capsule({0.2f, 0.2f}, {0.8f, 0.8f}, 0.09f), 1.0f);
            p.Paint(Capsule({0.2f, 0.8f}, {0.8f, 0.2f}, 0.09f), 1.0f);
            break;
        case Icon::Count: break;
    }
}

// Coverage of a disc edge at distance `d` outside (negative inside), one pixel wide.
float Edge(float d) { return Mathf::Clamp01(0.5f - d); }

}  // namespace

std::shared_ptr<Texture> ShapeTextures::DrawIcon(Icon icon, int size) {
    // Clamped before the capture, so the texture's dimensions and the painter's buffer agree.
    size = std::clamp(size, 8, 512);
    auto t = Texture::CreatePainted(size, size, [icon, size](std::vector<uint8_t>& px) {
        Painter p(size);
        DrawInto(p, icon);
        p.CopyTo(px);
    });
    t->name = std::string("icon ") + IconName(icon);
    return t;
}

const char* ShapeTextures::IconName(Icon icon) {
    // Indexed by the enum's value, so the order must match Icon, and a new icon needs its name at
    // the same place.
    static const char* names[] = {"coin", "diamond", "star", "heart", "lock", "plus",
                                  "arrow", "gear", "cart", "play", "close"};
    int i = int(icon);
    return i >= 0 && i < int(Icon::Count) ? names[i] : "none";
}

std::shared_ptr<Sprite> ShapeTextures::IconSprite(Icon icon) {
    static std::map<int, std::shared_ptr<Sprite>> cache;
    // The first request for an icon inserts a null entry, which the next line fills.
    auto& s = cache[int(icon)];
    if (!s) s = Sprite::Create(DrawIcon(icon, 128));
    return s;
}

std::shared_ptr<Sprite> ShapeTextures::RoundedRect(float radius) {
    static std::map<int, std::shared_ptr<Sprite>> cache;
    // Whole radii are the cache key, so 7.4 and 7 share a sprite.
    int r = std::clamp(int(std::lround(radius)), 0, 128);
    auto& s = cache[r];
    if (s) return s;
    // Twice the resolution of the canvas, so corners stay smooth when scaled up.
    const int k = 2;
    int R = r * k;
    // Radius 8 gives R = 16 and a 36 texel square. The extra 4 texels leave a straight part
    // between the corners, and radius 0 still gets a 4 x 4 texture.
    int size = R * 2 + 4;
    auto t = Texture::CreatePainted(size, size, [size, R](std::vector<uint8_t>& px) {
        float half = float(size) * 0.5f;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Signed distance to a rounded square filling the texture.
                float qx = std::fabs(float(x) + 0.5f - half) - (half - float(R));
                float qy = std::fabs(float(y) + 0.5f - half) - (half - float(R));
                // Beyond the corner's centre on both axes the distance is diagonal, which forms
                // the arc; elsewhere it follows the larger axis. With R = 16, the middle of a side
                // gives -0.5 and is fully opaque, while the corner texel gives about 5.9 and is
                // empty.
                float outside =
                    std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f));
                float d = outside + std::min(std::max(qx, qy), 0.0f) - float(R);
                px[size_t(y) * size_t(size) + size_t(x)] = uint8_t(std::lround(Edge(d) * 255));
            }
    }, TextureFormat::Alpha8);
    t->name = "rounded rect " + std::to_string(r);
    // Borders of R + 2 are half the texture each, so opposite borders meet on the centre line with
    // no texels between them.
    float b = float(R + 2);
    s = Sprite::Create(t, {b, b, b, b}, float(k));
    // Texels R + 1 and R + 2, either side of the centre line, lie well inside the fill.
    s->opaqueCentre = true;
    return s;
}

std::shared_ptr<Sprite> ShapeTextures::Circle() { return Ring(1.0f); }

std::shared_ptr<Sprite> ShapeTextures::Ring(float thickness) {
    static std::map<int, std::shared_ptr<Sprite>> cache;
    // Thickness is cached in whole percent, from 1 to 100; 0.254 uses the sprite for 25. Circle
    // shares the entry for 100.
    int key = std::clamp(int(std::lround(thickness * 100)), 1, 100);
    auto& s = cache[key];
    if (s) return s;
    const int size = 256;
    auto t = Texture::CreatePainted(size, size, [key](std::vector<uint8_t>& px) {
        // The outer radius of 127 leaves a texel's margin for the soft edge. Thickness 25 puts the
        // inner radius at 95.25.
        float outer = float(size) * 0.5f - 1, inner = outer * (1 - float(key) / 100.0f);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                float dx = float(x) + 0.5f - size * 0.5f, dy = float(y) + 0.5f - size * 0.5f;
                float d = std::sqrt(dx * dx + dy * dy);
                // Multiplies the disc's coverage by the part outside the hole. At 100 the hole is
                // left out and the disc is solid.
                float a = Edge(d - outer) * (key >= 100 ? 1.0f : 1.0f - Edge(d - inner));
                px[size_t(y) * size + size_t(x)] = uint8_t(std::lround(a * 255));
            }
    }, TextureFormat::Alpha8);
    t->name = key >= 100 ? "circle" : "ring";
    s = Sprite::Create(t);
    return s;
}

}  // namespace meadow
