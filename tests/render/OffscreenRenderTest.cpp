#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

#include "TestScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"

namespace meadow {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Near(Color c, Color want, float tol = 0.04f) {
    return std::fabs(c.r - want.r) <= tol && std::fabs(c.g - want.g) <= tol && std::fabs(c.b - want.b) <= tol;
}

// Rows (top to bottom) that hold at least one pixel near `want`.
int RowsWith(const Texture& t, Color want) {
    int rows = 0;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x)
            if (Near(t.GetPixel(x, y), want, 0.08f)) {
                ++rows;
                break;
            }
    return rows;
}

// An offscreen window of the size, without vsync.
WindowOptions Offscreen(int width, int height, bool inBackground = false) {
    WindowOptions o;
    o.offscreen = true;
    o.width = width;
    o.height = height;
    o.vsync = false;
    o.openInBackground = inBackground;
    return o;
}

// A 180x320 offscreen window with the render system in the engine.
class OffscreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        RenderSettings::Reset();
        if (!window.Open(Offscreen(180, 320))) GTEST_SKIP() << "no offscreen GL context on this machine";
        engine.AddSystem(&render);
    }
    void TearDown() override { engine.RemoveSystem(&render); }

    // An orthographic camera looking along +z at the origin over a plain background.
    Camera* FlatCamera(Color background) {
        GameObject* go = GameObject::Create("cam");
        go->transform()->SetPosition({0, 0, -10});
        Camera* c = go->AddComponent<Camera>();
        c->orthographic = true;
        c->orthographicSize = 2;
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = background;
        return c;
    }
    MeshRenderer* UnlitBox(Vector3 size, Color color) {
        GameObject* go = GameObject::Create("box");
        return go->AddComponent<MeshRenderer>(Primitives::Box(size), Material::Create(ShaderKind::Unlit, color));
    }

    Engine engine;
    Window window;
    RenderSystem render{&window};
};

TEST_F(OffscreenTest, LitSceneMatchesReference) {
    test::BuildMeadow();
    Log::Capture log;
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);  // shaders build, no GL errors
    ASSERT_GT(render.lastFrame().renderersDrawn, 10);
    auto frame = window.Capture();
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->width(), 180);
    ASSERT_EQ(frame->height(), 320);

    fs::path out = fs::temp_directory_path() / "meadow_render_scene.png";
    ASSERT_TRUE(frame->SavePNG(out.string()));
    fs::path ref = fs::path(MEADOW_SOURCE_DIR) / "tests/render/reference_scene.png";
    if (std::getenv("MEADOW_UPDATE_REFERENCE")) {
        ASSERT_TRUE(frame->SavePNG(ref.string()));
    }
    std::vector<uint8_t> bytes = ReadFile(ref);
    auto expected = Texture::FromImage(bytes.data(), bytes.size());
    ASSERT_TRUE(expected) << "missing reference " << ref;
    ASSERT_EQ(expected->width(), frame->width());
    ASSERT_EQ(expected->height(), frame->height());
    // Small tolerance: channels may differ a little, a few edge pixels more.
    const auto& a = frame->data();
    const auto& b = expected->data();
    size_t off = 0;
    for (size_t i = 0; i < a.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a[i + c]) - int(b[i + c])));
        if (d > 8) ++off;
    }
    EXPECT_LT(off, a.size() / 4 / 200) << "pixels off: " << off << "; this run: " << out;
}

TEST_F(OffscreenTest, DrawListsLandInCanvasPixelsWithYDownAndScissor) {
    // Reopened without MSAA: a new context (the renderer starts over) and the window's own buffer.
    engine.Frame(1.0f / 60.0f);
    WindowOptions o = Offscreen(180, 320);
    o.msaaSamples = 0;
    ASSERT_TRUE(window.Open(o));
    EXPECT_EQ(window.msaaSamples(), 0);
    FlatCamera(Color::Black());
    DrawList2D list;
    DrawList2D::Register(&list);
    // Canvas 360x640 drawn at half scale into the 180x320 window.
    list.SetCanvasToWindow(0.5f);
    list.AddQuad(nullptr, {0, 0}, {180, 320}, Color(1, 0, 0).ToRGBA8());  // top-left quarter
    Texture tex(2, 2, Color(0, 1, 0));
    tex.SetPixel(0, 0, Color(0, 0, 1));  // top-left texel blue
    tex.filter = TextureFilter::Nearest;
    list.PushScissor({180, 320, 90, 320});  // only the left half of the bottom-right quad shows
    list.AddQuad(&tex, {180, 320}, {360, 640}, 0xFFFFFFFFu);
    list.PopScissor();
    engine.Frame(1.0f / 60.0f);
    auto f = window.Capture();
    ASSERT_TRUE(f);
    EXPECT_TRUE(Near(f->GetPixel(10, 10), Color(1, 0, 0)));
    EXPECT_TRUE(Near(f->GetPixel(80, 150), Color(1, 0, 0)));
    EXPECT_TRUE(Near(f->GetPixel(100, 10), Color::Black()));
    EXPECT_TRUE(Near(f->GetPixel(10, 200), Color::Black()));
    EXPECT_TRUE(Near(f->GetPixel(95, 165), Color(0, 0, 1)));   // texel (0,0) at the quad's top-left
    EXPECT_TRUE(Near(f->GetPixel(120, 300), Color(0, 1, 0)));
    EXPECT_TRUE(Near(f->GetPixel(160, 300), Color::Black()));  // scissored away
    DrawList2D::Unregister(&list);
}

// With a context, painted textures are painted in the background; reading or
// drawing one waits for its pixels, and one dropped meanwhile is let go safely.
TEST_F(OffscreenTest, PaintedTexturesArePaintedInTheBackgroundAndDrawnWhole) {
    auto fill = [](uint8_t r, uint8_t g, uint8_t b) {
        return [=](std::vector<uint8_t>& px) {
            for (size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = 255;
        };
    };
    std::vector<std::shared_ptr<Texture>> many;
    for (int i = 0; i < 40; ++i) many.push_back(Texture::CreatePainted(64, 64, fill(uint8_t(i), 7, 9)));
    for (int i = 0; i < 40; i += 2) many[size_t(i)].reset();
    for (int i = 1; i < 40; i += 2) {
        ASSERT_EQ(many[size_t(i)]->data().size(), 64u * 64u * 4u);
        EXPECT_EQ(many[size_t(i)]->GetPixel(63, 63), Color::Bytes(uint8_t(i), 7, 9, 255)) << i;
    }

    FlatCamera(Color::Black());
    auto green = Texture::CreatePainted(4, 4, fill(0, 255, 0));
    DrawList2D list;
    DrawList2D::Register(&list);
    list.SetCanvasToWindow(1.0f);
    list.AddQuad(green.get(), {0, 0}, {180, 320}, 0xFFFFFFFFu);
    engine.Frame(1.0f / 60.0f);
    auto f = window.Capture();
    ASSERT_TRUE(f);
    EXPECT_TRUE(Near(f->GetPixel(90, 160), Color(0, 1, 0)));
    DrawList2D::Unregister(&list);
}

TEST_F(OffscreenTest, ADrawnPaintedTextureGivesBackItsPixelsAndPaintsThemAgainWhenNeeded) {
    int paints = 0;
    auto green = Texture::CreatePainted(4, 4, [&paints](std::vector<uint8_t>& px) {
        ++paints;
        for (size_t i = 0; i < px.size(); i += 4) px[i] = 0, px[i + 1] = 255, px[i + 2] = 0, px[i + 3] = 255;
    });
    FlatCamera(Color::Black());
    DrawList2D list;
    DrawList2D::Register(&list);
    list.SetCanvasToWindow(1.0f);
    auto drawn = [&] {
        list.Clear();
        list.AddQuad(green.get(), {0, 0}, {180, 320}, 0xFFFFFFFFu);
        engine.Frame(1.0f / 60.0f);
        auto f = window.Capture();
        return f && Near(f->GetPixel(90, 160), Color(0, 1, 0));
    };
    EXPECT_TRUE(drawn());
    EXPECT_EQ(green->cpuBytes(), 0u);
    EXPECT_EQ(paints, 1);
    // A read paints them again; the next draw gives them back again.
    EXPECT_EQ(green->GetPixel(1, 1), Color::Bytes(0, 255, 0, 255));
    EXPECT_EQ(paints, 2);
    EXPECT_TRUE(drawn());
    EXPECT_EQ(green->cpuBytes(), 0u);
    // A new context has no copy of them: they are painted for its upload.
    ASSERT_TRUE(window.Open(Offscreen(180, 320)));
    EXPECT_TRUE(drawn());
    EXPECT_EQ(paints, 3);
    // Edited (on its pixels painted again), it keeps them and shows the edit.
    green->SetPixel(0, 0, Color(1, 0, 0));
    EXPECT_EQ(paints, 4);
    EXPECT_TRUE(drawn());
    EXPECT_EQ(green->cpuBytes(), 4u * 4u * 4u);
    EXPECT_EQ(green->GetPixel(0, 0), Color::Bytes(255, 0, 0, 255));
    EXPECT_EQ(green->GetPixel(1, 1), Color::Bytes(0, 255, 0, 255));
    EXPECT_EQ(paints, 4);
    DrawList2D::Unregister(&list);
}

// A coverage texture draws as the vertex colour with its alpha; rows edited
// after it was drawn reach the GPU's copy; rows reserved but not yet stored
// keep the coordinates of the stored ones, also once it grows into them.
TEST_F(OffscreenTest, ACoverageTextureDrawsTintedAndItsEditedAndGrownRowsReachTheScreen) {
    FlatCamera(Color::Black());
    auto mask = Texture::CreateAlpha(4, 4);
    mask->ReserveRows(8);
    mask->filter = TextureFilter::Nearest;
    for (int x = 0; x < 4; ++x) mask->SetPixel(x, 0, Color::White());  // top row covered
    DrawList2D list;
    DrawList2D::Register(&list);
    list.SetCanvasToWindow(1.0f);
    // 4x8 texels over the whole 180x320 window: texel (x, y) at window pixel (x * 45 + 22, y * 40 + 20).
    auto frame = [&] {
        list.Clear();
        list.AddQuad(mask.get(), {0, 0}, {180, 320}, Color(1, 0.5f, 0).ToRGBA8());
        engine.Frame(1.0f / 60.0f);
        return window.Capture();
    };
    auto shows = [](const std::shared_ptr<Texture>& f, int x, int y) {
        return Near(f->GetPixel(x * 45 + 22, y * 40 + 20), Color(1, 0.5f, 0));
    };
    auto f = frame();
    ASSERT_TRUE(f);
    EXPECT_TRUE(shows(f, 1, 0));
    EXPECT_FALSE(shows(f, 1, 2));
    EXPECT_TRUE(Near(f->GetPixel(90, 300), Color::Black()));  // the reserved rows draw nothing

    std::vector<uint8_t>& px = mask->EditRows(2, 3);
    px[2 * 4 + 1] = 255;  // texel (1, 2)
    f = frame();
    EXPECT_TRUE(shows(f, 1, 0));  // rows not edited stay
    EXPECT_TRUE(shows(f, 1, 2));
    EXPECT_FALSE(shows(f, 2, 2));

    mask->GrowRows(8);
    mask->EditRows(7, 8)[7 * 4 + 3] = 255;
    f = frame();
    EXPECT_TRUE(shows(f, 1, 0));
    EXPECT_TRUE(shows(f, 1, 2));
    EXPECT_TRUE(shows(f, 3, 7));
    EXPECT_FALSE(shows(f, 3, 6));
    DrawList2D::Unregister(&list);
}

TEST_F(OffscreenTest, SquashOutlineAndAlphaChangeThePicture) {
    FlatCamera(Color::Black());
    const Color red(1, 0, 0);
    MeshRenderer* box = UnlitBox({2, 2, 2}, red);  // 2 of the 4 units of view height: 160 rows
    engine.Frame(1.0f / 60.0f);
    auto plain = window.Capture();
    int full = RowsWith(*plain, red);
    EXPECT_NEAR(full, 160, 2);
    EXPECT_EQ(RowsWith(*plain, Color(1.0f, 0.96f, 0.62f)), 0);

    box->material()->SetFloat("_CompressLengthInY", 0.5f);
    engine.Frame(1.0f / 60.0f);
    auto squashed = window.Capture();
    EXPECT_NEAR(RowsWith(*squashed, red), 80, 2);
    // Sideways bulge: the squashed box is wider than the plain one on its middle row.
    auto width = [&](const Texture& t, int y) {
        int n = 0;
        for (int x = 0; x < t.width(); ++x) n += Near(t.GetPixel(x, y), red, 0.08f);
        return n;
    };
    EXPECT_GT(width(*squashed, 160), width(*plain, 160) + 4);
    box->material()->SetFloat("_CompressLengthInY", -0.25f);  // overshoot: stretched and thinner
    engine.Frame(1.0f / 60.0f);
    auto stretched = window.Capture();
    EXPECT_NEAR(RowsWith(*stretched, red), 200, 2);
    EXPECT_LT(width(*stretched, 160), width(*plain, 160) - 2);

    box->material()->SetFloat("_CompressLengthInY", 0);
    box->material()->EnableKeyword("_GLOWSET_OPEN");
    box->material()->SetFloat("_OutlineWidth", 0.1f);
    box->material()->SetColor("_GlowColor", Color(0, 1, 0));
    engine.Frame(1.0f / 60.0f);
    auto glowing = window.Capture();
    EXPECT_NEAR(RowsWith(*glowing, red), 160, 2);
    int glowRows = 0;
    for (int y = 0; y < 320; ++y)
        if (glowing->GetPixel(90, y).g > 0.5f) ++glowRows;
    EXPECT_NEAR(glowRows, 16, 3);  // 0.1 units above and below: 8 rows each

    box->material()->DisableKeyword("_GLOWSET_OPEN");
    box->material()->SetColor(Color(1, 0, 0, 0.5f));
    engine.Frame(1.0f / 60.0f);
    auto half = window.Capture();
    EXPECT_TRUE(Near(half->GetPixel(90, 160), Color(0.5f, 0, 0), 0.03f));
}

TEST_F(OffscreenTest, CullingMaskAndDisabledRenderersAreSkipped) {
    Camera* cam = FlatCamera(Color::Black());
    MeshRenderer* box = UnlitBox({1, 1, 1}, Color(1, 1, 1));
    box->gameObject()->SetLayer(5);
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(render.lastFrame().renderersDrawn, 1);
    cam->cullingMask = ~(1u << 5);
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(render.lastFrame().renderersDrawn, 0);
    cam->cullingMask = ~0u;
    box->SetEnabled(false);
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(render.lastFrame().renderersDrawn, 0);
    box->SetEnabled(true);
    box->transform()->SetPosition({50, 0, 0});  // out of view
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(render.lastFrame().renderersDrawn, 0);
    EXPECT_EQ(render.lastFrame().renderersCulled, 1);
}

// A part wholly under what the 2D lists paint opaque is not drawn, and the picture
// is the one drawn with it; a quad it reaches past or an additive one hides nothing.
TEST_F(OffscreenTest, PartsUnderOpaque2DAreNotDrawnAndThePictureStays) {
    FlatCamera(Color(0.1f, 0.2f, 0.3f));
    UnlitBox({1, 1, 1}, Color(1, 0, 0));  // 80x80 pixels at the window's centre (90, 160)
    DrawList2D list;
    DrawList2D::Register(&list);
    struct Case {
        const char* what;
        Vector2 min, max;
        uint32_t rgba;
        BlendMode2D blend;
        int hidden;
    } cases[] = {
        {"opaque over it", {30, 100}, {150, 220}, 0xFF00FF00u, BlendMode2D::Alpha, 1},
        {"opaque over a part of it", {30, 100}, {100, 220}, 0xFF00FF00u, BlendMode2D::Alpha, 0},
        {"additive over it", {30, 100}, {150, 220}, 0xFF00FF00u, BlendMode2D::Additive, 0},
    };
    for (const Case& c : cases) {
        std::shared_ptr<Texture> frames[2];
        for (int hide = 0; hide < 2; ++hide) {
            list.Clear();
            list.SetBlend(c.blend);
            list.AddQuad(nullptr, c.min, c.max, c.rgba);
            list.AddOpaqueRect({c.min.x, c.min.y, c.max.x - c.min.x, c.max.y - c.min.y});
            render.hideUnderUi = hide != 0;
            engine.Frame(1.0f / 60.0f);
            EXPECT_EQ(render.lastFrame().renderersHidden, hide ? c.hidden : 0) << c.what;
            EXPECT_EQ(render.lastFrame().renderersDrawn, hide ? 1 - c.hidden : 1) << c.what;
            frames[hide] = window.Capture();
            ASSERT_TRUE(frames[hide]);
        }
        EXPECT_EQ(frames[0]->data(), frames[1]->data()) << c.what;
    }
    DrawList2D::Unregister(&list);
}

TEST_F(OffscreenTest, PartsSharingAMeshDrawInOneCallEachWithItsOwnColourPlaceAndSquash) {
    FlatCamera(Color::Black());
    auto mesh = Primitives::Box({0.6f, 0.6f, 0.6f});
    const Color colours[3] = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1)};
    MeshRenderer* parts[3];
    for (int i = 0; i < 3; ++i) {
        parts[i] = GameObject::Create("part")->AddComponent<MeshRenderer>(
            mesh, Material::Create(ShaderKind::Unlit, colours[i]));
        parts[i]->transform()->SetPosition({float(i - 1), 0, 0});
    }
    parts[2]->material()->SetFloat("_CompressLengthInY", 0.5f);  // squashed to half its height
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(render.lastFrame().drawCalls, 1);
    EXPECT_EQ(render.lastFrame().renderersDrawn, 3);
    EXPECT_EQ(render.lastFrame().triangles, 36);
    auto f = window.Capture();
    // 1 unit = 80 pixels; the parts stand at x = -1, 0, 1.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Near(f->GetPixel(90 + (i - 1) * 80, 160), colours[i])) << i;
    EXPECT_TRUE(Near(f->GetPixel(90 + 80, 160 - 18), Color::Black()));  // above the squashed top
    EXPECT_TRUE(Near(f->GetPixel(90, 160 - 18), colours[1]));

    // Blended parts keep their back-to-front order: the nearer one's colour is on top.
    for (int i = 0; i < 2; ++i) {
        parts[i]->transform()->SetPosition({0, 0, i == 0 ? 1.0f : 0.0f});
        parts[i]->material()->SetColor(colours[i].WithAlpha(0.5f));
    }
    parts[2]->SetEnabled(false);
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(render.lastFrame().drawCalls, 1);
    f = window.Capture();
    EXPECT_TRUE(Near(f->GetPixel(90, 160), Color(0.25f, 0.5f, 0), 0.03f));
}

TEST_F(OffscreenTest, SkyShowsWhereNothingSolidStandsAndBlendedPartsBlendOverIt) {
    Camera* cam = FlatCamera(Color::Black());
    cam->clearFlags = CameraClearFlags::Sky;
    RenderSettings::skyTopColor = RenderSettings::skyHorizonColor = Color(0, 0, 1);
    UnlitBox({0.5f, 0.5f, 0.5f}, Color(0, 1, 0))->transform()->SetPosition({-1, 0, 0});
    UnlitBox({0.5f, 0.5f, 0.5f}, Color(1, 0, 0, 0.5f))->transform()->SetPosition({1, 0, 0});
    // A blended part drawn among the solid ones (an early queue) blends over the sky too.
    MeshRenderer* early = UnlitBox({0.5f, 0.5f, 0.5f}, Color(1, 0, 0));
    early->material()->blend = BlendMode::Alpha;
    early->material()->renderQueue = 2000;
    early->material()->SetColor(Color(1, 0, 0, 0.5f));
    engine.Frame(1.0f / 60.0f);
    auto f = window.Capture();
    EXPECT_TRUE(Near(f->GetPixel(90 - 80, 160), Color(0, 1, 0)));
    EXPECT_TRUE(Near(f->GetPixel(90 + 80, 160), Color(0.5f, 0, 0.5f), 0.03f));
    EXPECT_TRUE(Near(f->GetPixel(90, 160), Color(0.5f, 0, 0.5f), 0.03f));
    EXPECT_TRUE(Near(f->GetPixel(90, 20), Color(0, 0, 1)));
}

TEST_F(OffscreenTest, ParticlesDrawAsSoftCameraFacingDots) {
    FlatCamera(Color::Black());
    auto* ps = GameObject::Create("fx")->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->startSpeed = {0, 0};
    ps->gravity = {};
    ps->startSize = {1, 1};
    ps->startColor = ps->endColor = Color(0, 1, 0, 1);
    ps->Emit(1);
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(render.lastFrame().particles, 1);
    auto f = window.Capture();
    // Full green at the centre of the dot, fading out to black at its edge (1 unit = 80 pixels).
    EXPECT_TRUE(Near(f->GetPixel(90, 160), Color(0, 1, 0), 0.05f));
    float mid = f->GetPixel(90 + 28, 160).g;
    EXPECT_GT(mid, 0.2f);
    EXPECT_LT(mid, 0.8f);
    EXPECT_TRUE(Near(f->GetPixel(90 + 45, 160), Color::Black()));
}

TEST_F(OffscreenTest, MeshWithTrianglesPastItsVerticesIsNotDrawn) {
    FlatCamera(Color::Black());
    MeshRenderer* box = UnlitBox({1, 1, 1}, Color(1, 1, 1));
    auto mesh = box->mesh()->Clone();
    box->SetMesh(mesh);
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});  // the box's 36 indices now point past them
    Log::Capture log;
    engine.RunFrames(3);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(render.lastFrame().triangles, 0);
    auto f = window.Capture();
    EXPECT_TRUE(Near(f->GetPixel(90, 160), Color::Black()));
    ASSERT_TRUE(mesh->SetTriangles({0, 2, 1}));  // fixed: drawn again
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(render.lastFrame().triangles, 1);
}

TEST_F(OffscreenTest, ResizedWindowRendersAtItsNewSize) {
    Camera* cam = FlatCamera(Color(0, 0, 1));
    UnlitBox({8, 2, 1}, Color(1, 1, 0));  // a band across the middle
    window.SetSize(240, 240);
    EXPECT_NEAR(cam->aspect(), 1.0f, 1e-5f);
    engine.Frame(1.0f / 60.0f);
    auto f = window.Capture();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->width(), 240);
    ASSERT_EQ(f->height(), 240);
    EXPECT_TRUE(Near(f->GetPixel(120, 120), Color(1, 1, 0)));
    EXPECT_TRUE(Near(f->GetPixel(120, 10), Color(0, 0, 1)));
    EXPECT_NEAR(RowsWith(*f, Color(1, 1, 0)), 120, 2);
}

TEST_F(OffscreenTest, TheSamplesFollowTheDrawableSizeAndADenseOneDrawsStraightIntoTheWindow) {
    EXPECT_EQ(SamplesFor(720, 1560), 4);
    EXPECT_EQ(SamplesFor(1080, 1920), 0);
    Camera* cam = FlatCamera(Color(0, 0, 1));
    UnlitBox({8, 2, 1}, Color(1, 1, 0));  // a band across the middle
    // Behind the band: only the depth test keeps it hidden where they overlap.
    MeshRenderer* behind = UnlitBox({1, 6, 1}, Color(1, 0, 0));
    behind->transform()->SetPosition({0, 0, 2});
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(window.msaaSamples(), 4);
    for (const auto& [w, h, samples] : {std::tuple{1080, 1920, 0}, std::tuple{240, 240, 4}}) {
        window.SetSize(w, h);
        engine.Frame(1.0f / 60.0f);
        EXPECT_EQ(window.msaaSamples(), samples) << w << "x" << h;
        auto f = window.Capture();
        ASSERT_TRUE(f);
        ASSERT_EQ(f->width(), w);
        EXPECT_TRUE(Near(f->GetPixel(w / 2, h / 2), Color(1, 1, 0))) << w << "x" << h;
        EXPECT_TRUE(Near(f->GetPixel(w / 2, h / 2 - int(0.3 * h)), Color(1, 0, 0))) << w << "x" << h;
        EXPECT_TRUE(Near(f->GetPixel(5, 5), Color(0, 0, 1))) << w << "x" << h;
        EXPECT_NEAR(cam->aspect(), float(w) / float(h), 1e-5f);
    }
}

// The driver loads on a thread of its own while the scene is built: the window
// counts as open with GL at once, and its first frame is the one a window opened
// in place draws.
TEST(BackgroundWindowTest, DrawsWhatAWindowOpenedInPlaceDraws) {
    auto firstFrame = [](bool background) -> std::shared_ptr<Texture> {
        RenderSettings::Reset();
        Window window;
        Engine engine;
        if (!window.Open(Offscreen(180, 320, background))) return nullptr;
        EXPECT_TRUE(window.isOpen());
        EXPECT_TRUE(window.hasGL());
        EXPECT_EQ(window.width(), 180);
        EXPECT_EQ(window.drawableHeight(), 320);
        RenderSystem render(&window);
        engine.AddSystem(&render);
        test::BuildMeadow();
        engine.Frame(1.0f / 60.0f);
        auto frame = window.Capture();
        EXPECT_GT(render.lastFrame().renderersDrawn, 10);
        engine.RemoveSystem(&render);
        return frame;
    };
    auto inPlace = firstFrame(false);
    if (!inPlace) GTEST_SKIP() << "no offscreen GL context on this machine";
    auto behind = firstFrame(true);
    ASSERT_TRUE(behind);
    ASSERT_EQ(behind->width(), inPlace->width());
    EXPECT_TRUE(behind->data() == inPlace->data());
}

// A window closed (or opened again) before anything waited for it lets go of what
// the thread made, and the next one opens as usual.
TEST(BackgroundWindowTest, ClosedBeforeItsFirstFrameItLetsGoOfEverything) {
    Window window;
    const WindowOptions o = Offscreen(90, 160, true);
    if (!window.Open(o)) GTEST_SKIP() << "no offscreen GL context on this machine";
    ASSERT_TRUE(window.Open(o));  // opening again closes the first one
    window.Close();
    EXPECT_FALSE(window.isOpen());
    EXPECT_FALSE(window.hasGL());
    EXPECT_EQ(Window::Current(), nullptr);
    ASSERT_TRUE(window.Open(o));
    window.PumpEvents();
    window.BeginFrame();
    EXPECT_TRUE(window.hasGL());
    auto frame = window.Capture();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width(), 90);
}

TEST(HeadlessWindowTest, DrawsNothingAndSaysSo) {
    Engine engine;
    Window window;
    WindowOptions o;
    o.headless = true;
    ASSERT_TRUE(window.Open(o));
    EXPECT_FALSE(window.hasGL());
    EXPECT_EQ(window.width(), 720);
    EXPECT_EQ(window.height(), 1280);
    RenderSystem render(&window);
    engine.AddSystem(&render);
    test::BuildMeadow();
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(render.lastFrame().drawCalls, 0);
    Log::Capture log;
    EXPECT_FALSE(window.Screenshot((fs::temp_directory_path() / "meadow_none.png").string()));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    window.PumpEvents();
    window.SwapBuffers();
    engine.RemoveSystem(&render);
}

}  // namespace
}  // namespace meadow
