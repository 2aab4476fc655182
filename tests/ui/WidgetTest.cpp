// Rect transform layout, pointer routing between the UI and the world,
// buttons, canvas groups and the scroll list.
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace meadow {
namespace {

// Counts presses that reach the world (not taken by the UI).
class WorldTap : public Component {
public:
    void Update() override {
        if (Input::GetMouseButtonDown() && !Input::IsPointerOverUI()) ++taps;
    }
    int taps = 0;
};

TEST(RectTransformPlace, AnchorsPivotAndSizeGiveTheRect) {
    const Rect parent{-100, -50, 200, 100};  // centred pivot, 200 x 100
    struct Case {
        const char* what;
        Vector2 aMin, aMax, pivot, sizeDelta, anchored;
        Rect rect;
    };
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 20}, {0, 0}, {-20, -10, 40, 20}},
        {"moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 20}, {10, -5}, {-10, -15, 40, 20}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {30, 30}, {5, -5}, {-95, 15, 30, 30}},
        {"bottom-right, pivot centre", {1, 0}, {1, 0}, {0.5f, 0.5f}, {20, 20}, {0, 0}, {90, -60, 20, 20}},
        {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-100, -50, 200, 100}},
        {"stretch with inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {0, 0}, {-90, -45, 180, 90}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 30}, {0, 0}, {-100, 20, 200, 30}},
        {"left half", {0, 0}, {0.5f, 1}, {0, 0.5f}, {0, 0}, {0, 0}, {-100, -50, 100, 100}},
    };
    for (const Case& c : cases) {
        auto p = RectTransform::Place(parent, c.aMin, c.aMax, c.pivot, c.sizeDelta, c.anchored);
        EXPECT_EQ(p.rect, c.rect) << c.what << ": got " << p.rect.x << "," << p.rect.y << " " << p.rect.width << "x"
                                  << p.rect.height;
    }
}

TEST_F(UITest, RectTransformKeepsItsAnchoredPositionWhenTheParentResizes) {
    RectTransform* panel = UIFactory::CreateElement("Panel", root, {400, 300});
    RectTransform* corner = UIFactory::CreateElement("Corner", panel->gameObject(), {50, 50});
    corner->SetAnchors({1, 1}, {1, 1});
    corner->SetPivot({1, 1});
    corner->SetAnchoredPosition({-10, -10});
    EXPECT_EQ(corner->transform()->localPosition(), Vector3(190, 140, 0));

    panel->SetSizeDelta({600, 300});
    corner->Sync();
    EXPECT_EQ(corner->anchoredPosition(), Vector2(-10, -10));
    EXPECT_EQ(corner->transform()->localPosition(), Vector3(290, 140, 0));

    // A tween moves the Transform: the anchored position follows it.
    corner->transform()->SetLocalPosition({250, 100, 0});
    EXPECT_EQ(corner->anchoredPosition(), Vector2(-50, -50));

    // Canvas pixels after layout: the corner's top-right sits 50 px inside the panel's.
    Step();
    Rect b = corner->canvasBounds();
    EXPECT_NEAR(b.x + b.width, 360 + 300 - 50, 0.01f);
    EXPECT_NEAR(b.y, 640 - 150 + 50, 0.01f);

    // Moved to another parent, keeping its world place: it does not jump.
    RectTransform* other = UIFactory::CreateElement("Other", root, {100, 100}, {-200, 0});
    corner->transform()->SetParent(other->transform());
    Step();
    Rect after = corner->canvasBounds();
    EXPECT_NEAR(after.x, b.x, 0.01f);
    EXPECT_NEAR(after.y, b.y, 0.01f);
}

TEST_F(UITest, CanvasScalesToTheWindowKeepingItsAspect) {
    Screen::SetSize(360, 640);
    Step();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    EXPECT_EQ(canvas->size(), Vector2(720, 1280));
    Screen::SetSize(720, 1600);  // a taller phone: the canvas grows in height
    Step();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
    EXPECT_EQ(canvas->size(), Vector2(720, 1600));
    Screen::SetSize(1280, 720);  // landscape: all of the reference height stays visible
    Step();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 720.0f / 1280.0f);
    EXPECT_NEAR(canvas->size().y, 1280, 0.01f);
}

TEST_F(UITest, TapOnAButtonClicksItAndDoesNotReachTheWorld) {
    auto* world = GameObject::Create("World")->AddComponent<WorldTap>();
    Button* button = UIFactory::CreateButton("Buy", root, {200, 80}, "Buy", Color::White(), {0, -300});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Step();

    Tap({360, 640 + 300});  // window y grows downwards: anchored y -300 is 300 px below the centre
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(world->taps, 0);

    Tap({360, 200});  // empty canvas: the world gets it
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(world->taps, 1);

    // Pressed look while held, gone after release elsewhere (no click then).
    Input::InjectPointerDown({360, 940});
    Step();
    EXPECT_TRUE(button->pressed());
    EXPECT_FLOAT_EQ(button->gameObject()->GetComponent<RectTransform>()->visualScale, 0.95f);
    Input::InjectPointerMove({360, 100});
    Step();
    Input::InjectPointerUp({360, 100});
    Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->pressed());
}


TEST_F(UITest, DisabledButtonsAndBlockingGroupsDoNotClick) {
    auto* world = GameObject::Create("World")->AddComponent<WorldTap>();
    Button* button = UIFactory::CreateButton("Play", root, {200, 80});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Step();
    const Vector2 centre{360, 640};

    button->interactable = false;
    Tap(centre);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(world->taps, 0) << "a disabled button still keeps the tap from the world";
    button->Click();
    EXPECT_EQ(clicks, 0);

    // A group that is not interactable disables the buttons below it.
    button->interactable = true;
    auto* group = button->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap(centre);
    EXPECT_EQ(clicks, 0);

    // A group that does not block raycasts lets the tap through to the world.
    group->interactable = true;
    group->blocksRaycasts = false;
    Tap(centre);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(world->taps, 1);

    group->blocksRaycasts = true;
    Tap(centre);
    EXPECT_EQ(clicks, 1);

    // An inactive button is not there at all.
    button->gameObject()->SetActive(false);
    Tap(centre);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(world->taps, 2);
}

TEST_F(UITest, TopmostElementTakesThePress) {
    Button* below = UIFactory::CreateButton("Below", root, {300, 300});
    Image* cover = UIFactory::CreateImage("Cover", root, {100, 100}, Color(0, 0, 0, 0));  // invisible, still blocks
    int clicks = 0;
    below->onClick.AddListener([&] { ++clicks; });
    Step();
    UISystem* ui = UISystem::Get();
    EXPECT_EQ(ui->Raycast({360, 640}), cover);
    Tap({360, 640});
    EXPECT_EQ(clicks, 0);
    Tap({360 + 120, 640});  // beside the cover, still on the button
    EXPECT_EQ(clicks, 1);
    // What a player could tap: the covered centre is not offered.
    for (const auto& c : ui->Clickables()) EXPECT_NE(c.button, below);
    cover->raycastTarget = false;
    Step();
    ASSERT_EQ(ui->Clickables().size(), 1u);
    EXPECT_EQ(ui->Clickables()[0].windowPoint, Vector2(360, 640));
    Tap({360, 640});
    EXPECT_EQ(clicks, 2);
    // Text labels do not take taps: the tap on the button's label clicks the button.
    Button* labelled = UIFactory::CreateButton("Labelled", root, {200, 80}, "OK", Color::White(), {0, 400});
    int okClicks = 0;
    labelled->onClick.AddListener([&] { ++okClicks; });
    Step();
    Tap({360, 240});
    EXPECT_EQ(okClicks, 1);
}

TEST_F(UITest, CanvasGroupAlphaMultipliesDownTheTree) {
    RectTransform* panel = UIFactory::CreateElement("Panel", root, {400, 400});
    auto* outer = panel->gameObject()->AddComponent<CanvasGroup>();
    outer->alpha = 0.5f;
    RectTransform* inner = UIFactory::CreateElement("Inner", panel->gameObject(), {200, 200});
    inner->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* image = UIFactory::CreateImage("Dot", inner->gameObject(), {10, 10}, Color(1, 1, 1, 0.8f));
    Step();
    const auto& verts = canvas->drawList().vertices();
    ASSERT_FALSE(verts.empty());
    uint32_t alpha = verts.back().rgba >> 24;
    EXPECT_EQ(alpha, uint32_t(0.8f * 0.25f * 255 + 0.5f));
    outer->alpha = 0;
    Step();
    EXPECT_TRUE(canvas->drawList().empty()) << "fully transparent elements draw nothing";
    (void)image;
}

TEST_F(UITest, ScrollListScrollsByDragClipsAndCancelsTheButtonPress) {
    ScrollList* list = UIFactory::CreateScrollList("List", root, {400, 300}, 1000);
    list->inertia = false;
    Button* row = UIFactory::CreateButton("Row", list->content->gameObject(), {380, 80});
    RectTransform* rt = row->gameObject()->GetComponent<RectTransform>();
    rt->SetAnchors({0.5f, 1}, {0.5f, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetAnchoredPosition({0, -10});  // window y 500..580; the viewport is 490..790
    int clicks = 0;
    row->onClick.AddListener([&] { ++clicks; });
    Step();
    Tap({360, 540});
    ASSERT_EQ(clicks, 1);

    // A drag that starts on the row scrolls the list and does not click the row.
    Drag({360, 540}, {360, 340}, 10);
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(list->scrollOffset(), 200, 0.5f);
    EXPECT_FALSE(row->pressed());

    // The row is now above the viewport: clipped from drawing and from the pointer.
    bool clipped = false;
    for (const auto& cmd : canvas->drawList().commands())
        if (cmd.hasScissor) {
            clipped = true;
            EXPECT_EQ(cmd.scissor, (Rect{160, 490, 400, 300}));
        }
    EXPECT_TRUE(clipped);
    Tap({360, 340});
    EXPECT_EQ(clicks, 1);

    // It never scrolls past its ends.
    Drag({360, 780}, {360, 500}, 4);
    Drag({360, 780}, {360, 500}, 4);
    Drag({360, 780}, {360, 500}, 4);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 700);
    Drag({360, 500}, {360, 790}, 4);
    Drag({360, 500}, {360, 790}, 4);
    Drag({360, 500}, {360, 790}, 4);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 0);
}

TEST_F(UITest, FillBarAndFilledImagesShowTheirFraction) {
    Slider* bar = UIFactory::CreateFillBar("Progress", root, {400, 40}, Color::Black(), Color::White());
    bar->SetValue(0.25f);
    Step();
    Rect fill = bar->fillRect->canvasBounds();
    EXPECT_NEAR(fill.width, 100, 0.01f);
    EXPECT_NEAR(fill.x, 160, 0.01f);
    bar->SetValue(2);  // clamped
    EXPECT_FLOAT_EQ(bar->value(), 1);

    // A horizontal fill covers the left part only; a radial one draws a fan.
    Image* image = UIFactory::CreateImage("Bar", root, {200, 20}, Color::White(), {0, 400});
    image->type = ImageType::Filled;
    image->fillAmount = 0.3f;
    Step();
    const auto& v = canvas->drawList().vertices();
    float maxX = 0;
    for (size_t i = v.size() - 4; i < v.size(); ++i) maxX = std::max(maxX, v[i].x);
    EXPECT_NEAR(maxX, 260 + 60, 0.01f);
    image->SetRadialFill(0.5f);
    Step();
    float minX = 1e9f;
    size_t before = canvas->drawList().vertices().size();
    EXPECT_GT(before, 4u);
    for (const auto& vert : canvas->drawList().vertices())
        if (vert.y < 400) minX = std::min(minX, vert.x);  // the ring's vertices (it is at the top)
    EXPECT_GE(minX, 360 - 0.01f) << "half a clockwise turn from the top covers only the right half";
}

TEST_F(UITest, ElementWorldPositionsLineUpWithTheCameraView) {
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->SetTag("MainCamera");
    camObject->transform()->SetPosition({0, 12, -20});
    camObject->transform()->SetEulerAngles({30, 0, 0});
    Camera* cam = camObject->AddComponent<Camera>();
    Screen::SetSize(360, 640);
    RectTransform* badge = UIFactory::CreateElement("Badge", root, {40, 40}, {200, 300});
    Step();
    // Canvas pixel (560, 340) is window pixel (280, 170) at half scale.
    Vector3 world = badge->transform()->position();
    Vector3 screen = cam->WorldToScreenPoint(world);
    EXPECT_NEAR(screen.x, 280, 0.05f);
    EXPECT_NEAR(screen.y, 170, 0.05f);
    EXPECT_NEAR(screen.z, canvas->planeDistance, 0.001f);
    // Moving the element in world space (a flight's end) moves it on the canvas.
    badge->transform()->SetPosition(canvas->CanvasToWorld({100, 100}));
    Step();
    Rect b = badge->canvasBounds();
    EXPECT_NEAR(b.x + b.width / 2, 100, 0.05f);
    EXPECT_NEAR(b.y + b.height / 2, 100, 0.05f);
    EXPECT_TRUE(badge->ContainsScreenPoint({50, 50}));
    // And back: where a scene object shows on the canvas.
    Vector3 back = canvas->WorldToCanvas(badge->transform()->position());
    EXPECT_NEAR(back.x, 100, 0.05f);
    EXPECT_NEAR(back.y, 100, 0.05f);
}

// Pointer routing when the UI changes around a press: groups switched off,
// canvases closed mid-press, buttons that remove themselves when clicked, and
// a finger put on a gliding list.
TEST_F(UITest, ADisabledCanvasGroupNoLongerLetsPressesThroughNorDisablesButtons) {
    auto* world = GameObject::Create("World")->AddComponent<WorldTap>();
    Button* button = UIFactory::CreateButton("Play", root, {200, 80});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    auto* group = button->gameObject()->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    group->interactable = false;
    Step();
    Tap({360, 640});
    EXPECT_EQ(world->taps, 1);
    EXPECT_EQ(clicks, 0);

    group->SetEnabled(false);
    Tap({360, 640});
    EXPECT_EQ(world->taps, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button->IsInteractable());
}

TEST_F(UITest, ClosingTheCanvasMidDragEndsTheDragAndReleasesThePointer) {
    auto* world = GameObject::Create("World")->AddComponent<WorldTap>();
    ScrollList* list = UIFactory::CreateScrollList("List", root, {400, 300}, 1000);
    Step();
    Input::InjectPointerDown({360, 640});
    Step();
    Input::InjectPointerMove({360, 560});
    Step();
    ASSERT_GT(list->scrollOffset(), 0);
    root->SetActive(false);
    Step();
    Input::InjectPointerMove({360, 500});
    Step();
    Input::InjectPointerUp({360, 500});
    Step();
    EXPECT_EQ(world->taps, 0) << "the press stayed the UI's";
    EXPECT_FALSE(UISystem::Get()->PointerConsumed());

    // Open again: the list glides on from the drag it lost, as after a release.
    float offset = list->scrollOffset();
    root->SetActive(true);
    Step(3);
    EXPECT_GT(list->scrollOffset(), offset);
    Tap({360, 200});
    EXPECT_EQ(world->taps, 1);
}

TEST_F(UITest, AButtonMayRemoveItselfOrItsCanvasInItsOwnClick) {
    enum { DestroyButton, HideCanvas, DestroyCanvas, HideButton, Count };
    for (int k = 0; k < Count; ++k) {
        SCOPED_TRACE(k);
        Button* button = UIFactory::CreateButton("B", root, {200, 80});
        int clicks = 0;
        button->onClick.AddListener([&, k] {
            ++clicks;
            if (k == DestroyButton) GameObject::Destroy(button->gameObject());
            if (k == HideCanvas) root->SetActive(false);
            if (k == DestroyCanvas) GameObject::Destroy(root);
            if (k == HideButton) button->gameObject()->SetActive(false);
        });
        Step();
        Tap({360, 640});
        Tap({360, 640});
        EXPECT_EQ(clicks, 1);
        if (k == HideCanvas) root->SetActive(true);
        if (k == DestroyCanvas) {
            canvas = UIFactory::CreateCanvas();
            root = canvas->gameObject();
        }
        if (k == HideButton) GameObject::Destroy(button->gameObject());
        Step();
    }
}

TEST_F(UITest, AFingerPutOnAGlidingListStopsIt) {
    ScrollList* list = UIFactory::CreateScrollList("List", root, {400, 300}, 3000);
    Button* row = UIFactory::CreateButton("Row", list->content->gameObject(), {380, 3000});
    int clicks = 0;
    row->onClick.AddListener([&] { ++clicks; });
    Step();
    Drag({360, 780}, {360, 500}, 4);
    ASSERT_GT(list->velocity(), 0);
    Input::InjectPointerDown({360, 640});
    Step();
    float held = list->scrollOffset();
    Step(10);
    EXPECT_FLOAT_EQ(list->scrollOffset(), held);
    Input::InjectPointerUp({360, 640});
    Step();
    EXPECT_EQ(clicks, 1) << "a tap that stops the list still clicks the row under it";
}

TEST_F(UITest, ImagesMarkWhatTheyPaintOpaque) {
    // Canvas 720x1280 with its origin at the centre; each image is a case.
    Image* solid = UIFactory::CreateImage("Solid", root, {200, 100}, Color(0.2f, 0.4f, 0.6f), {-200, 400});
    UIFactory::CreateImage("Faint", root, {200, 100}, Color(1, 1, 1, 0.99f), {200, 400});
    Image* turned = UIFactory::CreateImage("Turned", root, {200, 100}, Color::White(), {-200, 200});
    turned->transform()->SetLocalEulerAngles({0, 0, 10});
    Image* rounded = UIFactory::CreateImage("Rounded", root, {200, 100}, Color::White(), {200, 200});
    rounded->SetRoundedRect(20);
    Image* icon = UIFactory::CreateImage("Icon", root, {100, 100}, Color::White(), {-200, 0});
    icon->SetIcon(Icon::Star);
    RectTransform* clip = UIFactory::CreateElement("Clip", root, {100, 100}, {200, 0});
    clip->clipChildren = true;
    UIFactory::CreateImage("Clipped", clip->gameObject(), {300, 300}, Color::White());
    Step();
    const std::vector<Rect>& got = canvas->drawList().opaqueRects();
    ASSERT_EQ(got.size(), 3u) << "a plain colour, a rounded rectangle's centre and a clipped plain colour";
    auto near = [](const Rect& a, const Rect& b) {
        return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f && std::fabs(a.width - b.width) < 0.01f &&
               std::fabs(a.height - b.height) < 0.01f;
    };
    EXPECT_TRUE(near(got[0], solid->rectTransform()->canvasBounds()));
    Rect r = rounded->rectTransform()->canvasBounds();
    const float border = rounded->sprite->border.x / rounded->sprite->pixelsPerUnit;  // the radius and a little
    EXPECT_GE(border, 20);
    EXPECT_TRUE(near(got[1], Rect{r.x + border, r.y + border, r.width - 2 * border, r.height - 2 * border}));
    EXPECT_TRUE(near(got[2], clip->canvasBounds()));

    solid->color.a = 0.5f;
    rounded->color = Color(1, 1, 1, 0.5f);
    clip->gameObject()->SetActive(false);
    Step();
    EXPECT_TRUE(canvas->drawList().opaqueRects().empty());
}

}  // namespace
}  // namespace meadow
