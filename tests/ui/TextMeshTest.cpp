// 3D text: the texture holds the drawn text and the quad stands on its anchor.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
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
}

}  // namespace
}  // namespace meadow
