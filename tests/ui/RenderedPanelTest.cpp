// Draws a panel of all eight sample languages through the real renderer
// (offscreen GL) and checks the picture: text pixels where the lines are,
// and a PNG in the temporary folder to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "UITestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMesh.h"
#include "support/ShotSupport.h"

// Mesa's GL driver leaks at exit; nothing of ours is hidden by this.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace meadow {
namespace {

// Builds a canvas with text, button, bar, icons and ring plus a 3D label, renders one frame
// offscreen and reads the picture back. The checks count dark pixels inside each language line's
// box, while the other elements are there to be seen in the saved PNG. The scene must be complete
// before the frame is run, and the boxes are read after it.
TEST(RenderedPanelTest, EveryLanguageDrawsOnThePanel) {
    Window window;
    // Everything below needs real pixels, so a machine without offscreen GL skips the test instead
    // of failing it.
    if (!window.Open(test::ShotWindow(720, 1280)) || !window.hasGL()) GTEST_SKIP() << "no offscreen GL here";
    Engine engine;
    RenderSystem render(&window);
    engine.AddSystem(&render);
    // Input state is static and would otherwise carry over from tests run earlier in the same
    // process.
    Input::Reset();
    GameObject* cam = GameObject::Create("Camera");
    cam->AddComponent<Camera>()->backgroundColor = Color::Bytes(60, 120, 80);
    cam->GetComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;

    Canvas* canvas = UIFactory::CreateCanvas();
    GameObject* root = canvas->gameObject();
    Image* panel = UIFactory::CreateImage("Panel", root, {660, 1000}, Color::Bytes(250, 244, 228));
    panel->SetRoundedRect(32);
    const char* lines[] = {"English: Collect the coins!",  "Français : Récoltez les pièces !",
                           "Deutsch: Sammle die Münzen!",  "Русский: Собери монеты!",
                           "中文：收集金币！",              "日本語：コインを集めよう！",
                           "한국어: 동전을 모으세요!",      "العربية: اجمع العملات!"};
    std::vector<Text*> texts;
    for (int i = 0; i < 8; ++i) {
        // Rows are 70 apart and 50 high, leaving gaps of 20, so no box counts pixels of its
        // neighbour's box. The centres run from 420 down to 420 - 7 * 70 = -70, above the Hud text
        // at -180.
        Text* t = UIFactory::CreateText("Line", panel->gameObject(), lines[i], 34, {600, 50}, {0, 420 - i * 70.0f});
        t->color = Color::Bytes(60, 50, 40);
        // Index 7 is the Arabic line, which reads from the right; a reordered list needs a new
        // index here.
        t->alignH = i == 7 ? TextAlignH::Right : TextAlignH::Left;
        t->alignV = TextAlignV::Middle;
        texts.push_back(t);
    }
    Text* hud = UIFactory::CreateText("Hud", panel->gameObject(), "12,345", 56, {600, 80}, {0, -180});
    hud->alignH = TextAlignH::Center;
    hud->effect = {TextEffect::Kind::Outline, Color::Bytes(40, 40, 40), 3};
    hud->color = Color::Bytes(255, 215, 70);
    UIFactory::CreateButton("Buy", panel->gameObject(), {300, 90}, "Buy", Color::Bytes(98, 193, 114), {-150, -300});
    Slider* bar = UIFactory::CreateFillBar("Bar", panel->gameObject(), {260, 36}, Color::Bytes(90, 90, 90),
                                           Color::Bytes(80, 200, 250), {170, -300});
    bar->SetValue(0.6f);
    const Icon icons[] = {Icon::Coin, Icon::Diamond, Icon::Star, Icon::Heart, Icon::Lock, Icon::Plus,
                          Icon::Arrow, Icon::Gear, Icon::Cart, Icon::Play, Icon::Close};
    // The count must match the icons array. Centres run from -275 to 275, so the 52 wide icons end
    // at 301, inside the panel's half width of 330.
    for (int i = 0; i < 11; ++i) {
        Image* icon = UIFactory::CreateImage("Icon", panel->gameObject(), {52, 52}, Color::Bytes(240, 170, 40),
                                             {-275 + i * 55.0f, -410});
        icon->SetIcon(icons[i]);
    }
    // A child of the root, not the panel: its lower edge, 560 - 60 = 500, rests on the panel's top
    // edge.
    Image* ring = UIFactory::CreateImage("Ring", root, {120, 120}, Color::Bytes(255, 90, 90), {250, 560});
    ring->sprite = ShapeTextures::Ring(0.3f);
    ring->SetRadialFill(0.7f);

    // 3D text in the world, below the panel.
    cam->transform()->SetPosition({0, 0, -10});
    GameObject* label = GameObject::Create("Score");
    label->transform()->SetPosition({0, -4.7f, 0});
    auto* mesh = label->AddComponent<TextMesh>();
    mesh->SetText("3D: 你好 مرحبا");
    mesh->SetColor(Color::Bytes(255, 255, 255));
    mesh->effect = {TextEffect::Kind::Outline, Color::Black(), 2};
    // World units per texture pixel: a text texture 300 pixels wide makes a quad 3 units wide.
    mesh->characterSize = 0.01f;

    engine.Frame(1.0f / 60);
    std::shared_ptr<Texture> frame = window.Capture();
    ASSERT_TRUE(frame);
    auto path = std::filesystem::temp_directory_path() / "meadow_ui_panel.png";
    EXPECT_TRUE(frame->SavePNG(path.string()));

    // Each line's box holds dark (text) pixels on the light panel.
    for (int i = 0; i < 8; ++i) {
        // The bounds are used directly as pixel positions, which needs the canvas and the captured
        // frame to agree in scale, origin and direction of y.
        Rect b = texts[size_t(i)]->rectTransform()->canvasBounds();
        int dark = 0;
        for (int y = int(b.y); y < int(b.y + b.height); ++y)
            for (int x = int(b.x); x < int(b.x + b.width); ++x) {
                Color c = frame->GetPixel(x, y);
                // The channels add up to 0.59 for the text colour and 2.83 for the panel, so 1.2
                // accepts glyph cores and rejects faint edges. The camera's background adds up to
                // 1.02 and would count as dark, so the boxes must stay on the panel.
                if (c.r + c.g + c.b < 1.2f) ++dark;
            }
        // A box has 600 * 50 = 30000 pixels, so 200 is under one percent: enough to tell drawn
        // text from an empty box without depending on glyph shapes.
        EXPECT_GT(dark, 200) << lines[i];
    }
}

}  // namespace
}  // namespace meadow
