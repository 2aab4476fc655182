// 3D text: the texture holds the drawn text and the quad stands on its anchor.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"
#include "platform/ui/Font.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/TextMesh.h"

namespace meadow {
namespace {

TEST(TextMeshTest, TextBecomesATexturedQuadAroundItsAnchor) {
    Engine engine;
    GameObject* go = GameObject::Create("Score");
    auto* text = go->AddComponent<TextMesh>();
    text->SetText("+25");
    text->characterSize = 0.01f;
    text->anchor = TextAnchor::LowerLeft;
    text->Rebuild();

    const auto& tex = text->texture();
    ASSERT_TRUE(tex);
    int covered = 0;
    for (const Color& c : tex->GetPixels()) covered += c.a > 0.5f;
    EXPECT_GT(covered, 100);
    EXPECT_NEAR(text->worldSize().x, tex->width() * 0.01f, 1e-5f);

    auto* renderer = go->GetComponent<MeshRenderer>();
    ASSERT_TRUE(renderer && renderer->mesh());
    float minX = 1e9f, minY = 1e9f;
    for (Vector3 v : renderer->mesh()->vertices()) minX = std::min(minX, v.x), minY = std::min(minY, v.y);
    EXPECT_FLOAT_EQ(minX, 0);
    EXPECT_FLOAT_EQ(minY, 0);

    // A longer text rebuilds (at the end of the frame) into a wider quad.
    float before = text->worldSize().x;
    text->SetText("+2500");
    engine.Frame(1.0f / 60);
    EXPECT_GT(text->worldSize().x, before);
    EXPECT_EQ(renderer->material()->mainTexture(), text->texture());
    float maxX = -1e9f;
    for (Vector3 v : renderer->mesh()->vertices()) maxX = std::max(maxX, v.x);
    EXPECT_FLOAT_EQ(maxX, text->worldSize().x) << "the quad follows the new size";
}

// A program without GL lays text out for its size only, and remembers sizes:
// each size must stay that of the text as laid out with pixels, also when the
// same text comes again and after the default font was replaced.
TEST(TextMeshTest, WithoutGLEachTextKeepsTheSizeItHasWithPixels) {
    Engine engine;
    FontLibrary& fonts = FontLibrary::Instance();
    std::shared_ptr<Font> plain = fonts.Default(), bold = fonts.Bold();
    if (!plain || !bold) GTEST_SKIP() << "the fonts are not installed";
    const char* texts[] = {"+25", "+1.23K", "+25", "", "Merge!\nx2", "+1.23K"};
    auto sizes = [&] {
        std::vector<Vector2> out;
        for (const char* t : texts) {
            GameObject* go = GameObject::Create("Amount");
            auto* text = go->AddComponent<TextMesh>();
            text->fontSize = 56;
            text->SetText(t);
            text->Rebuild();
            out.push_back(text->worldSize());
        }
        return out;
    };
    std::vector<Vector2> drawn = sizes();
    fonts.Register("DejaVuSans", bold);
    std::vector<Vector2> drawnBold = sizes();
    fonts.Register("DejaVuSans", plain);

    Window window;
    WindowOptions o;
    o.headless = true;
    ASSERT_TRUE(window.Open(o));
    ASSERT_FALSE(window.hasGL());
    EXPECT_EQ(sizes(), drawn);
    fonts.Register("DejaVuSans", bold);
    EXPECT_EQ(sizes(), drawnBold) << "a replaced font is measured anew";
    fonts.Register("DejaVuSans", plain);
    EXPECT_EQ(sizes(), drawn);
    EXPECT_NE(drawn, drawnBold);
}

}  // namespace
}  // namespace meadow
