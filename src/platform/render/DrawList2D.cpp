/*
 * Records textured triangles into one vertex array, one index array and a list of draw commands
 * that share state. Both AddQuad forms end in AddTriangles, which asks CommandFor where the
 * triangles may go and then splices their indices in. The commands cut the index array into
 * adjoining runs in command order, and every insertion has to keep that so. The blend mode and the
 * top of the scissor stack are read as triangles are added, so set them first. A function-local
 * registry holds the lists to be drawn.
 */
#include "platform/render/DrawList2D.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/ObjectRegistry.h"

namespace meadow {

namespace {
// Built on first use, so registering does not depend on the order in which source files initialise
// their statics.
ObjectRegistry<DrawList2D>& Lists() {
    static ObjectRegistry<DrawList2D> lists;
    return lists;
}

// Rectangles that do not overlap give zero width or height, never a negative size.
Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Whether two bounds come near enough to share a sample, with room for the
// rasterizer's snapping of vertices.
bool Near(const Rect& a, const Rect& b) {
    // With a right edge at 10, a neighbour starting at 11 counts as near and one starting at 12
    // does not.
    const float m = 2;
    return a.x < b.x + b.width + m && b.x < a.x + a.width + m && a.y < b.y + b.height + m &&
           b.y < a.y + a.height + m;
}

Rect Union(const Rect& a, const Rect& b) {
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

DrawList2D::~DrawList2D() { Unregister(this); }

void DrawList2D::Clear() {
    _vertices.clear();
    _indices.clear();
    _commands.clear();
    _scissors.clear();
    _opaque.clear();
    _blend = BlendMode2D::Alpha;
}

// The latest call of this state that nothing drawn after it comes near
// `bounds` on, else a new one at the end.
DrawCommand2D& DrawList2D::CommandFor(Texture* texture, const Rect& bounds) {
    bool scissor = !_scissors.empty();
    Rect rect = scissor ? _scissors.back() : Rect{};
    // Walks back from the newest command. State is tested before nearness, because joining a
    // command puts the triangles after its own, so overlapping that one is harmless. A near
    // command of another state ends the walk: going beyond it would draw the new triangles
    // underneath it.
    for (size_t i = _commands.size(); i-- > 0;) {
        DrawCommand2D& c = _commands[i];
        if (c.texture == texture && c.blend == _blend && c.hasScissor == scissor && (!scissor || c.scissor == rect))
            return c;
        if (Near(c.bounds, bounds)) break;
    }
    DrawCommand2D cmd;
    cmd.texture = texture;
    cmd.blend = _blend;
    cmd.hasScissor = scissor;
    cmd.scissor = rect;
    // A new run starts at the end of the index array, so the insertion in AddTriangles becomes a
    // plain append.
    cmd.firstIndex = uint32_t(_indices.size());
    cmd.bounds = bounds;
    _commands.push_back(cmd);
    return _commands.back();
}

void DrawList2D::AddTriangles(Texture* texture, const Vertex2D* vertices, size_t vertexCount,
                              const uint32_t* indices, size_t indexCount) {
    if (!vertices || !indices || vertexCount == 0 || indexCount < 3) return;
    if (indexCount % 3 != 0) {
        Log::Error("render: DrawList2D triangles need three indices each; dropped " + std::to_string(indexCount));
        return;
    }
    // Every index is checked before anything is stored, so a rejected call leaves the list
    // unchanged.
    for (size_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            Log::Error("render: DrawList2D index out of range; triangles dropped");
            return;
        }
    }
    float x0 = vertices[0].x, y0 = vertices[0].y, x1 = x0, y1 = y0;
    for (size_t i = 1; i < vertexCount; ++i) {
        x0 = std::min(x0, vertices[i].x), x1 = std::max(x1, vertices[i].x);
        y0 = std::min(y0, vertices[i].y), y1 = std::max(y1, vertices[i].y);
    }
    const Rect bounds{x0, y0, x1 - x0, y1 - y0};
    DrawCommand2D& cmd = CommandFor(texture, bounds);
    const uint32_t base = uint32_t(_vertices.size());
    _vertices.insert(_vertices.end(), vertices, vertices + vertexCount);
    // The call's indices end where the next call's begin: the later calls move up.
    const uint32_t at = cmd.firstIndex + cmd.indexCount;
    // With runs A = 0..5 and B = 6..11, a quad joining A goes in at 6, and B then starts at 12.
    _indices.insert(_indices.begin() + at, indices, indices + indexCount);
    // Callers count from their own first vertex. With 4 vertices already stored, 0,1,2,0,2,3
    // becomes 4,5,6,4,6,7.
    for (uint32_t* i = _indices.data() + at, *end = i + indexCount; i != end; ++i) *i += base;
    for (DrawCommand2D* c = &cmd + 1; c != _commands.data() + _commands.size(); ++c)
        c->firstIndex += uint32_t(indexCount);
    cmd.indexCount += uint32_t(indexCount);
    // The bounds must grow with the run, or a later CommandFor would miss these triangles and
    // reorder across them.
    cmd.bounds = Union(cmd.bounds, bounds);
}

void DrawList2D::AddQuad(Texture* texture, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, uint32_t rgba) {
    Vertex2D c[4] = {{min.x, min.y, uvMin.x, uvMin.y, rgba},
                     {max.x, min.y, uvMax.x, uvMin.y, rgba},
                     {max.x, max.y, uvMax.x, uvMax.y, rgba},
                     {min.x, max.y, uvMin.x, uvMax.y, rgba}};
    AddQuad(texture, c);
}

void DrawList2D::AddQuad(Texture* texture, const Vertex2D corners[4]) {
    static const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
    AddTriangles(texture, corners, 4, quad, 6);
}

void DrawList2D::AddOpaqueRect(Rect r) {
    // Additive triangles let what is behind them show through, so they hide nothing.
    if (_blend != BlendMode2D::Alpha) return;
    if (!_scissors.empty()) r = Intersect(r, _scissors.back());
    if (r.width > 0 && r.height > 0) _opaque.push_back(r);
}

void DrawList2D::PushScissor(Rect canvasRect) {
    // Each entry is already cut by those below it, so the top alone is the effective clip and
    // popping restores the outer one.
    _scissors.push_back(_scissors.empty() ? canvasRect : Intersect(_scissors.back(), canvasRect));
}

void DrawList2D::PopScissor() {
    if (_scissors.empty()) {
        Log::Error("render: DrawList2D PopScissor without a PushScissor");
        return;
    }
    _scissors.pop_back();
}

void DrawList2D::Register(DrawList2D* list) { Lists().Add(list); }

void DrawList2D::Unregister(DrawList2D* list) { Lists().Remove(list); }

std::vector<DrawList2D*> DrawList2D::Registered() {
    std::vector<DrawList2D*> out = Lists().items();
    // The stable sort keeps registry order among equal values, and it works on a copy, so the
    // registry itself is not reordered.
    std::stable_sort(out.begin(), out.end(), [](DrawList2D* a, DrawList2D* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

}  // namespace meadow
