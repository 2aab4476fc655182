#include "platform/render/RenderSystem.h"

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

    struct Item {
        MeshRenderer* renderer;
        Material* material;
        const Matrix4x4* model;
        float distance;
        int queue;
    };
    std::vector<Item> opaque, transparent;
    std::vector<GLenum> reportedErrors;

    void Reset() {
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
};

RenderSystem::RenderSystem(Window* window) : _impl(std::make_unique<Impl>()), _window(window) { gCurrent = this; }

RenderSystem::~RenderSystem() {
    if (gCurrent == this) gCurrent = nullptr;
}

RenderSystem* RenderSystem::Current() { return gCurrent; }

void RenderSystem::Render() {
    Window* window = _window ? _window : Window::Current();
    _stats = {};
    if (!window || !window->hasGL() || !Loaded()) return;
    Impl& im = *_impl;
    if (im.generation != Generation()) {
        im.Reset();
        im.generation = Generation();
    }
    window->BeginFrame();
    const int dw = window->drawableWidth(), dh = window->drawableHeight();
    glFrontFace(GL_CW);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_SCISSOR_TEST);
    im.blend = im.cull = im.depthWrite = im.depthTest = -1;
    im.SetDepth(true, true);
    im.SetBlend(BlendMode::Opaque);
    im.SetCull(CullMode::Back);
    if (!im.emptyVao) glGenVertexArrays(1, &im.emptyVao);

    std::vector<Camera*> cameras = Camera::allCameras();
    if (cameras.empty()) {
        Color c = RenderSettings::skyHorizonColor;
        glClearColor(c.r, c.g, c.b, 1);
        glClearDepthf(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* cam : cameras) {
        int vx = int(std::lround(cam->rect.x * dw)), vy = int(std::lround(cam->rect.y * dh));
        int vw = std::max(1, int(std::lround(cam->rect.width * dw)));
        int vh = std::max(1, int(std::lround(cam->rect.height * dh)));
        bool partial = vx != 0 || vy != 0 || vw != dw || vh != dh;
        Vector2 shake = RenderSettings::screenShake;
        if (shake.x != 0 || shake.y != 0) {
            // A shake moves the 3D view a few pixels; the view is drawn a little
            // larger so no edge of the previous frame shows.
            float scale = Screen::width() > 0 ? float(dw) / float(Screen::width()) : 1.0f;
            int sx = int(std::lround(shake.x * scale)), sy = int(std::lround(-shake.y * scale));
            int m = std::max(std::abs(sx), std::abs(sy));
            glViewport(vx - m + sx, vy - m + sy, vw + 2 * m, vh + 2 * m);
        } else {
            glViewport(vx, vy, vw, vh);
        }
        if (partial) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(vx, vy, vw, vh);
        }
        im.SetDepth(true, true);
        glClearDepthf(1);
        switch (cam->clearFlags) {
            case CameraClearFlags::SolidColor: {
                Color c = cam->backgroundColor;
                glClearColor(c.r, c.g, c.b, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            }
            case CameraClearFlags::Sky: {
                glClear(GL_DEPTH_BUFFER_BIT);
                if (ShaderProgram* sky = im.shaders.Sky()) {
                    sky->Use();
                    SetMat(sky->Location(UViewProj), cam->viewProjectionMatrix().Inverse());
                    SetVec3(sky->Location(UCameraPos), cam->transform()->position());
                    SetVec4(sky->Location(UTop), RenderSettings::skyTopColor);
                    SetVec4(sky->Location(UHorizon), RenderSettings::skyHorizonColor);
                    im.SetDepth(false, false);
                    im.SetBlend(BlendMode::Opaque);
                    im.SetCull(CullMode::Off);
                    glBindVertexArray(im.emptyVao);
                    glDrawArrays(GL_TRIANGLES, 0, 3);
                    ++_stats.drawCalls;
                }
                break;
            }
            case CameraClearFlags::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
            case CameraClearFlags::Nothing: break;
        }
        if (partial) glDisable(GL_SCISSOR_TEST);

        im.camera = cam;
        im.viewProj = cam->viewProjectionMatrix();
        im.cameraPos = cam->transform()->position();
        im.primed.clear();
        Frustum frustum;
        frustum.From(im.viewProj);
        Vector3 fwd = cam->transform()->forward();

        im.opaque.clear();
        im.transparent.clear();
        for (MeshRenderer* r : MeshRenderer::enabledRenderers()) {
            if (!r->isActiveAndEnabled() || r->IsDestroyed() || !r->mesh()) continue;
            if (!(cam->cullingMask & (1u << (r->gameObject()->layer() & 31)))) continue;
            if (frustumCulling && !frustum.Sees(r->bounds())) {
                ++_stats.renderersCulled;
                continue;
            }
            Material* m = r->sharedMaterial().get();
            if (!m) m = r->material();
            const Matrix4x4& model = r->transform()->localToWorldMatrix();
            Vector3 pos = model.MultiplyPoint3x4(r->mesh()->bounds().center);
            Impl::Item item{r, m, &model, Vector3::Dot(pos - im.cameraPos, fwd), m->EffectiveQueue()};
            (item.queue >= 2500 ? im.transparent : im.opaque).push_back(item);
        }
        std::sort(im.opaque.begin(), im.opaque.end(), [](const Impl::Item& a, const Impl::Item& b) {
            if (a.queue != b.queue) return a.queue < b.queue;
            if (a.material->shader != b.material->shader) return a.material->shader < b.material->shader;
            return a.distance < b.distance;
        });
        std::sort(im.transparent.begin(), im.transparent.end(), [](const Impl::Item& a, const Impl::Item& b) {
            if (a.queue != b.queue) return a.queue < b.queue;
            return a.distance > b.distance;
        });

        auto draw = [&](const Impl::Item& it) {
            Material& mat = *it.material;
            bool outline = mat.IsKeywordEnabled("_GLOWSET_OPEN");
            uint32_t features = (mat.shader == ShaderKind::VertexLit && mat.IsKeywordEnabled("_VERTEXBLEND"))
                                    ? uint32_t(ShaderLibrary::FeatureLayerBlend)
                                    : 0u;
            int count = it.renderer->mesh()->BindForDraw(outline);
            if (count == 0) return;
            auto setCommon = [&](ShaderProgram* p) {
                p->Use();
                im.Prime(p);
                SetMat(p->Location(UModel), *it.model);
                SetMat(p->Location(UNormalMat), NormalMatrix(*it.model));
                SetVec4(p->Location(UColor), mat.color());
                SetVec4(p->Location(UMainTexST), mat.GetVector("_MainTex_ST"));
                SetVec4(p->Location(UCompress), Vector4{mat.GetFloat("_CompressLengthInY"),
                                                         mat.GetFloat("_CompressLengthInZ"),
                                                         mat.GetFloat("_CompressPivotY"), 0});
            };
            ShaderProgram* p = im.shaders.Scene(mat.shader, features);
            if (!p) return;
            setCommon(p);
            std::shared_ptr<Texture> tex = mat.mainTexture();
            if (p->Location(UHasTexture) >= 0) glUniform1f(p->Location(UHasTexture), tex ? 1.0f : 0.0f);
            (tex ? tex.get() : Texture::White())->Bind(0);
            if (features & ShaderLibrary::FeatureLayerBlend) {
                SetVec4(p->Location(ULayer0), mat.GetColor("_LayerColor0"));
                SetVec4(p->Location(ULayer1), mat.GetColor("_LayerColor1"));
                SetVec4(p->Location(ULayer2), mat.GetColor("_LayerColor2"));
                SetVec4(p->Location(ULayer3), mat.GetColor("_LayerColor3"));
            }
            BlendMode blend = mat.EffectiveBlend();
            im.SetBlend(blend);
            im.SetCull(mat.cull);
            im.SetDepth(true, blend == BlendMode::Opaque);
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
            ++_stats.drawCalls;
            _stats.triangles += count / 3;
            ++_stats.renderersDrawn;
            if (outline) {
                ShaderProgram* o = im.shaders.Scene(mat.shader, features | ShaderLibrary::FeatureOutline);
                if (!o) return;
                setCommon(o);
                float width = mat.HasFloat("_OutlineWidth") ? mat.GetFloat("_OutlineWidth") : 0.06f;
                if (o->Location(UOutline) >= 0) glUniform1f(o->Location(UOutline), width);
                Color glow = mat.HasVector("_GlowColor") ? mat.GetColor("_GlowColor") : Color(1.0f, 0.96f, 0.62f, 1.0f);
                SetVec4(o->Location(UGlowColor), glow);
                im.SetBlend(glow.a < 0.999f || blend != BlendMode::Opaque ? BlendMode::Alpha : BlendMode::Opaque);
                im.SetCull(CullMode::Front);
                im.SetDepth(true, blend == BlendMode::Opaque);
                glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
                ++_stats.drawCalls;
                _stats.triangles += count / 3;
            }
        };
        for (const Impl::Item& it : im.opaque) draw(it);
        for (const Impl::Item& it : im.transparent) draw(it);

        // Particles, facing this camera.
        Vector3 right = cam->transform()->right(), up = cam->transform()->up();
        static const Matrix4x4 identity;
        for (ParticleSystem* ps : ParticleSystem::enabledSystems()) {
            if (!ps->isActiveAndEnabled() || ps->IsDestroyed()) continue;
            if (!(cam->cullingMask & (1u << (ps->gameObject()->layer() & 31)))) continue;
            Mesh* mesh = ps->BuildMesh(right, up);
            if (!mesh) continue;
            Material* mat = ps->sharedMaterial() ? ps->sharedMaterial().get() : ps->material();
            int count = mesh->BindForDraw();
            ShaderProgram* p = im.shaders.Scene(mat->shader, 0);
            if (!p || count == 0) continue;
            p->Use();
            im.Prime(p);
            SetMat(p->Location(UModel), identity);
            SetMat(p->Location(UNormalMat), identity);
            SetVec4(p->Location(UColor), mat->color());
            SetVec4(p->Location(UMainTexST), mat->GetVector("_MainTex_ST"));
            SetVec4(p->Location(UCompress), Vector4{});
            std::shared_ptr<Texture> tex = mat->mainTexture();
            if (p->Location(UHasTexture) >= 0) glUniform1f(p->Location(UHasTexture), tex ? 1.0f : 0.0f);
            (tex ? tex.get() : Texture::White())->Bind(0);
            im.SetBlend(ps->additive ? BlendMode::Additive : BlendMode::Alpha);
            im.SetCull(CullMode::Off);
            im.SetDepth(true, false);
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
            ++_stats.drawCalls;
            _stats.particles += ps->particleCount();
        }
    }

    // 2D lists over everything, in window space.
    std::vector<DrawList2D*> lists = DrawList2D::Registered();
    bool any = false;
    for (DrawList2D* l : lists) any = any || (l->visible && !l->empty());
    if (any) {
        ShaderProgram* ui = im.shaders.Ui();
        if (ui) {
            if (!im.uiVao) {
                glGenVertexArrays(1, &im.uiVao);
                glGenBuffers(1, &im.uiVbo);
                glGenBuffers(1, &im.uiIbo);
                glBindVertexArray(im.uiVao);
                glBindBuffer(GL_ARRAY_BUFFER, im.uiVbo);
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, im.uiIbo);
                const GLsizei stride = sizeof(Vertex2D);
                glEnableVertexAttribArray(0);
                glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, x)));
                glEnableVertexAttribArray(1);
                glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, u)));
                glEnableVertexAttribArray(2);
                glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                      reinterpret_cast<void*>(offsetof(Vertex2D, rgba)));
            }
            glViewport(0, 0, dw, dh);
            ui->Use();
            im.SetDepth(false, false);
            im.SetCull(CullMode::Off);
            glBindVertexArray(im.uiVao);
            float W = float(std::max(1, window->width())), H = float(std::max(1, window->height()));
            float toDrawX = float(dw) / W, toDrawY = float(dh) / H;
            for (DrawList2D* l : lists) {
                if (!l->visible || l->empty()) continue;
                glBindBuffer(GL_ARRAY_BUFFER, im.uiVbo);
                glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(l->vertices().size() * sizeof(Vertex2D)),
                             l->vertices().data(), GL_STREAM_DRAW);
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
                        int iw = std::max(0, int(std::ceil(x1)) - ix), ih = std::max(0, int(std::ceil(float(dh) - y0)) - iy);
                        glEnable(GL_SCISSOR_TEST);
                        glScissor(ix, iy, iw, ih);
                    } else {
                        glDisable(GL_SCISSOR_TEST);
                    }
                    im.SetBlend(cmd.blend == BlendMode2D::Additive ? BlendMode::Additive : BlendMode::Alpha);
                    (cmd.texture ? cmd.texture : Texture::White())->Bind(0);
                    glBindVertexArray(im.uiVao);
                    glDrawElements(GL_TRIANGLES, GLsizei(cmd.indexCount), GL_UNSIGNED_INT,
                                   reinterpret_cast<void*>(size_t(cmd.firstIndex) * sizeof(uint32_t)));
                    ++_stats.drawCalls;
                    _stats.triangles += int(cmd.indexCount / 3);
                }
            }
            glDisable(GL_SCISSOR_TEST);
        }
    }
    glBindVertexArray(0);
    window->EndFrame();
    // A GL error means a bug here: say so once per kind, never every frame.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        if (std::find(im.reportedErrors.begin(), im.reportedErrors.end(), e) != im.reportedErrors.end()) continue;
        im.reportedErrors.push_back(e);
        Log::Error("render: GL error 0x" + [](unsigned v) {
            char b[16];
            std::snprintf(b, sizeof(b), "%04X", v);
            return std::string(b);
        }(e) + " during a frame");
    }
}

}  // namespace meadow
