// Best-fit labels: a text that fits keeps its size, a long one shrinks on one
// line down to the minimum, then wraps at spaces where the box is tall enough,
// and one that fits in no way is drawn at the minimum.
#include <string>

#include "UITestSupport.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace meadow {
namespace {

using TextFitTest = UITest;

TEST_F(TextFitTest, ALabelShrinksThenWrapsToStayInItsBox) {
    struct Case {
        const char* text;
        Vector2 box;
        int size, min;
        bool shrinks;
        int lines;
        bool fits;
    };
    const Case cases[] = {
        {"Shop", {150, 30}, 20, 12, false, 1, true},
        {"Einstellungen", {100, 30}, 20, 12, true, 1, true},
        {"Belohnung verdoppeln", {150, 64}, 30, 20, true, 2, true},
        {"Бесконечный режим", {150, 64}, 30, 20, true, 2, true},
        {"ラッキールーレット", {110, 30}, 20, 12, true, 1, true},
        {"Unbreakablewordwithoutspaces", {40, 20}, 20, 12, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Text* t = UIFactory::CreateText("Label", root, c.text, c.size, c.box);
        t->wrap = false;
        t->bestFit = true;
        t->minFontSize = c.min;
        Step();
        EXPECT_EQ(t->Fits(), c.fits);
        EXPECT_EQ(t->shownFontSize() < c.size, c.shrinks);
        EXPECT_GE(t->shownFontSize(), c.min);
        if (c.lines) {
            EXPECT_EQ(int(t->layout().lines().size()), c.lines);
        }
        if (c.fits) {
            EXPECT_LE(t->layout().preferredWidth(), c.box.x + 0.5f);
            EXPECT_LE(t->layout().preferredHeight(), c.box.y + 0.5f);
        }
    }
}

TEST_F(TextFitTest, ANewTextIsFittedAgainAndWithoutBestFitNothingChanges) {
    // Labels from the factory are best-fit; a plain one overflows.
    Text* t = UIFactory::CreateText("Label", root, "Video ansehen", 30, {120, 40});
    EXPECT_TRUE(t->bestFit);
    t->bestFit = false;
    t->wrap = false;
    EXPECT_EQ(t->shownFontSize(), 30);
    EXPECT_FALSE(t->Fits());
    t->bestFit = true;
    t->minFontSize = 12;
    int shrunk = t->shownFontSize();
    EXPECT_LT(shrunk, 30);
    EXPECT_TRUE(t->Fits());
    t->SetText("OK");
    EXPECT_EQ(t->shownFontSize(), 30);
}

}  // namespace
}  // namespace meadow
