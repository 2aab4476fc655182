#pragma once
// DrawList2D: textured, coloured triangles in canvas pixels that the renderer
// draws on top of the 3D scene, after every camera. The UI fills a list each
// frame (Clear, then Add...), sets how canvas pixels map to window pixels, and
// registers the list once; registered lists are drawn in ascending sortOrder,
// each in the order its commands were added.
//
// Coordinates: canvas pixels, origin at the top-left, x right, y down.
// window pixel = canvas pixel * scale + offset (see SetCanvasToWindow).
// Texture coordinates: (0,0) is the top-left pixel of the texture (Texture.h).
// Colours: Vertex2D::rgba is Color::ToRGBA8() (0xAABBGGRR), multiplied with the
// texel; blending is straight alpha (src*a + dst*(1-a)) unless the command says
// Additive. No depth test, no culling: triangles may wind either way.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"

namespace meadow {

class Texture;

struct Vertex2D {
    float x = 0, y = 0;  // canvas pixels
    float u = 0, v = 0;  // texture coordinates, 0..1 (ignored as white when texture is null)
    uint32_t rgba = 0xFFFFFFFFu;  // Color::ToRGBA8()
};

enum class BlendMode2D : uint8_t { Alpha, Additive };

// One draw call: a run of indices sharing texture, scissor and blend mode.
// Triangles join an earlier call of the same state when nothing drawn between
// reaches their bounds, so the picture is the one drawn in the order added.
struct DrawCommand2D {
    Texture* texture = nullptr;  // null = plain white (vertex colour only)
    bool hasScissor = false;
    Rect scissor;  // canvas pixels (x, y top-left, width, height); only when hasScissor
    BlendMode2D blend = BlendMode2D::Alpha;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    Rect bounds;  // canvas pixels around every vertex of its triangles
};

class DrawList2D {
public:
    DrawList2D() = default;
    ~DrawList2D();  // unregisters itself
    DrawList2D(const DrawList2D&) = delete;
    DrawList2D& operator=(const DrawList2D&) = delete;

    // Drops every vertex, index, command and scissor of the previous frame (keeps mapping, order, registration).
    void Clear();

    // Triangles: `indices` index into `vertices` of this call (0 = its first vertex), three per triangle.
    void AddTriangles(Texture* texture, const Vertex2D* vertices, size_t vertexCount, const uint32_t* indices,
                      size_t indexCount);
    // An axis-aligned rectangle from `min` to `max` (canvas pixels) with the texture region uvMin..uvMax.
    void AddQuad(Texture* texture, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, uint32_t rgba);
    void AddQuad(Texture* texture, Vector2 min, Vector2 max, uint32_t rgba) {
        AddQuad(texture, min, max, {0, 0}, {1, 1}, rgba);
    }
    // A quad of four arbitrary corners (rotated images), in order around the quad.
    void AddQuad(Texture* texture, const Vertex2D corners[4]);

    // Says that the triangles just added paint every pixel of a canvas rectangle
    // fully opaque (straight alpha, texel and vertex alpha at one), so whatever the
    // 3D scene would draw wholly inside it is never seen and need not be drawn.
    // Kept only under alpha blending, cut to the current scissor.
    void AddOpaqueRect(Rect canvasRect);
    const std::vector<Rect>& opaqueRects() const { return _opaque; }

    // Clips later triangles to a canvas rectangle, intersected with the one already pushed; pairs must match.
    void PushScissor(Rect canvasRect);
    void PopScissor();
    // Blend mode of later triangles.
    void SetBlend(BlendMode2D blend) { _blend = blend; }

    // Window pixel = canvas pixel * scale + offset (letterboxing offsets in window pixels).
    void SetCanvasToWindow(float scale, Vector2 offset = {0, 0}) {
        _scale = scale;
        _offset = offset;
    }
    float canvasScale() const { return _scale; }
    Vector2 canvasOffset() const { return _offset; }

    // Lists with a lower value are drawn first (further back).
    int sortOrder = 0;
    // A list that is not visible is skipped but stays registered.
    bool visible = true;

    const std::vector<Vertex2D>& vertices() const { return _vertices; }
    const std::vector<uint32_t>& indices() const { return _indices; }
    const std::vector<DrawCommand2D>& commands() const { return _commands; }
    bool empty() const { return _indices.empty(); }

    // Registration with the renderer: a registered list is drawn every frame until
    // unregistered or destroyed. Registering twice is harmless.
    static void Register(DrawList2D* list);
    static void Unregister(DrawList2D* list);
    // Registered lists in drawing order (sortOrder, then registration order).
    static std::vector<DrawList2D*> Registered();

private:
    DrawCommand2D& CommandFor(Texture* texture, const Rect& bounds);

    std::vector<Vertex2D> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<DrawCommand2D> _commands;
    std::vector<Rect> _scissors;
    std::vector<Rect> _opaque;
    BlendMode2D _blend = BlendMode2D::Alpha;
    float _scale = 1;
    Vector2 _offset;
};

}  // namespace meadow
