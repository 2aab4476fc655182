/*
 * Checks who owns a material's state: clones, the per-renderer copy and the materials of sprites.
 * A clone starts with the same values and then changes apart from its source. A renderer keeps
 * using the shared template until its own material is asked for, and from then on draws with a
 * private copy. Sprites get their size from the texture and keep colour and texture to themselves.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"

namespace meadow {
namespace {

TEST(MaterialTest, CloneIsIndependent) {
    auto a = Material::Create(ShaderKind::Lit, Color(1, 0, 0));
    auto tex = Texture::Create(2, 2, Color::White());
    a->SetFloat("_CompressLengthInY", 0.2f);
    a->EnableKeyword("_GLOWSET_CLOSE");
    a->SetMainTexture(tex);
    auto b = a->Clone();
    EXPECT_EQ(b->color(), Color(1, 0, 0));
    EXPECT_FLOAT_EQ(b->GetFloat("_CompressLengthInY"), 0.2f);
    // The clone points to the same texture object; the texture itself is not copied.
    EXPECT_EQ(b->mainTexture(), tex);

    // Changes one of each kind of state on the clone, so any storage still shared with the source
    // would show in the checks below.
    b->SetColor(Color(0, 1, 0, 0.5f));
    b->SetFloat("_CompressLengthInY", 0.4f);
    b->DisableKeyword("_GLOWSET_CLOSE");
    b->EnableKeyword("_GLOWSET_OPEN");
    b->SetMainTexture(nullptr);
    b->SetVector("_Extra", {1, 2, 3, 4});
    EXPECT_EQ(a->color(), Color(1, 0, 0));
    EXPECT_FLOAT_EQ(a->GetFloat("_CompressLengthInY"), 0.2f);
    EXPECT_TRUE(a->IsKeywordEnabled("_GLOWSET_CLOSE"));
    EXPECT_FALSE(a->IsKeywordEnabled("_GLOWSET_OPEN"));
    EXPECT_EQ(a->mainTexture(), tex);
    EXPECT_FALSE(a->HasVector("_Extra"));
    // Missing properties read as zero; colour alpha makes a draw transparent.
    EXPECT_EQ(a->GetFloat("_Nothing"), 0.0f);
    EXPECT_FALSE(a->IsTransparent());
    EXPECT_TRUE(b->IsTransparent());
    // Follows from the colour's alpha of 0.5; no queue was set by hand.
    EXPECT_EQ(b->EffectiveQueue(), 3000);
}

TEST(MaterialTest, RendererMaterialIsItsOwnCopyOnFirstAccess) {
    Engine engine;
    auto shared = Material::Create(ShaderKind::Lit, Color::White());
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    auto* ra = a->AddComponent<MeshRenderer>(Primitives::Box(), shared);
    auto* rb = b->AddComponent<MeshRenderer>(Primitives::Box(), shared);
    EXPECT_EQ(ra->sharedMaterial(), shared);

    // Asking for the material is what makes the copy, so even a caller who only wants to read ends
    // the sharing.
    Material* own = ra->material();
    own->SetColor(Color(0, 0, 1));
    EXPECT_EQ(ra->material(), own);  // the same copy afterwards
    // The copy has replaced the template in this renderer's shared slot too, while the other
    // renderer still holds the template.
    EXPECT_EQ(ra->sharedMaterial().get(), own);
    EXPECT_EQ(shared->color(), Color::White());
    EXPECT_EQ(rb->sharedMaterial(), shared);

    // Swapping back to the template drops the copy; the next access copies the new one.
    ra->SetSharedMaterial(shared);
    EXPECT_FALSE(ra->hasOwnMaterial());
    // Copied again from the template, so the blue set on the earlier copy is gone and the colour
    // is white.
    EXPECT_NE(ra->material(), shared.get());
    EXPECT_EQ(ra->material()->color(), Color::White());
}

TEST(SpriteRendererTest, SizeComesFromTheTextureAndPivotPlacesIt) {
    Engine engine;
    GameObject* a = GameObject::Create("sign");
    GameObject* b = GameObject::Create("sign2");
    auto* sa = a->AddComponent<SpriteRenderer>();
    auto* sb = b->AddComponent<SpriteRenderer>();
    auto tex = Texture::Create(200, 100, Color::White());
    sa->SetTexture(tex, 100);
    // 200x100 texels at 100 texels per unit give 2x1 units.
    EXPECT_EQ(sa->size(), Vector2(2, 1));
    sa->SetPivot({0, 0});  // lower-left corner at the object's position
    EXPECT_EQ(sa->mesh()->bounds().min(), Vector3(0, 0, 0));
    EXPECT_EQ(sa->mesh()->bounds().max(), Vector3(2, 1, 0));
    sa->SetColor(Color(1, 1, 1, 0.5f));
    EXPECT_TRUE(sa->sharedMaterial()->IsTransparent());
    EXPECT_EQ(sb->texture(), nullptr);  // each sprite has its own material
    EXPECT_EQ(sb->color(), Color::White());
}

}  // namespace
}  // namespace meadow
