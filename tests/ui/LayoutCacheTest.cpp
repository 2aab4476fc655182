// The UI layout is walked again only when something it reads changed: after
// every kind of change the kept layout answers the pointer as a fresh walk does.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "UITestSupport.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace meadow {
namespace {

// Samples what the pointer hits on a grid of points and uses those samples to compare a layout
// kept by UISystem with one walked from scratch. The first test puts a small tree through a chain
// of changes; after each it samples once following Layout, which may keep its result, and once
// following RelayoutAll, and wants both samples equal. The second test reads the walk counter to
// show that idle frames and non-UI objects cost no walk.
class LayoutCacheTest : public UITest {
protected:
    // What the pointer would hit on a grid over the window.
    std::vector<Graphic*> Hits() {
        std::vector<Graphic*> out;
        for (float y = 10; y < float(Screen::height()); y += 20)
            for (float x = 10; x < float(Screen::width()); x += 20) out.push_back(ui()->Raycast({x, y}));
        return out;
    }
    UISystem* ui() { return UISystem::Get(); }
};

TEST_F(LayoutCacheTest, KeptLayoutAnswersAsAFreshWalkAfterEveryKindOfChange) {
    RectTransform* p = UIFactory::CreateElement("P", root, {400, 400});
    auto* group = p->gameObject()->AddComponent<CanvasGroup>();
    Image* a = UIFactory::CreateImage("A", p->gameObject(), {100, 100}, Color::White());
    Image* b = UIFactory::CreateImage("B", p->gameObject(), {100, 100}, Color::White());
    b->rectTransform()->SetAnchoredPosition({150, 0});
    RectTransform* q = UIFactory::CreateElement("Q", root, {200, 200});
    q->SetAnchoredPosition({0, 400});
    Image* c = UIFactory::CreateImage("C", q->gameObject(), {0, 0}, Color::White());
    // Q has no graphic of its own, so a change of Q's size reaches the pointer only through C,
    // which is stretched over it.
    c->rectTransform()->Stretch();
    // The entries capture d by reference, so the one that destroys it sees the pointer set by the
    // entry that adds it.
    Image* d = nullptr;

    // The changes pile up, so their order matters. Disabling the group shows only because it was
    // letting the pointer through, and clipping shows because B, centred at 150 and scaled to 200
    // wide, reaches 250 while P ends at 200.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"moved", [&] { a->rectTransform()->SetAnchoredPosition({-100, 0}); }},
        {"scaled", [&] { b->transform()->SetLocalScale({2, 2, 1}); }},
        {"hidden", [&] { a->gameObject()->SetActive(false); }},
        {"shown", [&] { a->gameObject()->SetActive(true); }},
        {"graphic disabled", [&] { b->SetEnabled(false); }},
        {"graphic enabled", [&] { b->SetEnabled(true); }},
        {"group lets the pointer through", [&] { group->blocksRaycasts = false; }},
        {"group disabled", [&] { group->SetEnabled(false); }},
        {"visual scale", [&] { a->rectTransform()->visualScale = 0.5f; }},
        {"clipping", [&] { p->clipChildren = true; }},
        {"parent resized", [&] { q->SetSizeDelta({400, 100}); }},
        {"anchors", [&] { c->rectTransform()->SetAnchors({0, 0}, {0.5f, 1}); }},
        {"reparented", [&] { a->transform()->SetParent(q->transform(), false); }},
        {"sibling order", [&] { c->transform()->SetAsLastSibling(); }},
        {"element added", [&] {
             d = UIFactory::CreateImage("D", root, {100, 100}, Color::White());
             d->rectTransform()->SetAnchoredPosition({-250, -400});
         }},
        {"element destroyed", [&] {
             GameObject::Destroy(d->gameObject());
             Step();
         }},
        {"graphic removed", [&] {
             GameObject::Destroy(b);
             Step();
         }},
        {"window resized", [&] { Screen::SetSize(1080, 1920); }},
    };
    for (const auto& ch : changes) {
        SCOPED_TRACE(ch.what);
        ui()->RelayoutAll();
        std::vector<Graphic*> before = Hits();
        ch.change();
        ui()->Layout();
        std::vector<Graphic*> kept = Hits();
        ui()->RelayoutAll();
        std::vector<Graphic*> fresh = Hits();
        // Without this check, a change that no grid point notices would let a stale layout pass
        // the comparison below.
        EXPECT_NE(fresh, before);  // the change shows
        EXPECT_EQ(kept, fresh);
    }
}

TEST_F(LayoutCacheTest, WalksOnlyWhenTheUiChanged) {
    Image* a = UIFactory::CreateImage("A", root, {100, 100}, Color::White());
    GameObject* world = GameObject::Create("World");  // not a UI element
    // Takes in the newly created elements first, so that their walk is not counted below.
    ui()->Layout();
    uint64_t walks = ui()->walks();
    ui()->Layout();
    world->transform()->SetPosition({1, 2, 3});
    world->SetActive(false);
    Step(3);
    EXPECT_EQ(ui()->walks(), walks);
    a->rectTransform()->SetAnchoredPosition({10, 0});
    ui()->Layout();
    // Asks for more walks, not exactly one, so how many a change costs is left open.
    EXPECT_GT(ui()->walks(), walks);
}

}  // namespace
}  // namespace meadow
