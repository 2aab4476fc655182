#include <gtest/gtest.h>

#include <atomic>

#include "platform/engine/Log.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/Texture.h"

namespace meadow {
namespace {

TEST(TextureTest, PngRoundTripKeepsPixelsTopRowFirst) {
    Texture t(3, 2, Color::Clear());
    t.SetPixel(0, 0, Color(1, 0, 0, 1));
    t.SetPixel(2, 1, Color(0, 0, 1, 0.5f));
    std::vector<uint8_t> png = t.EncodePNG();
    ASSERT_FALSE(png.empty());
    auto back = Texture::FromImage(png.data(), png.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->height(), 2);
    EXPECT_EQ(back->data(), t.data());
    EXPECT_EQ(back->GetPixels()[0], Color(1, 0, 0, 1));
    EXPECT_EQ(back->GetPixel(2, 1).b, 1.0f);
    EXPECT_NEAR(back->GetPixel(2, 1).a, 0.5f, 0.01f);
    // Reads clamp to the edges; writes outside are ignored.
    EXPECT_EQ(back->GetPixel(-5, -5), Color(1, 0, 0, 1));
    back->SetPixel(7, 7, Color::White());
    EXPECT_EQ(back->data(), t.data());
}

// Without a GL context a painted texture waits until its pixels are read; a
// texture replaced or dropped before that is never painted.
TEST(TextureTest, APaintedTextureIsPaintedOnceWhenFirstReadAndNeverWhenReplacedOrUnused) {
    std::atomic<int> runs{0};
    auto paint = [&runs](std::vector<uint8_t>& px) {
        ++runs;
        px[0] = 10;
        px[px.size() - 1] = 200;
    };
    auto t = Texture::CreatePainted(2, 1, paint);
    EXPECT_EQ(t->width(), 2);
    EXPECT_EQ(t->height(), 1);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(t->data(), (std::vector<uint8_t>{10, 0, 0, 0, 0, 0, 0, 200}));
    EXPECT_EQ(t->GetPixel(1, 0), Color::Bytes(0, 0, 0, 200));
    EXPECT_EQ(runs, 1);

    auto replaced = Texture::CreatePainted(2, 2, paint);
    replaced->Resize(1, 1, Color::White());
    EXPECT_EQ(replaced->GetPixel(0, 0), Color::White());
    { auto unused = Texture::CreatePainted(4, 4, paint); }
    EXPECT_EQ(runs, 1);
}

// A coverage texture stores one byte a pixel and reads as white with that alpha
// through every accessor; growing it keeps its rows and adds clear ones.
TEST(TextureTest, ACoverageTextureReadsAsWhiteWithItsAlphaAndGrowsKeepingItsRows) {
    auto t = Texture::CreateAlpha(3, 2);
    EXPECT_EQ(t->format(), TextureFormat::Alpha8);
    EXPECT_EQ(t->data().size(), 6u);
    t->SetPixel(2, 1, Color(0.2f, 0.3f, 0.4f, 0.5f));  // only the alpha is kept
    t->EditRows(0, 1)[1] = 255;
    EXPECT_EQ(t->data(), (std::vector<uint8_t>{0, 255, 0, 0, 0, 128}));
    EXPECT_EQ(t->GetPixel(1, 0), Color::White());
    EXPECT_EQ(t->GetPixel(2, 1), Color::Bytes(255, 255, 255, 128));
    EXPECT_EQ(t->GetPixels()[0], Color::Bytes(255, 255, 255, 0));

    std::vector<uint8_t> png = t->EncodePNG();
    auto back = Texture::FromImage(png.data(), png.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->format(), TextureFormat::Rgba8);
    EXPECT_EQ(back->GetPixels(), t->GetPixels());

    t->GrowRows(4);
    t->GrowRows(1);  // never shrinks
    ASSERT_EQ(t->height(), 4);
    EXPECT_EQ(t->data(), (std::vector<uint8_t>{0, 255, 0, 0, 0, 128, 0, 0, 0, 0, 0, 0}));
    t->Resize(2, 2, Color(1, 0, 0, 1));
    EXPECT_EQ(t->format(), TextureFormat::Alpha8);
    EXPECT_EQ(t->data(), (std::vector<uint8_t>{255, 255, 255, 255}));
    const uint8_t red[4] = {255, 0, 0, 255};
    t->SetData(1, 1, red);  // replaced by colour pixels
    EXPECT_EQ(t->format(), TextureFormat::Rgba8);
    EXPECT_EQ(t->GetPixel(0, 0), Color(1, 0, 0, 1));

    // A painted one is painted in its own bytes.
    auto painted = Texture::CreatePainted(2, 1, [](std::vector<uint8_t>& px) { px.back() = 200; }, TextureFormat::Alpha8);
    EXPECT_EQ(painted->data(), (std::vector<uint8_t>{0, 200}));
    EXPECT_EQ(painted->GetPixel(1, 0), Color::Bytes(255, 255, 255, 200));
}

TEST(TextureTest, BadBytesFailAndKeepThePixels) {
    Texture t(2, 2, Color::White());
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
    Log::Capture log;
    EXPECT_FALSE(t.LoadImage(junk, sizeof(junk)));
    EXPECT_FALSE(t.LoadImage(nullptr, 0));
    EXPECT_EQ(Texture::FromImage(junk, sizeof(junk)), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_EQ(t.width(), 2);
    EXPECT_EQ(t.GetPixel(1, 1), Color::White());
    std::vector<Color> wrongSize(3);
    t.SetPixels(wrongSize);
    EXPECT_EQ(t.GetPixel(0, 0), Color::White());
    EXPECT_TRUE(Texture().EncodePNG().empty());
}

// A quad joins the earlier call of its texture when what was drawn between keeps
// clear of it, and starts a call of its own when something there comes near.
TEST(DrawList2DTest, QuadsJoinAnEarlierCallOnlyPastWhatKeepsClearOfThem) {
    DrawList2D list;
    Texture a(1, 1), b(1, 1);
    list.AddQuad(&a, {0, 0}, {10, 10}, 0xFFFFFFFFu);
    list.AddQuad(&b, {100, 0}, {110, 10}, 0xFFFFFFFFu);
    list.AddQuad(&a, {0, 100}, {10, 110}, 0xFF0000FFu);  // clear of b: drawn with the first
    list.AddQuad(&b, {100, 100}, {110, 110}, 0xFFFFFFFFu);
    list.AddQuad(&a, {105, 5}, {120, 20}, 0xFFFFFFFFu);   // over both b quads' call: after it
    list.AddQuad(&b, {101, 21}, {109, 99}, 0xFFFFFFFFu);  // a pixel below the last a: after it
    const auto& cmds = list.commands();
    ASSERT_EQ(cmds.size(), 4u);
    EXPECT_EQ(cmds[0].texture, &a);
    EXPECT_EQ(cmds[0].indexCount, 12u);
    EXPECT_EQ(cmds[1].texture, &b);
    EXPECT_EQ(cmds[1].firstIndex, 12u);
    EXPECT_EQ(cmds[1].indexCount, 12u);
    EXPECT_EQ(cmds[2].texture, &a);
    EXPECT_EQ(cmds[3].texture, &b);
    EXPECT_EQ(cmds[3].firstIndex + cmds[3].indexCount, uint32_t(list.indices().size()));
    // Each call's triangles are the quads it took, in the order they were added.
    const std::vector<uint32_t> firstOfEach = {0, 8, 4, 12, 16, 20};
    const size_t at[] = {0, 6, 12, 18, 24, 30};
    for (size_t q = 0; q < 6; ++q) EXPECT_EQ(list.indices()[at[q]], firstOfEach[q]) << "quad " << q;
    EXPECT_EQ(list.vertices()[list.indices()[6]].rgba, 0xFF0000FFu);
}

TEST(DrawList2DTest, CommandsMergeAndSplitOnStateChanges) {
    DrawList2D list;
    Texture a(1, 1), b(1, 1);
    list.AddQuad(&a, {0, 0}, {10, 10}, 0xFFFFFFFFu);
    list.AddQuad(&a, {10, 0}, {20, 10}, 0xFF0000FFu);
    list.AddQuad(&b, {0, 0}, {5, 5}, 0xFFFFFFFFu);
    list.PushScissor({0, 0, 100, 100});
    list.PushScissor({50, 50, 100, 100});
    list.AddQuad(&b, {0, 0}, {5, 5}, 0xFFFFFFFFu);
    list.PopScissor();
    list.PopScissor();
    list.SetBlend(BlendMode2D::Additive);
    list.AddQuad(nullptr, {0, 0}, {5, 5}, 0xFFFFFFFFu);
    const auto& cmds = list.commands();
    ASSERT_EQ(cmds.size(), 4u);
    EXPECT_EQ(cmds[0].indexCount, 12u);
    EXPECT_EQ(cmds[1].texture, &b);
    EXPECT_EQ(cmds[1].firstIndex, 12u);
    EXPECT_TRUE(cmds[2].hasScissor);
    EXPECT_EQ(cmds[2].scissor, (Rect{50, 50, 50, 50}));  // intersected
    EXPECT_FALSE(cmds[3].hasScissor);
    EXPECT_EQ(cmds[3].blend, BlendMode2D::Additive);
    EXPECT_EQ(list.vertices().size(), 20u);
    EXPECT_EQ(list.indices()[12], 8u);  // indices are offset to the list's vertices

    Log::Capture log;
    Vertex2D v[3];
    const uint32_t bad[3] = {0, 1, 3};
    list.AddTriangles(nullptr, v, 3, bad, 3);
    list.PopScissor();
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_EQ(list.vertices().size(), 20u);
    list.Clear();
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(list.commands().empty());
}

TEST(DrawList2DTest, RegisteredListsAreDrawnBySortOrderUntilDestroyed) {
    DrawList2D back, front;
    auto* extra = new DrawList2D;
    front.sortOrder = 10;
    DrawList2D::Register(&front);
    DrawList2D::Register(&back);
    DrawList2D::Register(extra);
    DrawList2D::Register(&back);
    EXPECT_EQ(DrawList2D::Registered(), (std::vector<DrawList2D*>{&back, extra, &front}));
    delete extra;
    DrawList2D::Unregister(&front);
    EXPECT_EQ(DrawList2D::Registered(), (std::vector<DrawList2D*>{&back}));
    DrawList2D::Unregister(&back);
}

}  // namespace
}  // namespace meadow
