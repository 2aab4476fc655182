/*
 * Builds the card that the jump scene's dialogs share, runs its countdown, and takes the player
 * back to the meadow. Build lays the card out from the option flags and returns a handle of
 * references; parts that were not asked for stay empty, so the other methods test each reference
 * before using it. The card starts hidden with empty texts, and Show switches it on. The handle
 * keeps no time itself: the seconds left belong to the caller, who passes them to TickCountdown
 * frame by frame.
 */
#include "jump/JumpDialogView.h"

#include "core/GameConfig.h"
#include "core/LoadingManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ShapeTextures.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"

#include <cmath>

namespace meadow {
namespace {

Text* Label(GameObject* parent, const char* name, int size, Vector2 box, Vector2 at, Color color) {
    Text* t = UIFactory::CreateText(name, parent, "", size, box, at);
    t->alignH = TextAlignH::Center;
    t->alignV = TextAlignV::Middle;
    t->color = color;
    return t;
}

}  // namespace

// Positions are measured from the card's centre with y upwards: the title and lines hang from the
// top edge at h * 0.5, the buttons stand on the bottom edge at -h * 0.5. A change of cardHeight
// therefore widens or narrows the gap between the two groups.
JumpDialogView JumpDialogView::Build(GameObject* canvas, const Options& o) {
    JumpDialogView v;
    RectTransform* root = UIFactory::CreateElement(o.name, canvas, {720, 1280});
    root->Stretch();
    root->gameObject()->AddComponent<CanvasGroup>();
    Image* dim = UIFactory::CreateImage("Dim", root->gameObject(), {720, 1280}, Color(0.05f, 0.07f, 0.16f, 0.55f));
    dim->rectTransform()->Stretch();
    // The dimmed layer fills the screen and takes the touches, so they do not reach what lies
    // beneath an open dialog.
    dim->raycastTarget = true;
    GameObject* rootGo = root->gameObject();
    float h = o.cardHeight;
    Image* shadow = UIFactory::CreateImage("Shadow", rootGo, {600, h}, Color(0, 0, 0, 0.25f), {0, -12});
    shadow->SetRoundedRect(44);
    Image* card = UIFactory::CreateImage("Card", rootGo, {600, h}, Color::Bytes(255, 252, 244));
    card->SetRoundedRect(44);
    GameObject* c = card->gameObject();
    Image* band = UIFactory::CreateImage("Band", c, {600, 120}, o.accent, {0, h * 0.5f - 60});
    band->SetRoundedRect(44);
    // This square strip covers the band's rounded lower corners, so only its top follows the
    // card's outline. With h = 640 the band spans y 200 to 320 and the strip 200 to 250, more than
    // the 44 of the corner radius.
    UIFactory::CreateImage("BandLow", c, {600, 50}, o.accent, {0, h * 0.5f - 95});

    Text* title = Label(c, "Title", 46, {560, 100}, {0, h * 0.5f - 62}, Color::White());
    title->effect = {TextEffect::Kind::Shadow, Color(0, 0, 0, 0.3f), 3};
    v.title = title;
    Color ink = Color::Bytes(62, 58, 80);
    // y is the running height for the lines. With h = 700 it starts at 180; a ring sits at 110 and
    // moves y to -10, which puts line1 at -20.
    float y = h * 0.5f - 170;
    if (o.ring) {
        Image* back = UIFactory::CreateImage("RingBack", c, {190, 190}, Color::Bytes(232, 228, 240), {0, y - 70});
        back->SetCircle();
        Image* ring = UIFactory::CreateImage("Ring", c, {190, 190}, o.accent, {0, y - 70});
        ring->sprite = ShapeTextures::Ring(0.16f);
        ring->SetRadialFill(1);
        v.ring = ring;
        v.countdown = Label(c, "Countdown", 84, {180, 120}, {0, y - 70}, ink);
        y -= 190;
    }
    v.line1 = Label(c, "Line1", 34, {540, 90}, {0, y - 10}, ink);
    v.line2 = Label(c, "Line2", 30, {540, 60}, {0, y - 80}, ink);
    v.line3 = Label(c, "Line3", 30, {540, 60}, {0, y - 130}, ink * Color(1, 1, 1, 0.8f));
    if (o.rewardLine) {
        Image* pill = UIFactory::CreateImage("RewardPill", c, {260, 76}, Color::Bytes(255, 240, 200), {0, y - 210});
        pill->SetRoundedRect(38);
        Image* icon = UIFactory::CreateImage("RewardIcon", pill->gameObject(), {56, 56}, Color::White(), {-70, 0});
        v.rewardIcon = icon;
        v.reward = Label(pill->gameObject(), "Reward", 40, {170, 70}, {36, 0}, Color::Bytes(150, 96, 20));
    }
    float by = -h * 0.5f + 80;
    // A secondary button is built only together with a primary one; asking for it alone gives a
    // card without buttons.
    if (o.primary && o.secondary) {
        Button* second = UIFactory::CreateButton("Secondary", c, {250, 104}, "", Color::Bytes(160, 164, 186), {-140, by});
        Button* first = UIFactory::CreateButton("Primary", c, {250, 104}, "", o.accent, {140, by});
        v.secondary = second;
        v.primary = first;
        v.secondaryLabel = Label(second->gameObject(), "Label", 36, {240, 90}, {}, Color::White());
        v.primaryLabel = Label(first->gameObject(), "Label", 34, {240, 60}, {0, 14}, Color::White());
        // Despite its name, this small text belongs to the primary button, under that button's
        // label.
        v.secondarySub = Label(first->gameObject(), "Sub", 22, {240, 36}, {0, -26}, Color(1, 1, 1, 0.9f));
    } else if (o.primary) {
        Button* first = UIFactory::CreateButton("Primary", c, {360, 110}, "", o.accent, {0, by});
        v.primary = first;
        v.primaryLabel = Label(first->gameObject(), "Label", 38, {340, 100}, {}, Color::White());
    }
    if (Text* t = v.primaryLabel.Get()) t->effect = {TextEffect::Kind::Shadow, Color(0, 0, 0, 0.3f), 2};
    v.panel = rootGo;
    rootGo->SetActive(false);
    return v;
}

void JumpDialogView::Show(bool show) const {
    if (GameObject* p = panel.Get()) p->SetActive(show);
}

void JumpDialogView::ShowCountdown(float left, float total) const {
    // The order of the tests keeps the division valid: it is reached only when 0 < left < total,
    // so total cannot be zero there. 2 of 5 seconds fills 0.4 of the ring.
    if (Image* r = ring.Get()) r->SetRadialFill(left <= 0 ? 0.0f : left >= total ? 1.0f : left / total);
    if (Text* t = countdown.Get()) t->SetText(std::to_string(int(std::ceil(left > 0 ? left : 0.0f))));
}

// left is the caller's own variable and may end slightly below zero, which ShowCountdown draws as
// 0. The result stays true on later calls until left is set again, so a caller that must act once
// has to stop ticking.
bool JumpDialogView::TickCountdown(float& left, float total) const {
    if (left > 0) left -= Time::deltaTime();
    ShowCountdown(left, total);
    return left <= 0;
}

bool JumpDialogView::IsShown() const {
    GameObject* p = panel.Get();
    return p && p->activeSelf();
}

void JumpExit::LeaveToMerge(Component* self, std::function<void()> beforeLoad) {
    // Runs when the fade is done, or at once if there is no fade object. self is kept as a plain
    // pointer, so the component must still exist by then.
    auto go = [self, beforeLoad] {
        if (beforeLoad) beforeLoad();
        LoadingManagerExtension::ExecuteLoading(self, SceneEnums::SceneID::SceneDev);
    };
    if (FadeInOut* fade = FadeInOut::Instance()) fade->FadeOut(go);
    else go();
}

}  // namespace meadow
