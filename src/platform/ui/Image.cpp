#include "platform/ui/Image.h"

#include <algorithm>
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
    Texture* tex = sprite && sprite->texture ? sprite->texture.get() : nullptr;
    float tw = tex ? float(tex->width()) : 1, th = tex ? float(tex->height()) : 1;
    // Texture coordinates use v down; quads here keep uv0 at the lower-left corner.
    Rect sr = sprite ? sprite->rect : Rect{0, 0, 1, 1};
    Vector2 uvLL{sr.x / tw, (sr.y + sr.height) / th}, uvUR{(sr.x + sr.width) / tw, sr.y / th};
    if (!tex) uvLL = {0, 1}, uvUR = {1, 0};

    Rect rect = rectIn;
    if (preserveAspect && sprite && sr.width > 0 && sr.height > 0 && type != ImageType::Sliced) {
        float aspect = sr.width / sr.height;
        if (rect.width / rect.height > aspect) {
            float w = rect.height * aspect;
            rect.x += (rect.width - w) * 0.5f;
            rect.width = w;
        } else {
            float h = rect.width / aspect;
            rect.y += (rect.height - h) * 0.5f;
            rect.height = h;
        }
    }

    std::vector<Quad> quads;
    bool sliced = sprite && sprite->hasBorder() && type != ImageType::Simple &&
                  !(type == ImageType::Filled && fillMethod == FillMethod::Radial360);
    if (sliced) {
        // Borders in element pixels; shrunk evenly when the rectangle is smaller than both borders.
        float ppu = sprite->pixelsPerUnit;
        float l = sprite->border.x / ppu, b = sprite->border.y / ppu, r = sprite->border.z / ppu, t = sprite->border.w / ppu;
        float sx = (l + r) > rect.width ? rect.width / (l + r) : 1, sy = (b + t) > rect.height ? rect.height / (b + t) : 1;
        float s = std::min(sx, sy);
        l *= s, r *= s, b *= s, t *= s;
        float xs[4] = {rect.x, rect.x + l, rect.x + rect.width - r, rect.x + rect.width};
        float ys[4] = {rect.y, rect.y + b, rect.y + rect.height - t, rect.y + rect.height};
        float us[4] = {uvLL.x, (sr.x + sprite->border.x) / tw, (sr.x + sr.width - sprite->border.z) / tw, uvUR.x};
        float vs[4] = {uvLL.y, (sr.y + sr.height - sprite->border.y) / th, (sr.y + sprite->border.w) / th, uvUR.y};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                Quad q{{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}};
                if (q.r.width > 0 && q.r.height > 0) quads.push_back(q);
            }
    } else {
        quads.push_back({rect, uvLL, uvUR});
    }

    float amount = Mathf::Clamp01(fillAmount);
    if (type == ImageType::Filled && fillMethod == FillMethod::Radial360) {
        if (amount <= 0) return;
        if (amount >= 1) {
            EmitQuad(list, tex, m, quads[0], rgba);
            return;
        }
        // A fan from the centre along the rectangle's edge, over the filled angle.
        Vector2 centre{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
        float hw = rect.width * 0.5f, hh = rect.height * 0.5f;
        float start = fillOrigin == FillOrigin::Bottom ? -90.0f
                      : fillOrigin == FillOrigin::Right ? 0.0f
                      : fillOrigin == FillOrigin::Top   ? 90.0f
                                                        : 180.0f;
        float sweep = 360.0f * amount * (fillClockwise ? -1.0f : 1.0f);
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
            verts.push_back({w.x, w.y, uvLL.x + (uvUR.x - uvLL.x) * tx, uvLL.y + (uvUR.y - uvLL.y) * ty, rgba});
        }
        std::vector<uint32_t> idx;
        for (uint32_t i = 1; i + 1 < verts.size(); ++i) idx.insert(idx.end(), {0u, i, i + 1});
        list.AddTriangles(tex, verts.data(), verts.size(), idx.data(), idx.size());
        return;
    }

    Rect clip = rect;
    if (type == ImageType::Filled) {
        if (amount <= 0) return;
        if (fillMethod == FillMethod::Horizontal) {
            clip.width = rect.width * amount;
            if (fillOrigin == FillOrigin::Right) clip.x = rect.x + rect.width - clip.width;
        } else {
            clip.height = rect.height * amount;
            if (fillOrigin == FillOrigin::Top) clip.y = rect.y + rect.height - clip.height;
        }
    }
    for (Quad q : quads)
        if (type != ImageType::Filled || ClipQuad(q, clip)) EmitQuad(list, tex, m, q, rgba);
}

}  // namespace meadow
