#pragma once
// Image: a coloured rectangle, optionally textured by a sprite (a plain
// texture region, a 9-sliced one such as ShapeTextures::RoundedRect, or an
// icon). Filled images show only part of themselves: horizontally or
// vertically from one edge, or radially around the centre (a ring timer).
#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/ShapeTextures.h"

namespace meadow {

struct Sprite;

enum class ImageType : uint8_t { Simple, Sliced, Filled };
enum class FillMethod : uint8_t { Horizontal, Vertical, Radial360 };
// Where a fill starts: Horizontal Left/Right, Vertical Bottom/Top, Radial360 any.
enum class FillOrigin : uint8_t { Bottom, Right, Top, Left };

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;  // null: plain colour
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Left;
    float fillAmount = 1;       // 0..1, for Filled
    bool fillClockwise = true;  // for Radial360
    bool preserveAspect = false;  // Simple: fit the sprite's aspect inside the rectangle

    // Shortcuts for the procedural shapes.
    void SetRoundedRect(float radius);
    void SetCircle();
    void SetIcon(Icon icon);
    // A radial fill on a ring or disc (timers), starting at the top, clockwise.
    void SetRadialFill(float amount);

    void Populate(DrawList2D& list, const Affine2D& toCanvas, const Rect& rect, float groupAlpha) override;
};

}  // namespace meadow
