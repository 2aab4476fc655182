/*
 * Paints round language badges in code and finds sprites by language id. Default builds one shared
 * set by calling DrawBadge for each id below Count. DrawBadge hands the texture a painter
 * callback, which samples Pattern several times per pixel and adds the rim, shade and gloss.
 * Pattern depends only on the id and a position, so the same drawing serves any texture size.
 */
#include "core/LanguageIcon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "platform/render/Texture.h"
#include "platform/ui/Sprite.h"

namespace meadow {
namespace {

using Id = LanguageEnums::LanguageId;

constexpr Color kNavy = Color::Bytes(12, 42, 112);
constexpr Color kRed = Color::Bytes(214, 40, 48);
constexpr Color kWhite = Color::Bytes(250, 250, 248);
constexpr Color kBlue = Color::Bytes(0, 82, 170);
constexpr Color kGold = Color::Bytes(255, 200, 20);
constexpr Color kBlack = Color::Bytes(34, 34, 38);

// A five-pointed star (point up) as a polygon: centre, outer radius.
struct Star {
    std::array<Vector2, 10> p;
    Star(float cx, float cy, float r) {
        for (int i = 0; i < 10; ++i) {
            // Starts at -90 degrees, which is up because y grows downwards, and steps 36 degrees
            // per point.
            float a = -Mathf::PI * 0.5f + float(i) * Mathf::PI / 5.0f;
            // Even points are tips and odd ones notches; 0.382 is the inner to outer radius ratio
            // of a regular pentagram.
            float rr = (i % 2 == 0) ? r : r * 0.382f;
            p[size_t(i)] = {cx + std::cos(a) * rr, cy + std::sin(a) * rr};
        }
    }
    // Even-odd test.
    bool Contains(float x, float y) const {
        bool inside = false;
        for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
            // An edge counts only if its ends lie on opposite sides of y, so the division by their
            // y difference cannot be by zero.
            if ((p[i].y > y) != (p[j].y > y) && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
                inside = !inside;
        }
        return inside;
    }
};

// The badge's pattern at (u, v) in -1..1, v down.
Color Pattern(Id id, float u, float v) {
    switch (id) {
        case Id::French: return u < -1.0f / 3 ? kBlue : (u < 1.0f / 3 ? kWhite : kRed);
        case Id::German: return v < -1.0f / 3 ? kBlack : (v < 1.0f / 3 ? kRed : kGold);
        case Id::Russian: return v < -1.0f / 3 ? kWhite : (v < 1.0f / 3 ? kBlue : kRed);
        // Compares squared distances: 0.25 is a radius of 0.5.
        case Id::Japanese: return u * u + v * v < 0.25f ? kRed : kWhite;
        case Id::Chinese: {
            // Static, so the star points are computed only once.
            static const Star stars[] = {{-0.32f, -0.28f, 0.34f}, {0.12f, -0.66f, 0.1f}, {0.32f, -0.42f, 0.1f},
                                         {0.32f, -0.12f, 0.1f}, {0.12f, 0.1f, 0.1f}};
            for (const Star& s : stars)
                if (s.Contains(u, v)) return kGold;
            return kRed;
        }
        case Id::Korean: {
            auto within = [&](float cx, float cy, float r) { return (u - cx) * (u - cx) + (v - cy) * (v - cy) < r * r; };
            if (!within(0, 0, 0.52f)) return kWhite;
            // The left small disc is red and the right one blue whatever v is; elsewhere the sign
            // of v decides. At (0.26, -0.1) the point is in the upper half but inside the right
            // disc, so it is blue.
            bool red = within(-0.26f, 0, 0.26f) || (v < 0 && !within(0.26f, 0, 0.26f));
            return red ? kRed : kBlue;
        }
        // Shares its drawing with default, so an id without a case still gets a badge.
        case Id::English:
        default: {
            // Perpendicular distances from the point to the two diagonals.
            float d1 = std::fabs(u - v) / std::sqrt(2.0f), d2 = std::fabs(u + v) / std::sqrt(2.0f);
            float cross = std::min(std::fabs(u), std::fabs(v));
            // The order of the tests is the layering: the upright cross covers the diagonals, and
            // each red band is tested before its wider white border.
            if (cross < 0.1f) return kRed;
            if (cross < 0.17f) return kWhite;
            float diag = std::min(d1, d2);
            if (diag < 0.05f) return kRed;
            if (diag < 0.12f) return kWhite;
            return kNavy;
        }
    }
}

}  // namespace

std::shared_ptr<Sprite> LanguageIcon::GetIcon(LanguageEnums::LanguageId id) const {
    for (const Entry& e : icons)
        if (e.id == id) return e.sprite;
    Log::Warning("[LanguageIcon] No icon for language " + std::to_string(int(id)));
    return nullptr;
}

const LanguageIcon& LanguageIcon::Default() {
    static const LanguageIcon set = [] {
        LanguageIcon s;
        // Relies on the ids running from 0 to Count - 1 without gaps.
        for (int i = 0; i < int(Id::Count); ++i) s.icons.push_back({Id(i), DrawBadge(Id(i))});
        return s;
    }();
    return set;
}

std::shared_ptr<Sprite> LanguageIcon::DrawBadge(LanguageEnums::LanguageId id, int size) {
    // Clamped before the lambda captures it, so the texture and its painter agree on the size; 8
    // becomes 16.
    size = std::clamp(size, 16, 512);
    // Painted when first shown: the language panel and the settings panel are closed at start.
    auto texture = Texture::CreatePainted(size, size, [id, size](std::vector<uint8_t>& px) {
        // 3 x 3 samples per pixel: a disc with a white rim, lit from above.
        constexpr int kSamples = 3;
        const float rim = 0.86f;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                Color sum = Color::Clear();
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx) {
                        // Maps the sample's centre to -1..1. At size 128 the first sample gives (0
                        // + 0.5 / 3) / 128 * 2 - 1, about -0.997.
                        float u = (float(x) + (float(sx) + 0.5f) / kSamples) / float(size) * 2 - 1;
                        float v = (float(y) + (float(sy) + 0.5f) / kSamples) / float(size) * 2 - 1;
                        float r = std::sqrt(u * u + v * v);
                        // Samples outside the disc add nothing, which leaves edge pixels partly
                        // transparent.
                        if (r > 0.98f) continue;
                        // Dividing by rim stretches the pattern so that its unit circle meets the
                        // inner edge of the rim.
                        Color c = r > rim ? kWhite : Pattern(id, u / rim, v / rim);
                        if (r <= rim) {
                            // A soft shade towards the bottom and a gloss near the top.
                            float shade = 1.0f - 0.16f * std::max(0.0f, v);
                            c = c * shade;
                            float gu = u / 0.62f, gv = (v + 0.5f) / 0.3f;
                            if (gu * gu + gv * gv < 1.0f) c = Color::Lerp(c, kWhite, 0.22f);
                        } else {
                            c = Color::Lerp(c, Color::Bytes(200, 200, 205), std::max(0.0f, v) * 0.5f);
                        }
                        // Full alpha whatever the shading did to it, so sum.a equals the number of
                        // samples that hit the disc.
                        c.a = 1;
                        sum = sum + c;
                    }
                const float n = float(kSamples * kSamples);
                // Coverage of the pixel: 3 of 9 samples give 0.333, stored as 85.
                float alpha = sum.a / n;
                size_t i = (size_t(y) * size_t(size) + size_t(x)) * 4;
                // Also keeps the divisions by sum.a below from dividing by zero.
                if (alpha <= 0) continue;
                // Averages over the covered samples only, so edge pixels keep their full colour
                // and only alpha fades.
                px[i + 0] = uint8_t(std::lround(Mathf::Clamp01(sum.r / sum.a) * 255));
                px[i + 1] = uint8_t(std::lround(Mathf::Clamp01(sum.g / sum.a) * 255));
                px[i + 2] = uint8_t(std::lround(Mathf::Clamp01(sum.b / sum.a) * 255));
                px[i + 3] = uint8_t(std::lround(alpha * 255));
            }
    });
    texture->name = "language badge " + std::string(LanguageEnums::GetLanguageKey(id));
    return Sprite::Create(texture);
}

}  // namespace meadow
