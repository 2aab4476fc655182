#include "platform/render/RenderSystem.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/GLApi.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MeshVertex.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"

namespace meadow {

using namespace glapi;

namespace {
RenderSystem* gCurrent = nullptr;

// Six planes (a, b, c, d) of the view volume, inside where ax + by + cz + d >= 0.
struct Frustum {
    Vector4 planes[6];
    void From(const Matrix4x4& vp) {
        auto row = [&](int r) { return Vector4{vp.m[0][r], vp.m[1][r], vp.m[2][r], vp.m[3][r]}; };
        Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        auto add = [](Vector4 a, Vector4 b, float s) { return Vector4{a.x + b.x * s, a.y + b.y * s, a.z + b.z * s, a.w + b.w * s}; };
        planes[0] = add(r3, r0, 1);
        planes[1] = add(r3, r0, -1);
        planes[2] = add(r3, r1, 1);
        planes[3] = add(r3, r1, -1);
        planes[4] = add(r3, r2, 1);
        planes[5] = add(r3, r2, -1);
    }
    bool Sees(const Bounds& b) const {
        for (const Vector4& p : planes) {
            float d = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
            float r = std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z;
            if (d + r < 0) return false;
        }
        return true;
    }
};

Matrix4x4 NormalMatrix(const Matrix4x4& model) {
    Matrix4x4 inv = model.Inverse();
    Matrix4x4 n;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) n.m[c][r] = inv.m[r][c];
    return n;
}

void SetVec4(int loc, Color c) {
    if (loc >= 0) {
        float v[4] = {c.r, c.g, c.b, c.a};
        glUniform4fv(loc, 1, v);
    }
}
void SetVec4(int loc, Vector4 c) {
    if (loc >= 0) {
        float v[4] = {c.x, c.y, c.z, c.w};
        glUniform4fv(loc, 1, v);
    }
}
void SetVec3(int loc, Vector3 c) {
    if (loc >= 0) {
        float v[3] = {c.x, c.y, c.z};
        glUniform3fv(loc, 1, v);
    }
}
void SetVec3(int loc, Color c, float s) { SetVec3(loc, Vector3{c.r * s, c.g * s, c.b * s}); }
void SetMat(int loc, const Matrix4x4& m) {
    if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, m.Data());
}
}  // namespace

struct RenderSystem::Impl {
    using Stats = RenderSystem::Stats;
    uint32_t generation = 0;
    ShaderLibrary shaders;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    GLuint emptyVao = 0;
    // Per camera: programs that got the frame uniforms already.
    std::vector<const ShaderProgram*> primed;
    const Camera* camera = nullptr;
    Matrix4x4 viewProj;
    Vector3 cameraPos;
    // Cached state.
    int blend = -1, cull = -1, depthWrite = -1, depthTest = -1;
    // The current camera clears to the sky, which is still to be drawn.
    bool skyPending = false, skyPartial = false;
    int skyScissor[4] = {};

    // A renderer to draw, with what decides whether it can share a call with its neighbours.
    struct Item {
        MeshRenderer* renderer;
        Material* material;
        const Matrix4x4* model;
        float distance;
        int queue;
        const Mesh* mesh;
        ShaderProgram* program;
        Texture* texture;
        Vector4 textureST;
        uint32_t features;
        BlendMode blend;
        CullMode cull;
        bool outline;
        float outlineWidth;
        Color glow;
        bool hidden;
    };
    std::vector<Item> opaque, transparent;
    std::vector<MeshInstance> instances;
    std::vector<GLenum> reportedErrors;

    // Window rectangles (GL pixels, y up) that the 2D lists paint fully opaque
    // over the 3D scene, and the viewport the current camera projects into.
    struct PixelRect {
        float x0, y0, x1, y1;
    };
    std::vector<PixelRect> opaqueUi;
    float viewport[4] = {};

    // Set while the frames just drawn built shader programs.
    bool builtProgram = false;

    // The shader compiler's own tables (its built-in functions, a few MB) are
    // given back after the first frame that builds no program, with the heap
    // pages the compiles freed, before later allocations spread over them; a
    // program built later brings the tables back (a few ms more for it).
    void ReleaseCompilerAfterBuilds() {
        if (shaders.TakeBuilt()) {
            builtProgram = true;
        } else if (builtProgram) {
            builtProgram = false;
            if (glReleaseShaderCompiler) glReleaseShaderCompiler();
#if defined(__GLIBC__)
            malloc_trim(0);
#endif
        }
    }

    void Reset() {
        builtProgram = false;
        shaders.Clear();
        uiVao = uiVbo = uiIbo = emptyVao = 0;
        blend = cull = depthWrite = depthTest = -1;
    }

    void SetBlend(BlendMode b) {
        if (blend == int(b)) return;
        blend = int(b);
        if (b == BlendMode::Opaque) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            if (b == BlendMode::Additive)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
    }
    void SetCull(CullMode c) {
        if (cull == int(c)) return;
        cull = int(c);
        if (c == CullMode::Off) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(c == CullMode::Back ? GL_BACK : GL_FRONT);
        }
    }
    void SetDepth(bool test, bool write) {
        if (depthTest != int(test)) {
            depthTest = int(test);
            if (test)
                glEnable(GL_DEPTH_TEST);
            else
                glDisable(GL_DEPTH_TEST);
        }
        if (depthWrite != int(write)) {
            depthWrite = int(write);
            glDepthMask(write ? GL_TRUE : GL_FALSE);
        }
    }

    void Prime(const ShaderProgram* p) {
        if (std::find(primed.begin(), primed.end(), p) != primed.end()) return;
        primed.push_back(p);
        SetMat(p->Location(UViewProj), viewProj);
        SetVec3(p->Location(UCameraPos), cameraPos);
        Vector3 toSun = (-RenderSettings::sunDirection).Normalized();
        SetVec3(p->Location(USunDir), toSun);
        SetVec3(p->Location(USunColor), RenderSettings::sunColor, RenderSettings::sunIntensity);
        SetVec3(p->Location(USkyColor), RenderSettings::ambientSkyColor, RenderSettings::ambientIntensity);
        SetVec3(p->Location(UGroundColor), RenderSettings::ambientGroundColor, RenderSettings::ambientIntensity);
        Color fog = RenderSettings::fogColor;
        SetVec4(p->Location(UFogColor), Color{fog.r, fog.g, fog.b, RenderSettings::fog ? 1.0f : 0.0f});
        if (p->Location(UFogRange) >= 0)
            glUniform2f(p->Location(UFogRange), RenderSettings::fogStartDistance, RenderSettings::fogEndDistance);
        if (p->Location(UTime) >= 0) glUniform1f(p->Location(UTime), Time::time());
    }

    // Fixed state at the start of a frame; the cached state is forgotten.
    void BeginFrame() {
        glFrontFace(GL_CW);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_SCISSOR_TEST);
        blend = cull = depthWrite = depthTest = -1;
        SetDepth(true, true);
        SetBlend(BlendMode::Opaque);
        SetCull(CullMode::Back);
        if (!emptyVao) glGenVertexArrays(1, &emptyVao);
    }

    void ClearWithoutCamera() {
        Color c = RenderSettings::skyHorizonColor;
        glClearColor(c.r, c.g, c.b, 1);
        glClearDepthf(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // The camera's viewport (moved by the screen shake) and its clear: colour, sky, depth or nothing.
    void ClearCamera(const Camera& cam, int dw, int dh, Stats& stats) {
        int vx = int(std::lround(cam.rect.x * dw)), vy = int(std::lround(cam.rect.y * dh));
        int vw = std::max(1, int(std::lround(cam.rect.width * dw)));
        int vh = std::max(1, int(std::lround(cam.rect.height * dh)));
        bool partial = vx != 0 || vy != 0 || vw != dw || vh != dh;
        Vector2 shake = RenderSettings::screenShake;
        if (shake.x != 0 || shake.y != 0) {
            // A shake moves the 3D view a few pixels; the view is drawn a little
            // larger so no edge of the previous frame shows.
            float scale = Screen::width() > 0 ? float(dw) / float(Screen::width()) : 1.0f;
            int sx = int(std::lround(shake.x * scale)), sy = int(std::lround(-shake.y * scale));
            int m = std::max(std::abs(sx), std::abs(sy));
            SetViewport(vx - m + sx, vy - m + sy, vw + 2 * m, vh + 2 * m);
        } else {
            SetViewport(vx, vy, vw, vh);
        }
        if (partial) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(vx, vy, vw, vh);
        }
        SetDepth(true, true);
        glClearDepthf(1);
        switch (cam.clearFlags) {
            case CameraClearFlags::SolidColor: {
                Color c = cam.backgroundColor;
                glClearColor(c.r, c.g, c.b, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            }
            case CameraClearFlags::Sky:
                // The sky is drawn behind the solid parts once they stand (DrawSky),
                // so only the pixels it shows are shaded.
                glClear(GL_DEPTH_BUFFER_BIT);
                skyPending = true;
                skyPartial = partial;
                skyScissor[0] = vx;
                skyScissor[1] = vy;
                skyScissor[2] = vw;
                skyScissor[3] = vh;
                break;
            case CameraClearFlags::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
            case CameraClearFlags::Nothing: break;
        }
        if (partial) glDisable(GL_SCISSOR_TEST);
    }

    void SetViewport(int x, int y, int w, int h) {
        glViewport(x, y, w, h);
        viewport[0] = float(x), viewport[1] = float(y), viewport[2] = float(w), viewport[3] = float(h);
    }

    // The rectangles the visible 2D lists paint opaque, in the window's GL pixels,
    // each pulled in by a pixel so that a pixel counted inside is covered whole.
    void CollectOpaqueUi(const Window& window) {
        opaqueUi.clear();
        const float dw = float(window.drawableWidth()), dh = float(window.drawableHeight());
        const float W = float(std::max(1, window.width())), H = float(std::max(1, window.height()));
        for (DrawList2D* l : DrawList2D::Registered()) {
            if (!l->visible || l->empty()) continue;
            const float s = l->canvasScale();
            const Vector2 off = l->canvasOffset();
            for (const Rect& r : l->opaqueRects()) {
                PixelRect p{(r.x * s + off.x) * dw / W + 1, dh - ((r.y + r.height) * s + off.y) * dh / H + 1,
                            ((r.x + r.width) * s + off.x) * dw / W - 1, dh - (r.y * s + off.y) * dh / H - 1};
                if (p.x1 - p.x0 >= 8 && p.y1 - p.y0 >= 8) opaqueUi.push_back(p);
            }
        }
    }

    // Whether everything inside world bounds lands in the window wholly under one
    // opaque 2D rectangle. Bounds reaching behind the camera never do.
    bool HiddenByUi(const Bounds& b) const {
        if (opaqueUi.empty()) return false;
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (int i = 0; i < 8; ++i) {
            Vector3 c{b.center.x + ((i & 1) ? b.extents.x : -b.extents.x),
                      b.center.y + ((i & 2) ? b.extents.y : -b.extents.y),
                      b.center.z + ((i & 4) ? b.extents.z : -b.extents.z)};
            const auto& m = viewProj.m;
            float cx = m[0][0] * c.x + m[1][0] * c.y + m[2][0] * c.z + m[3][0];
            float cy = m[0][1] * c.x + m[1][1] * c.y + m[2][1] * c.z + m[3][1];
            float cw = m[0][3] * c.x + m[1][3] * c.y + m[2][3] * c.z + m[3][3];
            if (!(cw > 1e-4f)) return false;
            float px = viewport[0] + (cx / cw * 0.5f + 0.5f) * viewport[2];
            float py = viewport[1] + (cy / cw * 0.5f + 0.5f) * viewport[3];
            x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
        }
        for (const PixelRect& r : opaqueUi)
            if (x0 >= r.x0 && x1 <= r.x1 && y0 >= r.y0 && y1 <= r.y1) return true;
        return false;
    }

    // The sky gradient on the far plane, wherever nothing solid was drawn: before
    // the first blended part, which must blend over it.
    void DrawSky(Stats& stats) {
        if (!skyPending) return;
        skyPending = false;
        ShaderProgram* sky = shaders.Sky();
        if (!sky) return;
        const Camera& cam = *camera;
        if (skyPartial) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(skyScissor[0], skyScissor[1], skyScissor[2], skyScissor[3]);
        }
        sky->Use();
        SetMat(sky->Location(UViewProj), cam.viewProjectionMatrix().Inverse());
        SetVec3(sky->Location(UCameraPos), cam.transform()->position());
        SetVec4(sky->Location(UTop), RenderSettings::skyTopColor);
        SetVec4(sky->Location(UHorizon), RenderSettings::skyHorizonColor);
        SetDepth(true, false);
        SetBlend(BlendMode::Opaque);
        SetCull(CullMode::Off);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        if (skyPartial) glDisable(GL_SCISSOR_TEST);
    }

    // The frame uniforms of this camera are sent again to each program it uses.
    void StartCamera(const Camera& cam) {
        camera = &cam;
        viewProj = cam.viewProjectionMatrix();
        cameraPos = cam.transform()->position();
        primed.clear();
    }

    // The enabled renderers this camera sees, opaque ones by queue, shader and
    // distance (front to back), transparent ones by queue and back to front.
    void CollectRenderers(const Camera& cam, bool frustumCulling, Stats& stats) {
        Frustum frustum;
        frustum.From(viewProj);
        Vector3 fwd = cam.transform()->forward();
        opaque.clear();
        transparent.clear();
        for (MeshRenderer* r : MeshRenderer::enabledRenderers()) {
            if (!r->isActiveAndEnabled() || r->IsDestroyed() || !r->mesh()) continue;
            if (!(cam.cullingMask & (1u << (r->gameObject()->layer() & 31)))) continue;
            if (frustumCulling && !frustum.Sees(r->bounds())) {
                ++stats.renderersCulled;
                continue;
            }
            Material* m = r->sharedMaterial().get();
            if (!m) m = r->material();
            const Matrix4x4& model = r->transform()->localToWorldMatrix();
            Vector3 pos = model.MultiplyPoint3x4(r->mesh()->bounds().center);
            Item item{};
            item.renderer = r;
            // Under an opaque panel a part is not drawn; squashed or outlined, the
            // vertex shader takes it past its bounds, so it is.
            item.hidden = HiddenByUi(r->bounds()) && m->GetFloat("_CompressLengthInY") == 0 &&
                          m->GetFloat("_CompressLengthInZ") == 0 && !m->IsKeywordEnabled("_GLOWSET_OPEN");
            item.material = m;
            item.model = &model;
            item.distance = Vector3::Dot(pos - cameraPos, fwd);
            item.queue = m->EffectiveQueue();
            item.mesh = r->mesh().get();
            item.outline = m->IsKeywordEnabled("_GLOWSET_OPEN");
            item.features = (m->shader == ShaderKind::VertexLit && m->IsKeywordEnabled("_VERTEXBLEND"))
                                ? uint32_t(ShaderLibrary::FeatureLayerBlend)
                                : 0u;
            item.program = shaders.Scene(m->shader, item.features);
            if (!item.program) continue;
            std::shared_ptr<Texture> tex = m->mainTexture();
            item.texture = tex.get();
            item.textureST = m->GetVector("_MainTex_ST");
            item.blend = m->EffectiveBlend();
            item.cull = m->cull;
            if (item.outline) {
                item.outlineWidth = m->HasFloat("_OutlineWidth") ? m->GetFloat("_OutlineWidth") : 0.06f;
                item.glow = m->HasVector("_GlowColor") ? m->GetColor("_GlowColor") : Color(1.0f, 0.96f, 0.62f, 1.0f);
            }
            (item.queue >= 2500 ? transparent : opaque).push_back(item);
        }
        // Opaque parts that can share a call sit next to each other (the depth
        // test orders their pixels); blended ones keep their distance order.
        std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
            if (a.queue != b.queue) return a.queue < b.queue;
            if (a.material->shader != b.material->shader) return a.material->shader < b.material->shader;
            const bool aSolid = a.blend == BlendMode::Opaque, bSolid = b.blend == BlendMode::Opaque;
            if (aSolid != bSolid) return aSolid;
            if (aSolid) {
                if (a.program != b.program) return a.program < b.program;
                if (a.mesh != b.mesh) return a.mesh < b.mesh;
                if (a.texture != b.texture) return a.texture < b.texture;
                if (a.cull != b.cull) return a.cull < b.cull;
            }
            return a.distance < b.distance;
        });
        std::sort(transparent.begin(), transparent.end(), [](const Item& a, const Item& b) {
            if (a.queue != b.queue) return a.queue < b.queue;
            return a.distance > b.distance;
        });
        // The hidden parts leave only after the sorts, which then order the others
        // exactly as they would with them (parts that tie keep their order).
        auto hidden = [](const Item& i) { return i.hidden; };
        stats.renderersHidden += int(std::erase_if(opaque, hidden) + std::erase_if(transparent, hidden));
    }

    // Whether `b` can be drawn in the same call as `a`: the same mesh, program
    // and state; only the instance's own placement, colour and squash differ.
    static bool SameCall(const Item& a, const Item& b) {
        if (a.mesh != b.mesh || a.program != b.program || a.texture != b.texture || a.blend != b.blend ||
            a.cull != b.cull || a.outline != b.outline || a.queue != b.queue)
            return false;
        if (a.textureST.x != b.textureST.x || a.textureST.y != b.textureST.y || a.textureST.z != b.textureST.z ||
            a.textureST.w != b.textureST.w)
            return false;
        // Layer colours are the material's own: those share a call with their material only.
        if ((a.features & ShaderLibrary::FeatureLayerBlend) && a.material != b.material) return false;
        if (a.outline) {
            // A blended part's shell is drawn right after it, never after its neighbours.
            if (a.blend != BlendMode::Opaque) return false;
            if (a.outlineWidth != b.outlineWidth || !(a.glow == b.glow)) return false;
        }
        return true;
    }

    static MeshInstance InstanceOf(const Matrix4x4& model, Color color, Vector4 compress) {
        MeshInstance in;
        std::copy(model.Data(), model.Data() + 16, in.model);
        Matrix4x4 n = NormalMatrix(model);
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) in.normal[c * 3 + r] = n.m[c][r];
        in.color[0] = color.r;
        in.color[1] = color.g;
        in.color[2] = color.b;
        in.color[3] = color.a;
        in.compress[0] = compress.x;
        in.compress[1] = compress.y;
        in.compress[2] = compress.z;
        in.compress[3] = compress.w;
        return in;
    }

    // The instance records of one call into the context's instance buffer.
    void UploadInstances() {
        glBindBuffer(GL_ARRAY_BUFFER, MeshInstanceBuffer());
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(MeshInstance)), instances.data(),
                     GL_STREAM_DRAW);
    }

    // Every item of a list, neighbours that can share a call drawn in one.
    void DrawItems(const std::vector<Item>& items, Stats& stats) {
        for (size_t i = 0; i < items.size();) {
            if (items[i].blend != BlendMode::Opaque) DrawSky(stats);
            size_t end = i + 1;
            while (end < items.size() && SameCall(items[i], items[end])) ++end;
            DrawBatch(items.data() + i, end - i, stats);
            i = end;
        }
    }

    // One call for `n` items that share mesh, program and state; with the glow
    // keyword a second call draws their outline shells.
    void DrawBatch(const Item* items, size_t n, Stats& stats) {
        const Item& first = items[0];
        int count = first.mesh->BindForDraw(first.outline);
        if (count == 0) return;
        instances.clear();
        for (size_t k = 0; k < n; ++k) {
            const Material& mat = *items[k].material;
            instances.push_back(
                InstanceOf(*items[k].model, mat.color(),
                           Vector4{mat.GetFloat("_CompressLengthInY"), mat.GetFloat("_CompressLengthInZ"),
                                   mat.GetFloat("_CompressPivotY"), 0}));
        }
        UploadInstances();
        ShaderProgram* p = first.program;
        p->Use();
        Prime(p);
        SetVec4(p->Location(UMainTexST), first.textureST);
        if (p->Location(UHasTexture) >= 0) glUniform1f(p->Location(UHasTexture), first.texture ? 1.0f : 0.0f);
        (first.texture ? first.texture : Texture::White())->Bind(0);
        if (first.features & ShaderLibrary::FeatureLayerBlend) {
            const Material& mat = *first.material;
            SetVec4(p->Location(ULayer0), mat.GetColor("_LayerColor0"));
            SetVec4(p->Location(ULayer1), mat.GetColor("_LayerColor1"));
            SetVec4(p->Location(ULayer2), mat.GetColor("_LayerColor2"));
            SetVec4(p->Location(ULayer3), mat.GetColor("_LayerColor3"));
        }
        SetBlend(first.blend);
        SetCull(first.cull);
        SetDepth(true, first.blend == BlendMode::Opaque);
        Draw(count, n, stats);
        stats.renderersDrawn += int(n);
        if (first.outline) DrawOutline(first, count, n, stats);
    }

    void Draw(int count, size_t n, Stats& stats) {
        if (n == 1) glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
        else glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, GLsizei(n));
        ++stats.drawCalls;
        stats.triangles += count / 3 * int(n);
    }

    // The shells of glowing renderers: their back faces pushed out along the normals.
    void DrawOutline(const Item& first, int count, size_t n, Stats& stats) {
        ShaderProgram* o = shaders.Scene(first.material->shader, first.features | ShaderLibrary::FeatureOutline);
        if (!o) return;
        o->Use();
        Prime(o);
        SetVec4(o->Location(UMainTexST), first.textureST);
        if (o->Location(UOutline) >= 0) glUniform1f(o->Location(UOutline), first.outlineWidth);
        SetVec4(o->Location(UGlowColor), first.glow);
        SetBlend(first.glow.a < 0.999f || first.blend != BlendMode::Opaque ? BlendMode::Alpha : BlendMode::Opaque);
        SetCull(CullMode::Front);
        SetDepth(true, first.blend == BlendMode::Opaque);
        Draw(count, n, stats);
    }

    // The enabled particle systems of the camera's mask, facing it.
    void DrawParticles(const Camera& cam, Stats& stats) {
        Vector3 right = cam.transform()->right(), up = cam.transform()->up();
        static const Matrix4x4 identity;
        for (ParticleSystem* ps : ParticleSystem::enabledSystems()) {
            if (!ps->isActiveAndEnabled() || ps->IsDestroyed()) continue;
            if (!(cam.cullingMask & (1u << (ps->gameObject()->layer() & 31)))) continue;
            Mesh* mesh = ps->BuildMesh(right, up);
            if (!mesh) continue;
            Material* mat = ps->sharedMaterial() ? ps->sharedMaterial().get() : ps->material();
            int count = mesh->BindForDraw();
            ShaderProgram* p = shaders.Scene(mat->shader, 0);
            if (!p || count == 0) continue;
            instances.assign(1, InstanceOf(identity, mat->color(), Vector4{}));
            UploadInstances();
            p->Use();
            Prime(p);
            SetVec4(p->Location(UMainTexST), mat->GetVector("_MainTex_ST"));
            std::shared_ptr<Texture> tex = mat->mainTexture();
            if (p->Location(UHasTexture) >= 0) glUniform1f(p->Location(UHasTexture), tex ? 1.0f : 0.0f);
            (tex ? tex.get() : Texture::White())->Bind(0);
            SetBlend(ps->additive ? BlendMode::Additive : BlendMode::Alpha);
            SetCull(CullMode::Off);
            SetDepth(true, false);
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
            ++stats.drawCalls;
            stats.particles += ps->particleCount();
        }
    }

    // The vertex layout of the 2D lists, made once per context.
    void MakeUiBuffers() {
        if (uiVao) return;
        glGenVertexArrays(1, &uiVao);
        glGenBuffers(1, &uiVbo);
        glGenBuffers(1, &uiIbo);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
        const GLsizei stride = sizeof(Vertex2D);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, u)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex2D, rgba)));
    }

    // The registered 2D lists over everything, in window space, each command
    // with its own scissor, blend and texture.
    void DrawLists2D(const Window& window, Stats& stats) {
        std::vector<DrawList2D*> lists = DrawList2D::Registered();
        bool any = false;
        for (DrawList2D* l : lists) any = any || (l->visible && !l->empty());
        if (!any) return;
        ShaderProgram* ui = shaders.Ui();
        if (!ui) return;
        MakeUiBuffers();
        const int dw = window.drawableWidth(), dh = window.drawableHeight();
        glViewport(0, 0, dw, dh);
        ui->Use();
        SetDepth(false, false);
        SetCull(CullMode::Off);
        glBindVertexArray(uiVao);
        float W = float(std::max(1, window.width())), H = float(std::max(1, window.height()));
        float toDrawX = float(dw) / W, toDrawY = float(dh) / H;
        // A texture holding fewer rows than its coordinates address has v scaled up.
        float uvScale = 1;
        if (ui->Location(UUvScale) >= 0) glUniform2f(ui->Location(UUvScale), 1, uvScale);
        for (DrawList2D* l : lists) {
            if (!l->visible || l->empty()) continue;
            glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(l->vertices().size() * sizeof(Vertex2D)), l->vertices().data(),
                         GL_STREAM_DRAW);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(l->indices().size() * sizeof(uint32_t)),
                         l->indices().data(), GL_STREAM_DRAW);
            float s = l->canvasScale();
            Vector2 off = l->canvasOffset();
            SetVec4(ui->Location(UXform), Vector4{2 * s / W, -2 * s / H, 2 * off.x / W - 1, 1 - 2 * off.y / H});
            for (const DrawCommand2D& cmd : l->commands()) {
                if (cmd.indexCount == 0) continue;
                if (cmd.hasScissor) {
                    float x0 = (cmd.scissor.x * s + off.x) * toDrawX;
                    float y0 = (cmd.scissor.y * s + off.y) * toDrawY;
                    float x1 = ((cmd.scissor.x + cmd.scissor.width) * s + off.x) * toDrawX;
                    float y1 = ((cmd.scissor.y + cmd.scissor.height) * s + off.y) * toDrawY;
                    int ix = int(std::floor(x0)), iy = int(std::floor(float(dh) - y1));
                    int iw = std::max(0, int(std::ceil(x1)) - ix),
                        ih = std::max(0, int(std::ceil(float(dh) - y0)) - iy);
                    glEnable(GL_SCISSOR_TEST);
                    glScissor(ix, iy, iw, ih);
                } else {
                    glDisable(GL_SCISSOR_TEST);
                }
                SetBlend(cmd.blend == BlendMode2D::Additive ? BlendMode::Additive : BlendMode::Alpha);
                const Texture* texture = cmd.texture ? cmd.texture : Texture::White();
                texture->Bind(0);
                const float scale = texture->height() > 0 ? float(texture->uvHeight()) / float(texture->height()) : 1;
                if (scale != uvScale && ui->Location(UUvScale) >= 0) {
                    uvScale = scale;
                    glUniform2f(ui->Location(UUvScale), 1, uvScale);
                }
                glBindVertexArray(uiVao);
                glDrawElements(GL_TRIANGLES, GLsizei(cmd.indexCount), GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(size_t(cmd.firstIndex) * sizeof(uint32_t)));
                ++stats.drawCalls;
                stats.triangles += int(cmd.indexCount / 3);
            }
        }
        glDisable(GL_SCISSOR_TEST);
    }

    // A GL error means a bug here: say so once per kind, never every frame.
    void ReportErrors() {
        for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
            if (std::find(reportedErrors.begin(), reportedErrors.end(), e) != reportedErrors.end()) continue;
            reportedErrors.push_back(e);
            char code[16];
            std::snprintf(code, sizeof(code), "%04X", e);
            Log::Error("render: GL error 0x" + std::string(code) + " during a frame");
        }
    }
};

RenderSystem::RenderSystem(Window* window) : _impl(std::make_unique<Impl>()), _window(window) { gCurrent = this; }

RenderSystem::~RenderSystem() {
    if (gCurrent == this) gCurrent = nullptr;
}

RenderSystem* RenderSystem::Current() { return gCurrent; }

void RenderSystem::Render() {
    Window* window = _window ? _window : Window::Current();
    _stats = {};
    if (!window || !window->hasGL()) return;
    // A window opened in the background is waited for here, at its first frame.
    window->BeginFrame();
    if (!window->hasGL() || !Loaded()) return;
    Impl& im = *_impl;
    if (im.generation != Generation()) {
        im.Reset();
        im.generation = Generation();
    }
    im.BeginFrame();
    if (hideUnderUi) im.CollectOpaqueUi(*window);
    else im.opaqueUi.clear();
    std::vector<Camera*> cameras = Camera::allCameras();
    if (cameras.empty()) im.ClearWithoutCamera();
    for (Camera* cam : cameras) {
        im.ClearCamera(*cam, window->drawableWidth(), window->drawableHeight(), _stats);
        im.StartCamera(*cam);
        im.CollectRenderers(*cam, frustumCulling, _stats);
        im.DrawItems(im.opaque, _stats);
        im.DrawSky(_stats);
        im.DrawItems(im.transparent, _stats);
        im.DrawParticles(*cam, _stats);
    }
    im.DrawLists2D(*window, _stats);
    glBindVertexArray(0);
    window->EndFrame();
    im.ReportErrors();
    im.ReleaseCompilerAfterBuilds();
}

}  // namespace meadow
