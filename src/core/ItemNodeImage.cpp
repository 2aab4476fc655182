/*
 * Paints animal faces in software and keeps one finished sprite per level. DrawFace reads the
 * level's look and calls the Painter's shapes from back to front, so the order of those calls is
 * the layering. Each shape hands Cover a function for the signed distance to its edge, and Cover
 * turns that into antialiased blending. GetObj paints nothing and leaves the model to
 * AnimalModels.
 */
#include "core/ItemNodeImage.h"

#include <algorithm>
#include <cmath>

#include "core/AnimalModels.h"
#include "platform/render/Texture.h"
#include "platform/ui/Sprite.h"

namespace meadow {
namespace {

using Ears = AnimalLook::Ears;
using Snout = AnimalLook::Snout;
using Pattern = AnimalLook::Pattern;
using X = AnimalLook::Extra;

// GetSprite indexes the 30 sprite slots with this result less one, so LevelCount must not exceed
// the size of that array.
int Clamp(int level) { return std::clamp(level, 1, AnimalModels::LevelCount); }

// A small antialiased painter over a square RGBA texture. Coordinates are in
// units of the side, centred, with y up: (-0.5, -0.5) is the lower-left corner.
class Painter {
public:
    // Keeps a reference, so the texture must outlive the painter. The width alone sets the scale
    // for both axes, hence the square texture.
    explicit Painter(Texture& t) : _t(t), _n(float(t.width())) {}

    void Ellipse(Vector2 c, Vector2 r, Color color) {
        Cover(c, r, color, [&](float x, float y) {
            // Scales the ellipse to a unit circle, where d is 0 at the centre and 1 on the edge.
            // Both radii must be non-zero.
            float dx = x / r.x, dy = y / r.y;
            float d = std::sqrt(dx * dx + dy * dy);
            // Distance to the edge in pixels, roughly: the radius along the smaller axis.
            return (1.0f - d) * std::min(r.x, r.y) * _n;
        });
    }

    // A ring of width `w` (units) around an ellipse.
    void Ring(Vector2 c, Vector2 r, float w, Color color) {
        // The stroke straddles the ellipse, so the box grows by half its width: the halo's radii
        // 0.2 and 0.06 with w 0.035 give 0.2175 and 0.0775.
        Vector2 outer{r.x + w * 0.5f, r.y + w * 0.5f};
        Cover(c, outer, color, [&](float x, float y) {
            float dx = x / r.x, dy = y / r.y;
            float d = std::sqrt(dx * dx + dy * dy);
            float edge = std::abs(d - 1.0f) * std::min(r.x, r.y);
            // Positive within half a stroke of the line on either side, which leaves the middle
            // unpainted.
            return (w * 0.5f - edge) * _n;
        });
    }

    // A triangle from its three corners.
    void Triangle(Vector2 a, Vector2 b, Vector2 c, Color color) {
        Vector2 lo{std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y})};
        Vector2 hi{std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y})};
        Vector2 mid{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
        // Twice the signed area; its sign tells the winding. The beak's corners (-0.1, -0.1),
        // (0.1, -0.1), (0, -0.24) give -0.028, so sign becomes -1 and the inside still counts as
        // positive. Callers can therefore mirror a shape without reordering its corners.
        float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        float sign = area < 0 ? -1.0f : 1.0f;
        auto edge = [&](Vector2 p, Vector2 q, float x, float y) {
            float ex = q.x - p.x, ey = q.y - p.y;
            float len = std::sqrt(ex * ex + ey * ey);
            // Perpendicular distance from the line through p and q, positive on the inner side;
            // two equal corners give 0 instead of a division by zero.
            return len > 0 ? sign * (ex * (y - p.y) - ey * (x - p.x)) / len : 0.0f;
        };
        Cover(mid, {(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f}, color, [&](float x, float y) {
            // Cover passes positions relative to the box centre, while the corners are in texture
            // units, so the centre is added back.
            float px = x + mid.x, py = y + mid.y;
            // The nearest edge decides: the minimum is positive only where the point is inside all
            // three.
            return std::min({edge(a, b, px, py), edge(b, c, px, py), edge(c, a, px, py)}) * _n;
        });
    }

private:
    // Blends `color` over every pixel of the box around c with half size r, by
    // the coverage that `inside` gives (signed distance to the edge in pixels,
    // from the pixel centre relative to c).
    template <typename Inside>
    void Cover(Vector2 c, Vector2 r, Color color, Inside inside) {
        // The box is widened by a pixel for the soft edge and cut to the texture, so a shape
        // reaching past the border is clipped rather than written out of bounds.
        int x0 = std::max(0, int(std::floor((c.x - r.x + 0.5f) * _n)) - 1);
        int x1 = std::min(_t.width() - 1, int(std::ceil((c.x + r.x + 0.5f) * _n)) + 1);
        // Row 0 is the top of the picture while y points up, so the upper edge of the shape gives
        // the first row.
        int y0 = std::max(0, int(std::floor((0.5f - c.y - r.y) * _n)) - 1);
        int y1 = std::min(_t.height() - 1, int(std::ceil((0.5f - c.y + r.y) * _n)) + 1);
        std::vector<uint8_t>& px = _t.EditData();
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                float ux = (float(x) + 0.5f) / _n - 0.5f - c.x;
                float uy = 0.5f - (float(y) + 0.5f) / _n - c.y;
                // A pixel centred on the edge has distance 0 and gets half coverage; half a pixel
                // further in it is full, half a pixel out it is empty.
                float cover = std::clamp(inside(ux, uy) + 0.5f, 0.0f, 1.0f) * color.a;
                if (cover <= 0) continue;
                uint8_t* p = &px[size_t(y * _t.width() + x) * 4];
                // Straight alpha "over".
                float da = p[3] / 255.0f;
                float oa = cover + da * (1 - cover);
                auto mix = [&](float src, uint8_t dst) {
                    // Colours are stored unmultiplied, so the weighted sum is divided by the
                    // resulting alpha. Over a transparent pixel this returns the source colour
                    // unchanged, which keeps soft edges from darkening.
                    float v = oa > 0 ? (src * cover + dst / 255.0f * da * (1 - cover)) / oa : 0;
                    return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
                };
                p[0] = mix(color.r, p[0]);
                p[1] = mix(color.g, p[1]);
                p[2] = mix(color.b, p[2]);
                p[3] = uint8_t(std::clamp(oa, 0.0f, 1.0f) * 255.0f + 0.5f);
            }
    }

    Texture& _t;
    float _n;
};

Color Shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

}  // namespace

ItemNodeImage& ItemNodeImage::Game() {
    static ItemNodeImage table;
    return table;
}

void ItemNodeImage::Init() {
    // Releases only the table's own references; an icon that still holds a sprite keeps it alive.
    for (auto& s : _sprites) s.reset();
}

std::shared_ptr<Sprite> ItemNodeImage::GetSprite(int level) {
    // A reference to the slot, so the sprite created below is stored for the next call.
    std::shared_ptr<Sprite>& s = _sprites[size_t(Clamp(level) - 1)];
    if (!s) s = Sprite::Create(DrawFace(Clamp(level), SpriteSize));
    return s;
}

Prefab ItemNodeImage::GetObj(int level) const {
    int l = Clamp(level);
    // Captures the clamped level by value, so the builder does not depend on this table's
    // lifetime.
    return [l](GameObject* parent) { return AnimalModels::BuildModel(parent, l); };
}

std::shared_ptr<Texture> ItemNodeImage::DrawFace(int level, int size) {
    auto texture = Texture::Create(size, size, Color::Clear());
    texture->name = "ItemFace_L" + std::to_string(Clamp(level));
    Painter p(*texture);
    const AnimalLook& look = AnimalModels::Look(level);
    const bool panda = look.pattern == Pattern::Panda;
    Color coat = look.body;
    Color inner = panda ? look.marks : look.accent;
    Color earColor = panda ? look.marks : coat;
    // Runs after the panda choice and overrides it for floppy ears.
    if (look.ears == Ears::Floppy) earColor = look.pattern == Pattern::Wool ? look.accent : look.marks;
    const Color outline = Color::Bytes(60, 48, 66, 235);

    // Behind the head: a halo, a glow for the mythical levels, a mane.
    if (look.extras & X::Halo) p.Ring({0, 0.36f}, {0.2f, 0.06f}, 0.035f, Color::Bytes(255, 220, 90));
    // Larger than the head's outline of 0.372 by 0.342, so once the head is painted only a rim of
    // the glow or mane shows.
    if (look.extras & X::Glow) p.Ellipse({0, -0.04f}, {0.47f, 0.44f}, look.glow.WithAlpha(0.55f));
    if (look.extras & X::Mane) p.Ellipse({0, -0.06f}, {0.45f, 0.42f}, look.marks);

    // Horns and antlers stand behind the head's top.
    if (look.extras & (X::Horns | X::Antlers)) {
        Color horn = (look.extras & X::Antlers) ? Color::Bytes(150, 110, 70) : Color::Bytes(240, 230, 205);
        for (float side : {-1.0f, 1.0f}) {
            // The base at y 0.2 ends up under the head, which is painted later and reaches about y
            // 0.23 at x 0.2.
            p.Triangle({side * 0.1f, 0.2f}, {side * 0.2f, 0.2f}, {side * 0.2f, 0.45f}, horn);
            if (look.extras & X::Antlers)
                p.Triangle({side * 0.18f, 0.32f}, {side * 0.22f, 0.3f}, {side * 0.34f, 0.42f}, horn);
        }
    }
    if (look.extras & X::Horn) p.Triangle({-0.05f, 0.24f}, {0.05f, 0.24f}, {0, 0.48f}, Color::Bytes(255, 214, 120));

    // Ears, with their inner colour.
    Vector2 earAt{0.26f, 0.26f}, earSize{0.13f, 0.13f};
    // Sets the centre and half size of the right ear; the loop below mirrors it for the left.
    switch (look.ears) {
        case Ears::Round:
            earAt = {0.27f, 0.24f};
            earSize = {0.14f, 0.14f};
            break;
        case Ears::Pointy:
            earAt = {0.22f, 0.28f};
            earSize = {0.1f, 0.15f};
            break;
        case Ears::Long:
            earAt = {0.13f, 0.36f};
            earSize = {0.08f, 0.24f};
            break;
        case Ears::Floppy:
            earAt = {0.34f, 0.0f};
            earSize = {0.09f, 0.18f};
            break;
        case Ears::Big:
            earAt = {0.36f, 0.0f};
            earSize = {0.17f, 0.25f};
            break;
        case Ears::None: break;
    }
    // Ears come before the head, which hides their inner part: a floppy ear spans x 0.25 to 0.43
    // and the coat reaches 0.36.
    if (look.ears != Ears::None)
        for (float side : {-1.0f, 1.0f}) {
            Vector2 at{side * earAt.x, earAt.y};
            p.Ellipse(at, {earSize.x + 0.012f, earSize.y + 0.012f}, outline);
            if (look.ears == Ears::Pointy) {
                p.Triangle({at.x - earSize.x, at.y - earSize.y * 0.6f}, {at.x + earSize.x, at.y - earSize.y * 0.6f},
                           {at.x, at.y + earSize.y * 1.1f}, earColor);
            } else {
                p.Ellipse(at, earSize, earColor);
            }
            p.Ellipse({at.x, at.y - earSize.y * 0.1f}, {earSize.x * 0.55f, earSize.y * 0.6f}, inner);
        }

    // The head: an outline, the coat, a soft lower shade and a shine.
    p.Ellipse({0, -0.04f}, {0.372f, 0.342f}, outline);
    p.Ellipse({0, -0.04f}, {0.36f, 0.33f}, coat);
    p.Ellipse({0, -0.12f}, {0.3f, 0.22f}, Shade(coat, 0.94f));
    p.Ellipse({-0.13f, 0.12f}, {0.09f, 0.05f}, Color(1, 1, 1, 0.35f));

    // Markings.
    switch (look.pattern) {
        case Pattern::Spots:
            p.Ellipse({0.2f, 0.1f}, {0.06f, 0.05f}, look.marks);
            p.Ellipse({-0.24f, -0.08f}, {0.05f, 0.045f}, look.marks);
            p.Ellipse({0.05f, 0.2f}, {0.04f, 0.035f}, look.marks);
            break;
        case Pattern::Stripes:
            for (float x : {-0.12f, 0.0f, 0.12f}) p.Ellipse({x, 0.2f}, {0.022f, 0.08f}, look.marks);
            break;
        case Pattern::Panda:
        case Pattern::Mask:
            // These patches share their centres with the eyes drawn later, so they frame them.
            p.Ellipse({-0.13f, 0.02f}, {0.09f, 0.08f}, look.marks);
            p.Ellipse({0.13f, 0.02f}, {0.09f, 0.08f}, look.marks);
            break;
        case Pattern::Wool:
            for (float x : {-0.18f, -0.06f, 0.06f, 0.18f}) p.Ellipse({x, 0.22f}, {0.08f, 0.07f}, look.accent);
            break;
        // A belly pattern adds nothing to a face.
        case Pattern::Belly:
        case Pattern::None: break;
    }
    if (look.extras & X::Comb)
        for (float x : {-0.06f, 0.0f, 0.06f})
            p.Ellipse({x, 0.3f + (x == 0 ? 0.03f : 0)}, {0.035f, 0.05f}, Color::Bytes(230, 70, 70));

    // Muzzle or beak, eyes with a glint, cheeks.
    const bool beak = look.snout == Snout::Beak;
    if (beak) {
        // A beak on a body plan other than Bird takes the marks colour.
        Color bill = look.plan == AnimalLook::Plan::Bird ? look.accent : look.marks;
        p.Triangle({-0.1f, -0.1f}, {0.1f, -0.1f}, {0, -0.24f}, bill);
    } else {
        p.Ellipse({0, -0.16f}, {0.17f, 0.12f}, inner);
        Color nose = look.snout == Snout::Pig ? Shade(inner, 0.8f) : Color::Bytes(60, 44, 52);
        // The pig's nose is larger to hold the two nostrils painted on it.
        Vector2 noseSize = look.snout == Snout::Pig ? Vector2{0.07f, 0.05f} : Vector2{0.045f, 0.032f};
        p.Ellipse({0, -0.12f}, noseSize, nose);
        if (look.snout == Snout::Pig) {
            p.Ellipse({-0.022f, -0.12f}, {0.012f, 0.016f}, Color::Bytes(120, 60, 70));
            p.Ellipse({0.022f, -0.12f}, {0.012f, 0.016f}, Color::Bytes(120, 60, 70));
        }
    }
    if (look.extras & X::Whiskers)
        for (float side : {-1.0f, 1.0f})
            for (float dy : {-0.02f, 0.02f}) p.Ellipse({side * 0.25f, -0.15f + dy}, {0.07f, 0.006f}, outline);
    for (float side : {-1.0f, 1.0f}) {
        p.Ellipse({side * 0.13f, 0.02f}, {0.045f, 0.055f}, Color::Bytes(30, 28, 36));
        // The offset of -0.012 is not multiplied by side, so both glints sit to the left, matching
        // the shine on the head.
        p.Ellipse({side * 0.13f - 0.012f, 0.04f}, {0.014f, 0.016f}, Color::White());
        p.Ellipse({side * 0.24f, -0.1f}, {0.05f, 0.03f}, Color(1.0f, 0.5f, 0.55f, 0.35f));
    }
    if (look.extras & X::Sparkles)
        for (Vector2 at : {Vector2{0.36f, 0.3f}, Vector2{-0.38f, 0.18f}}) {
            // Two triangles on a shared base make a diamond 0.07 wide and 0.14 high.
            p.Triangle({at.x - 0.035f, at.y}, {at.x + 0.035f, at.y}, {at.x, at.y + 0.07f}, Color::White());
            p.Triangle({at.x - 0.035f, at.y}, {at.x + 0.035f, at.y}, {at.x, at.y - 0.07f}, Color::White());
        }
    return texture;
}

}  // namespace meadow
