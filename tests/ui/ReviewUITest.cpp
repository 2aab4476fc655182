// Pointer routing when the UI changes around a press: groups switched off,
// canvases closed mid-press, buttons that remove themselves when clicked, and
// a finger put on a gliding list.
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/UISystem.h"

namespace meadow {
namespace {

// Checks who receives a press when the UI changes before, during or because of it. WorldPress
// stands for the game behind the UI and counts the presses that the UI does not claim, while click
// counters and scroll offsets show what the UI did with the others. Injected input takes effect in
// the frames run by Step, so each test steps between changing something and checking it.
class WorldPress : public Component {
public:
    void Update() override {
        if (Input::GetMouseButtonDown() && !Input::IsPointerOverUI()) ++presses;
    }
    int presses = 0;
};

using ReviewUITest = UITest;

TEST_F(ReviewUITest, ADisabledCanvasGroupNoLongerLetsPressesThroughNorDisablesButtons) {
    auto* world = GameObject::Create("World")->AddComponent<WorldPress>();
    Button* button = UIFactory::CreateButton("Play", root, {200, 80});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    auto* group = button->gameObject()->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    group->interactable = false;
    Step();
    Tap({360, 640});
    EXPECT_EQ(world->presses, 1);
    EXPECT_EQ(clicks, 0);

    // Both flags stay false; only the component is switched off. The world count staying at 1
    // shows that the second tap was kept by the UI.
    group->SetEnabled(false);
    Tap({360, 640});
    EXPECT_EQ(world->presses, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button->IsInteractable());
}

TEST_F(ReviewUITest, ClosingTheCanvasMidDragEndsTheDragAndReleasesThePointer) {
    auto* world = GameObject::Create("World")->AddComponent<WorldPress>();
    ScrollList* list = UIFactory::CreateScrollList("List", root, {400, 300}, 1000);
    Step();
    Input::InjectPointerDown({360, 640});
    Step();
    Input::InjectPointerMove({360, 560});
    Step();
    // The drag has to be under way here, or closing the canvas would interrupt nothing.
    ASSERT_GT(list->scrollOffset(), 0);
    // The finger is still down, so the move and release that follow arrive with no list on screen
    // to take them.
    root->SetActive(false);
    Step();
    Input::InjectPointerMove({360, 500});
    Step();
    Input::InjectPointerUp({360, 500});
    Step();
    EXPECT_EQ(world->presses, 0) << "the press stayed the UI's";
    EXPECT_FALSE(UISystem::Get()->PointerConsumed());

    // Open again: the list glides on from the drag it lost, as after a release.
    float offset = list->scrollOffset();
    root->SetActive(true);
    // Content of 1000 in a view of 300 can scroll by 700, so after a drag of 80 there is room left
    // to glide.
    Step(3);
    EXPECT_GT(list->scrollOffset(), offset);
    // The list covers y from 490 to 790, so this tap misses it and must reach the world again.
    Tap({360, 200});
    EXPECT_EQ(world->presses, 1);
}

TEST_F(ReviewUITest, AButtonMayRemoveItselfOrItsCanvasInItsOwnClick) {
    enum { DestroyButton, HideCanvas, DestroyCanvas, HideButton, Count };
    for (int k = 0; k < Count; ++k) {
        SCOPED_TRACE(k);
        Button* button = UIFactory::CreateButton("B", root, {200, 80});
        int clicks = 0;
        // k is copied, while the rest is captured by reference and has to live until the taps
        // below are done.
        button->onClick.AddListener([&, k] {
            ++clicks;
            if (k == DestroyButton) GameObject::Destroy(button->gameObject());
            if (k == HideCanvas) root->SetActive(false);
            if (k == DestroyCanvas) GameObject::Destroy(root);
            if (k == HideButton) button->gameObject()->SetActive(false);
        });
        Step();
        Tap({360, 640});
        // The second tap lands where the button was; the count must stay at 1.
        Tap({360, 640});
        EXPECT_EQ(clicks, 1);
        if (k == HideCanvas) root->SetActive(true);
        if (k == DestroyCanvas) {
            // The fixture's canvas and root still point to the destroyed objects, so both are
            // replaced before the next round uses them.
            canvas = UIFactory::CreateCanvas();
            root = canvas->gameObject();
        }
        if (k == HideButton) GameObject::Destroy(button->gameObject());
        Step();
    }
}

TEST_F(ReviewUITest, AFingerPutOnAGlidingListStopsIt) {
    ScrollList* list = UIFactory::CreateScrollList("List", root, {400, 300}, 3000);
    // The row fills the whole content, so the finger is over it at any scroll offset.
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
    // Ten frames of leftover glide would have moved the offset, so equality shows that the press
    // ended it.
    EXPECT_FLOAT_EQ(list->scrollOffset(), held);
    Input::InjectPointerUp({360, 640});
    Step();
    // Exactly one click also means that the earlier drag, which began on the same row, did not
    // count as one.
    EXPECT_EQ(clicks, 1) << "a tap that stops the list still clicks the row under it";
}

}  // namespace
}  // namespace meadow
