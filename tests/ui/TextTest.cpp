// Fonts, shaping and layout: every sample language draws with real glyphs,
// Arabic is joined and reversed, measurement grows and wraps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/render/Texture.h"
#include "platform/ui/BidiParagraph.h"
#include "platform/ui/Font.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/Utf8.h"

namespace meadow {
namespace {

struct Sample {
    const char* language;
    const char* text;
};

const Sample Samples[] = {
    {"English", "The quick brown fox jumps over the lazy dog."},
    {"French", "Dès Noël où un zéphyr haï me vêt de glaçons würmiens, je dîne d'exquis rôtis."},
    {"German", "Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich."},
    {"Russian", "Съешь же ещё этих мягких французских булок, да выпей чаю."},
    {"Chinese", "我能吞下玻璃而不伤身体。欢迎来到牧场！"},
    {"Japanese", "いろはにほへと ちりぬるを、カタカナと漢字も。"},
    {"Korean", "다람쥐 헌 쳇바퀴에 타고파. 안녕하세요!"},
    {"Arabic", "مرحبا بالعالم، أهلاً وسهلاً 123"},
};

TEST(TextTest, EveryCharacterOfEachLanguageHasAGlyphInTheFontOfItsRun) {
    ASSERT_NE(FontLibrary::Instance().Default(), nullptr) << "DejaVu Sans not found in the font folders";
    for (const Sample& s : Samples) {
        TextLayout layout;
        TextSettings settings;
        settings.fontSize = 32;
        layout.Build(s.text, settings, {0, 0});
        ASSERT_FALSE(layout.glyphs().empty()) << s.language;
        for (const TextRun& run : layout.Runs()) {
            ASSERT_NE(run.font, nullptr) << s.language;
            for (int i = 0; i < run.glyphCount; ++i) {
                const LaidGlyph& g = layout.glyphs()[size_t(run.firstGlyph + i)];
                EXPECT_TRUE(run.font->HasGlyph(g.codepoint))
                    << s.language << ": U+" << std::hex << uint32_t(g.codepoint) << " in " << run.font->name();
            }
        }
        EXPECT_GT(layout.preferredWidth(), 100) << s.language;
    }
}

// Laying text out and measuring it need only advances: no glyph is rasterized
// until it is drawn, and the advances are those of the drawn glyphs.
TEST(TextTest, LayoutAndMeasureRasterizeNoGlyphAndAdvancesMatchTheDrawnGlyphs) {
    Font* font = FontLibrary::Instance().Default().get();
    ASSERT_NE(font, nullptr);
    auto atlas = [] {
        std::vector<std::vector<uint8_t>> pages;
        for (int i = 0; i < GlyphAtlas::Shared().pageCount(); ++i) pages.push_back(GlyphAtlas::Shared().page(i)->data());
        return pages;
    };
    const auto before = atlas();
    TextSettings settings;
    settings.fontSize = 97;  // a size nothing else uses
    TextLayout layout;
    layout.Build("Wide glyphs: ÆŒ ЖЩ 你好", settings, {0, 0});
    EXPECT_GT(TextLayout::Measure("Wide glyphs", settings).x, 300);
    EXPECT_EQ(atlas(), before);
    for (char32_t c : {U'W', U'Æ', U'Ж', U' '})
        EXPECT_EQ(font->Advance(c, 97), font->GetGlyph(c, 97).advance) << uint32_t(c);
    EXPECT_TRUE(font->GetGlyph(U'W', 97).region.texture);
    EXPECT_NE(atlas(), before);
}

// A page starts a few shelves tall and doubles its rows as shelves fill it:
// the glyphs placed before keep their pixels and their texture coordinates,
// which address the whole square page; a full page opens the next one.
TEST(GlyphAtlasTest, APageGrowsKeepingItsGlyphsAndAFullOneOpensTheNext) {
    GlyphAtlas atlas(64, 16);
    auto mask = [](int w, int h, uint8_t value) { return std::vector<uint8_t>(size_t(w) * size_t(h), value); };
    auto covered = [](const AtlasRegion& r, uint8_t value) {
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                if (r.texture->data()[size_t(r.y + y) * size_t(r.texture->width()) + size_t(r.x + x)] != value)
                    return false;
        return true;
    };
    const std::vector<uint8_t> a = mask(10, 12, 200);
    AtlasRegion first = atlas.Add(10, 12, a.data(), 10);
    ASSERT_TRUE(first.texture);
    EXPECT_EQ(first.texture->format(), TextureFormat::Alpha8);
    EXPECT_EQ(first.texture->height(), 16);
    EXPECT_EQ(first.texture->uvHeight(), 64);
    std::vector<AtlasRegion> placed{first};
    uint8_t value = 1;
    for (int i = 0; i < 6; ++i) {  // shelves of 22 rows: the page grows to 32, then 64
        const std::vector<uint8_t> b = mask(30, 20, ++value);
        placed.push_back(atlas.Add(30, 20, b.data(), 30));
        ASSERT_TRUE(covered(placed.back(), value)) << i;
    }
    EXPECT_EQ(atlas.pageCount(), 2);
    EXPECT_EQ(atlas.page(0)->height(), 64);
    EXPECT_EQ(atlas.page(1)->height(), 32);
    EXPECT_EQ(atlas.page(1)->uvHeight(), 64);
    EXPECT_TRUE(covered(first, 200));
    EXPECT_EQ(first.uvMin, Vector2(1.0f / 64, 1.0f / 64));
    EXPECT_EQ(first.uvMax, Vector2(11.0f / 64, 13.0f / 64));
    for (size_t i = 1; i < placed.size(); ++i) EXPECT_TRUE(covered(placed[i], uint8_t(i + 1))) << i;
    Log::Capture log;
    const std::vector<uint8_t> big = mask(70, 4, 1);
    EXPECT_FALSE(atlas.Add(70, 4, big.data(), 70).texture);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

// A font asked for sizes and outlines in any order draws and measures each as a
// face opened at that size alone does.
TEST(TextTest, EverySizeAskedForInAnyOrderDrawsAsAFaceOpenedAtThatSize) {
    const std::shared_ptr<Font> display = FontLibrary::Instance().Display();
    ASSERT_TRUE(display);
    auto pixels = [](const Glyph& g) {
        std::vector<uint8_t> out;
        const AtlasRegion& r = g.region;
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                out.push_back(r.texture->data()[size_t(r.y + y) * size_t(r.texture->width()) + size_t(r.x + x)]);
        return out;
    };
    auto shared = Font::Open(display->path());
    ASSERT_TRUE(shared);
    const int sizes[][2] = {{23, 0}, {61, 2}, {23, 0}, {37, 0}, {61, 0}, {37, 3}, {23, 2}};
    for (const auto& [size, outline] : sizes) {
        auto alone = Font::Open(display->path());
        for (char32_t c : {U'W', U'g', U'Ж'}) {
            const Glyph& a = shared->GetGlyph(c, size, outline);
            const Glyph& b = alone->GetGlyph(c, size, outline);
            EXPECT_EQ(a.advance, b.advance) << size << " " << outline;
            EXPECT_EQ(a.left, b.left) << size << " " << outline;
            EXPECT_EQ(a.top, b.top) << size << " " << outline;
            EXPECT_EQ(pixels(a), pixels(b)) << size << " " << outline;
            EXPECT_EQ(shared->Advance(c, size), alone->Advance(c, size));
            EXPECT_EQ(shared->Kerning(U'A', c, size), alone->Kerning(U'A', c, size));
        }
        EXPECT_EQ(shared->Metrics(size).ascent, alone->Metrics(size).ascent) << size;
        EXPECT_EQ(shared->Metrics(size).lineSkip, alone->Metrics(size).lineSkip) << size;
    }
}

TEST(TextTest, CjkTextFallsBackToTheCjkFontAndLatinStaysInThePrimary) {
    TextLayout layout;
    layout.Build("Hi 你好 안녕", {}, {0, 0});
    auto runs = layout.Runs();
    ASSERT_GE(runs.size(), 2u);
    EXPECT_EQ(runs.front().font, FontLibrary::Instance().Default().get());
    const LaidGlyph& han = layout.glyphs()[3];
    EXPECT_EQ(han.codepoint, U'你');
    EXPECT_NE(han.font, FontLibrary::Instance().Default().get());
    EXPECT_TRUE(han.font->HasGlyph(U'안'));
}

TEST(TextTest, ArabicIsShapedIntoPresentationFormsAndDrawnRightToLeft) {
    // "سلام": seen, lam, alef, meem. Joined: seen initial, lam medial... lam+alef
    // becomes the lam-alef ligature, meem isolated (alef does not join left).
    std::u32string logical = Utf8::Decode("سلام");
    std::u32string visual = BidiParagraph::ToVisual(logical);
    ASSERT_FALSE(visual.empty());
    for (char32_t c : visual) EXPECT_TRUE(c >= 0xFE70 && c <= 0xFEFF) << std::hex << uint32_t(c);
    // Visual order is reversed: the first letter (seen, initial form U+FEB3) is drawn last.
    EXPECT_EQ(visual.back(), char32_t(0xFEB3));
    EXPECT_EQ(visual.front(), char32_t(0xFEE1));  // meem, isolated
    EXPECT_EQ(visual.size(), 3u);                 // lam-alef ligature takes one glyph

    // Numbers inside Arabic keep their own left-to-right order.
    TextLayout layout;
    layout.Build("العدد 123", {}, {0, 0});
    std::u32string line = layout.LineText(0);
    EXPECT_EQ(line.substr(0, 3), U"123");
    // Latin text is untouched, and text already shaped and ordered by its
    // writer (presentation forms only) is not reversed a second time.
    EXPECT_EQ(BidiParagraph::ToVisual(U"abc"), U"abc");
    EXPECT_EQ(BidiParagraph::ToVisual(visual), visual);
}

TEST(TextTest, MeasuredWidthGrowsWithTheTextAndWrapsAtTheBoxWidth) {
    TextSettings settings;
    settings.fontSize = 24;
    float previous = 0;
    for (const char* t : {"a", "ab", "abc abc", "abc abc abc abc"}) {
        float w = TextLayout::Measure(t, settings).x;
        EXPECT_GT(w, previous) << t;
        previous = w;
    }
    float oneLine = TextLayout::Measure("x", settings).y;

    settings.wrap = true;
    TextLayout layout;
    layout.Build("one two three four five six seven eight nine ten", settings, {150, 0});
    ASSERT_GT(layout.lines().size(), 2u);
    for (const TextLine& l : layout.lines()) EXPECT_LE(l.width, 150.0f);
    EXPECT_LE(layout.preferredWidth(), 150.0f);
    EXPECT_GT(layout.preferredHeight(), oneLine * 2);
    // No words are lost or split at spaces.
    std::u32string joined;
    for (int i = 0; i < int(layout.lines().size()); ++i) joined += layout.LineText(i) + U" ";
    EXPECT_EQ(Utf8::Encode(joined), "one two three four five six seven eight nine ten ");

    // A word wider than the box is cut, Chinese breaks between characters, and
    // closing punctuation never starts a line.
    layout.Build("Supercalifragilistic", settings, {60, 0});
    EXPECT_GT(layout.lines().size(), 1u);
    layout.Build("我能吞下玻璃而不伤身体，欢迎来到牧场。", settings, {100, 0});
    ASSERT_GT(layout.lines().size(), 2u);
    for (int i = 1; i < int(layout.lines().size()); ++i) {
        char32_t first = layout.LineText(i).front();
        EXPECT_NE(first, U'，');
        EXPECT_NE(first, U'。');
    }
    // A no-break space holds a number to its word: the line breaks before both.
    const float upToTheNumber = TextLayout::Measure("Fusionner des animaux 15", settings).x + 2;
    layout.Build("Fusionner des animaux 15 fois", settings, {upToTheNumber, 0});
    ASSERT_EQ(layout.lines().size(), 2u);
    EXPECT_EQ(Utf8::Encode(layout.LineText(1)), "fois");
    layout.Build("Fusionner des animaux 15\u00a0fois", settings, {upToTheNumber, 0});
    ASSERT_EQ(layout.lines().size(), 2u);
    EXPECT_EQ(Utf8::Encode(layout.LineText(1)), "15\u00a0fois");

    // Line feeds always break; an empty text measures nothing.
    layout.Build("a\nb", {}, {0, 0});
    EXPECT_EQ(layout.lines().size(), 2u);
    EXPECT_EQ(TextLayout::Measure("", settings), Vector2(0, 0));
}

TEST(TextTest, AlignmentPlacesLinesAndTheBlockInTheBox) {
    TextSettings settings;
    settings.fontSize = 20;
    const float ascent = FontLibrary::Instance().Default()->Metrics(20).ascent;
    struct Case {
        TextAlignH h;
        TextAlignV v;
        float x, top;  // expected, from the line width w and the block height bh
    };
    TextLayout layout;
    layout.Build("Coins\nmore coins", settings, {300, 100});
    const float w = layout.lines()[0].width, bh = layout.preferredHeight();
    const Case cases[] = {
        {TextAlignH::Left, TextAlignV::Top, 0, 0},
        {TextAlignH::Center, TextAlignV::Middle, std::round((300 - w) / 2), std::round((100 - bh) / 2)},
        {TextAlignH::Right, TextAlignV::Bottom, 300 - w, 100 - bh},
    };
    for (const Case& c : cases) {
        settings.alignH = c.h;
        settings.alignV = c.v;
        layout.Build("Coins\nmore coins", settings, {300, 100});
        ASSERT_EQ(layout.lines().size(), 2u);
        EXPECT_FLOAT_EQ(layout.lines()[0].x, c.x);
        EXPECT_FLOAT_EQ(layout.lines()[0].baseline - ascent, c.top);
        EXPECT_GT(layout.lines()[1].baseline, layout.lines()[0].baseline);
    }
}

TEST(TextTest, BrokenUtf8ShowsReplacementCharactersInsteadOfFailing) {
    struct Case {
        std::string bytes;
        std::u32string decoded;
    };
    const Case cases[] = {
        {"ok", U"ok"},
        {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},
        {"a\xFF" "b", U"a\uFFFDb"},
        {"cut \xE4\xB8", U"cut \uFFFD\uFFFD"},       // a character cut short at the end
        {"\xC0\xAF", U"\uFFFD"},                    // overlong form
        {"\xED\xA0\x80", U"\uFFFD"},               // a surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8::Decode(c.bytes), c.decoded) << c.bytes;
    EXPECT_EQ(Utf8::Encode(U"\u00E9\u4E2D\U0001F600"), "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    TextLayout layout;
    layout.Build("bad \xFF\xFE bytes", {}, {0, 0});
    EXPECT_GT(layout.preferredWidth(), 0);
}

}  // namespace
}  // namespace meadow
