#include "platform/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/render/DrawList2D.h"
#include "platform/render/Texture.h"
#include "platform/ui/Sprite.h"

namespace meadow {

namespace {

struct Quad {
    Rect r;  // element space, y up: x, y = lower-left
    Vector2 uv0, uv1;  // uv at the lower-left and upper-right corners
};

// Keeps the part of a quad inside a clip rectangle, with the texture coordinates cut to match.
bool ClipQuad(Quad& q, const Rect& clip) {
    float x0 = std::max(q.r.x, clip.x), x1 = std::min(q.r.x + q.r.width, clip.x + clip.width);
    float y0 = std::max(q.r.y, clip.y), y1 = std::min(q.r.y + q.r.height, clip.y + clip.height);
    if (x1 <= x0 || y1 <= y0) return false;
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    float tx0 = q.r.width > 0 ? (x0 - q.r.x) / q.r.width : 0, tx1 = q.r.width > 0 ? (x1 - q.r.x) / q.r.width : 1;
    float ty0 = q.r.height > 0 ? (y0 - q.r.y) / q.r.height : 0, ty1 = q.r.height > 0 ? (y1 - q.r.y) / q.r.height : 1;
    Vector2 uv0{lerp(q.uv0.x, q.uv1.x, tx0), lerp(q.uv0.y, q.uv1.y, ty0)};
    Vector2 uv1{lerp(q.uv0.x, q.uv1.x, tx1), lerp(q.uv0.y, q.uv1.y, ty1)};
    q = {{x0, y0, x1 - x0, y1 - y0}, uv0, uv1};
    return true;
}

void EmitQuad(DrawList2D& list, Texture* tex, const Affine2D& m, const Quad& q, uint32_t rgba) {
    Vector2 p0 = m.Apply({q.r.x, q.r.y + q.r.height}), p1 = m.Apply({q.r.x + q.r.width, q.r.y + q.r.height});
    Vector2 p2 = m.Apply({q.r.x + q.r.width, q.r.y}), p3 = m.Apply({q.r.x, q.r.y});
    Vertex2D v[4] = {{p0.x, p0.y, q.uv0.x, q.uv1.y, rgba},
                     {p1.x, p1.y, q.uv1.x, q.uv1.y, rgba},
                     {p2.x, p2.y, q.uv1.x, q.uv0.y, rgba},
                     {p3.x, p3.y, q.uv0.x, q.uv0.y, rgba}};
    list.AddQuad(tex, v);
}

// Where a sprite sits in its texture: uv at the lower-left and upper-right corners
// (texture v runs down, so the lower-left corner takes the larger v).
struct SpriteUv {
    Texture* tex = nullptr;
    float tw = 1, th = 1;
    Rect sr{0, 0, 1, 1};  // the sprite's rectangle in texture pixels
    Vector2 uvLL{0, 1}, uvUR{1, 0};
};

SpriteUv UvOf(const Sprite* sprite) {
    SpriteUv uv;
    uv.tex = sprite && sprite->texture ? sprite->texture.get() : nullptr;
    if (uv.tex) uv.tw = float(uv.tex->width()), uv.th = float(uv.tex->height());
    if (sprite) uv.sr = sprite->rect;
    if (uv.tex) {
        uv.uvLL = {uv.sr.x / uv.tw, (uv.sr.y + uv.sr.height) / uv.th};
        uv.uvUR = {(uv.sr.x + uv.sr.width) / uv.tw, uv.sr.y / uv.th};
    }
    return uv;
}

// The largest rectangle of the given aspect centred in `rect`.
Rect FitAspect(Rect rect, float aspect) {
    if (rect.width / rect.height > aspect) {
        float w = rect.height * aspect;
        rect.x += (rect.width - w) * 0.5f;
        rect.width = w;
    } else {
        float h = rect.width / aspect;
        rect.y += (rect.height - h) * 0.5f;
        rect.height = h;
    }
    return rect;
}

// A bordered sprite's left, bottom, right and top borders in element units,
// shrunk evenly when the rectangle is smaller than both.
std::array<float, 4> ScaledBorders(const Sprite& sprite, const Rect& rect) {
    float ppu = sprite.pixelsPerUnit;
    float l = sprite.border.x / ppu, b = sprite.border.y / ppu, r = sprite.border.z / ppu, t = sprite.border.w / ppu;
    float sx = (l + r) > rect.width ? rect.width / (l + r) : 1, sy = (b + t) > rect.height ? rect.height / (b + t) : 1;
    float s = std::min(sx, sy);
    return {l * s, b * s, r * s, t * s};
}

// Nine quads of a bordered sprite: corners keep their size, edges and centre
// stretch. Borders shrink evenly when the rectangle is smaller than both.
std::vector<Quad> SlicedQuads(const Sprite& sprite, const Rect& rect, const SpriteUv& uv) {
    std::vector<Quad> quads;
    const Rect& sr = uv.sr;
    const auto [l, b, r, t] = ScaledBorders(sprite, rect);
    float xs[4] = {rect.x, rect.x + l, rect.x + rect.width - r, rect.x + rect.width};
    float ys[4] = {rect.y, rect.y + b, rect.y + rect.height - t, rect.y + rect.height};
    float us[4] = {uv.uvLL.x, (sr.x + sprite.border.x) / uv.tw, (sr.x + sr.width - sprite.border.z) / uv.tw, uv.uvUR.x};
    float vs[4] = {uv.uvLL.y, (sr.y + sr.height - sprite.border.y) / uv.th, (sr.y + sprite.border.w) / uv.th,
                   uv.uvUR.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            Quad q{{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}};
            if (q.r.width > 0 && q.r.height > 0) quads.push_back(q);
        }
    return quads;
}

// The centre slice of SlicedQuads (empty when the borders fill the rectangle).
Rect SlicedCentre(const Sprite& sprite, const Rect& rect) {
    const auto [l, b, r, t] = ScaledBorders(sprite, rect);
    return {rect.x + l, rect.y + b, std::max(0.0f, rect.width - l - r), std::max(0.0f, rect.height - b - t)};
}

// An element-space rectangle in canvas pixels, under a map without rotation or shear.
Rect CanvasRect(const Affine2D& m, const Rect& r) {
    Vector2 p0 = m.Apply({r.x, r.y}), p1 = m.Apply({r.x + r.width, r.y + r.height});
    return {std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
}

// A fan from the centre along the rectangle's edge, over the filled angle (0 < amount < 1).
void EmitRadialFill(DrawList2D& list, const Affine2D& m, const Rect& rect, const SpriteUv& uv, FillOrigin origin,
                    bool clockwise, float amount, uint32_t rgba) {
    Vector2 centre{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    float hw = rect.width * 0.5f, hh = rect.height * 0.5f;
    float start = origin == FillOrigin::Bottom  ? -90.0f
                  : origin == FillOrigin::Right ? 0.0f
                  : origin == FillOrigin::Top   ? 90.0f
                                                : 180.0f;
    float sweep = 360.0f * amount * (clockwise ? -1.0f : 1.0f);
    auto edgePoint = [&](float deg) {
        float a = deg * Mathf::Deg2Rad, cx = std::cos(a), cy = std::sin(a);
        float t = std::min(std::fabs(cx) > 1e-6f ? hw / std::fabs(cx) : 1e9f,
                           std::fabs(cy) > 1e-6f ? hh / std::fabs(cy) : 1e9f);
        return Vector2{centre.x + cx * t, centre.y + cy * t};
    };
    std::vector<Vector2> pts{centre};
    int steps = std::max(2, int(std::ceil(std::fabs(sweep) / 5.0f)));
    for (int i = 0; i <= steps; ++i) pts.push_back(edgePoint(start + sweep * float(i) / float(steps)));
    std::vector<Vertex2D> verts;
    for (Vector2 p : pts) {
        Vector2 w = m.Apply(p);
        float tx = (p.x - rect.x) / rect.width, ty = (p.y - rect.y) / rect.height;
        verts.push_back(
            {w.x, w.y, uv.uvLL.x + (uv.uvUR.x - uv.uvLL.x) * tx, uv.uvLL.y + (uv.uvUR.y - uv.uvLL.y) * ty, rgba});
    }
    std::vector<uint32_t> idx;
    for (uint32_t i = 1; i + 1 < verts.size(); ++i) idx.insert(idx.end(), {0u, i, i + 1});
    list.AddTriangles(uv.tex, verts.data(), verts.size(), idx.data(), idx.size());
}

// The part of `rect` a horizontal or vertical fill shows.
Rect LinearFillClip(const Rect& rect, FillMethod method, FillOrigin origin, float amount) {
    Rect clip = rect;
    if (method == FillMethod::Horizontal) {
        clip.width = rect.width * amount;
        if (origin == FillOrigin::Right) clip.x = rect.x + rect.width - clip.width;
    } else {
        clip.height = rect.height * amount;
        if (origin == FillOrigin::Top) clip.y = rect.y + rect.height - clip.height;
    }
    return clip;
}

}  // namespace

void Image::SetRoundedRect(float radius) {
    sprite = ShapeTextures::RoundedRect(radius);
    if (type == ImageType::Simple) type = ImageType::Sliced;
}

void Image::SetCircle() { sprite = ShapeTextures::Circle(); }

void Image::SetIcon(Icon icon) {
    sprite = ShapeTextures::IconSprite(icon);
    preserveAspect = true;
}

void Image::SetRadialFill(float amount) {
    type = ImageType::Filled;
    fillMethod = FillMethod::Radial360;
    fillOrigin = FillOrigin::Top;
    fillClockwise = true;
    fillAmount = amount;
}

void Image::Populate(DrawList2D& list, const Affine2D& m, const Rect& rectIn, float groupAlpha) {
    Color c = DrawColor(groupAlpha);
    if (c.a <= 0.0f || rectIn.width <= 0 || rectIn.height <= 0) return;
    uint32_t rgba = c.ToRGBA8();
    const SpriteUv uv = UvOf(sprite.get());
    const Rect& sr = uv.sr;

    Rect rect = rectIn;
    if (preserveAspect && sprite && sr.width > 0 && sr.height > 0 && type != ImageType::Sliced)
        rect = FitAspect(rect, sr.width / sr.height);

    const bool radial = type == ImageType::Filled && fillMethod == FillMethod::Radial360;
    const bool sliced = sprite && sprite->hasBorder() && type != ImageType::Simple && !radial;
    std::vector<Quad> quads = sliced ? SlicedQuads(*sprite, rect, uv) : std::vector<Quad>{{rect, uv.uvLL, uv.uvUR}};

    float amount = Mathf::Clamp01(fillAmount);
    if (type == ImageType::Filled && amount <= 0) return;
    if (radial) {
        if (amount >= 1) EmitQuad(list, uv.tex, m, quads[0], rgba);
        else EmitRadialFill(list, m, rect, uv, fillOrigin, fillClockwise, amount, rgba);
        return;
    }
    if (type != ImageType::Filled) {
        for (const Quad& q : quads) EmitQuad(list, uv.tex, m, q, rgba);
        // What an unturned image paints fully opaque hides the 3D scene behind it:
        // all of a plain colour, the centre of a solid rounded rectangle.
        if ((rgba >> 24) == 0xFFu && m.b == 0 && m.c == 0) {
            if (!uv.tex) list.AddOpaqueRect(CanvasRect(m, rect));
            else if (sliced && sprite->opaqueCentre) list.AddOpaqueRect(CanvasRect(m, SlicedCentre(*sprite, rect)));
        }
        return;
    }
    const Rect clip = LinearFillClip(rect, fillMethod, fillOrigin, amount);
    for (Quad q : quads)
        if (ClipQuad(q, clip)) EmitQuad(list, uv.tex, m, q, rgba);
}

}  // namespace meadow
