#pragma once
// MergeLayout: where things stand in the merge world's scene, read from
// data/merge/layout.json so a designer can move them: the field's 15 points,
// the trash and the flights' start point; the camera's view of the field; the
// HUD elements, each kept against an edge or corner of the screen; and the
// meadow's decoration (pond, trees, pines, fences, bushes, rocks, flowers,
// grass). Start-up stops on a layout that does not load, and --check-data
// names every problem.
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace meadow {

// The edge or corner of the screen an element keeps to. Its position counts
// inwards from that edge in canvas pixels (x from the left or right edge, y
// down from the top or up from the bottom; along a centred edge x is the
// offset to the right of the middle).
enum class HudAnchor { TopLeft, Top, TopRight, BottomLeft, Bottom, BottomRight };

struct HudPlace {
    HudAnchor anchor = HudAnchor::Top;
    Vector2 at;
};

struct MergeLayout {
    static constexpr const char* File = "merge/layout.json";
    // The HUD elements a layout must place.
    static const std::vector<std::string>& HudElements();

    // Field (world units, ground at y = 0).
    std::vector<Vector3> points;
    Vector3 trash{3.9f, 0, -4.6f};
    Vector3 startPosition{0, 0, -4.5f};
    float patchRadius = 0.95f;

    // Camera: the direction it looks from, its field of view, and what it keeps
    // in view (each point's patch and an animal standing on it).
    Vector3 cameraPosition{0, 21.0f, -14.6f};
    Vector3 cameraTarget{0, 0, 1.0f};
    float fieldOfView = 43.0f;
    float animalHeight = 1.5f;
    float screenMargin = 0.012f;  // share of the screen kept free at its edges

    std::map<std::string, HudPlace> hud;
    HudPlace Hud(const std::string& element) const;

    // Decoration.
    struct Prop {
        Vector3 at;
        float size = 1;
        float turn = 0;
        Color color = Color::White();
    };
    struct Segment {
        Vector3 from, to;
    };
    Vector3 pondAt{-4.6f, 0, 7.2f};
    Vector2 pondSize{3.4f, 2.4f};
    std::vector<Prop> trees, pines, bushes, rocks;
    std::vector<Segment> fences;
    std::vector<Color> petals;
    std::vector<Vector3> flowers, tufts;

    // The layout in use (read on first use when Load was not called).
    static const MergeLayout& Get();
    // Reads and checks the file; on success it is the layout in use, else the
    // old one stays and error holds the first problem.
    static bool Load(std::string& error);
    // Every problem of the file, one line each ("merge/layout.json: <where>: <what>").
    static std::vector<std::string> Check();
    // The same for a layout's text.
    static std::vector<std::string> CheckText(const std::string& json);
    // Drops the loaded layout (tests).
    static void Reset();
};

}  // namespace meadow
