/*
 * Draws the countdown screen for the ad kit's house video and is driven entirely by the kit. Awake
 * registers the panel as the kit's view; the kit then calls ShowVideo, UpdateVideo and HideVideo,
 * while the close button reports back to the kit. The widgets are built on the first ShowVideo and
 * afterwards just switched on and off, and each is held by a Ref that is checked before use.
 */
#include "services/HouseVideoPanel.h"

#include <cmath>

#include "platform/device/Localization.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"

namespace meadow {
namespace {

Text* Label(const char* name, GameObject* parent, const std::string& text, int size, Vector2 box, Vector2 at) {
    Text* label = UIFactory::CreateText(name, parent, text, size, box, at);
    label->alignH = TextAlignH::Center;
    label->alignV = TextAlignV::Middle;
    label->wrap = false;
    // Labels let taps through, so the overlay behind them is what catches the touch.
    label->raycastTarget = false;
    label->effect = {TextEffect::Kind::Shadow, Color(0, 0, 0, 0.5f), 3};
    return label;
}

// A text of the player's language, or the English one when the table lacks it.
std::string Said(const char* key, const char* english) {
    const Localization& texts = Localization::Shared();
    return texts.Has(key) ? texts.Get(key) : std::string(english);
}

// Rounding up keeps the last second visible: 4.2 shows "5", 0.1 shows "1", and "0" appears when no
// time is left. Negative values are raised to 0 first.
std::string WholeSeconds(float seconds) { return std::to_string(int(std::ceil(std::max(0.0f, seconds)))); }

}  // namespace

void HouseVideoPanel::Awake() {
    if (AdKit* kit = AdKit::Get()) kit->houseVideo().view = this;
}

void HouseVideoPanel::OnDestroy() {
    // The slot is cleared just when it still points here, so a panel that registered later is not
    // unhooked by an older one going away.
    if (AdKit* kit = AdKit::Get(); kit && kit->houseVideo().view == this) kit->houseVideo().view = nullptr;
    // The canvas is a separate persistent object, so it would outlive this component if it were
    // not destroyed here.
    if (Canvas* c = _canvas.Get()) GameObject::Destroy(c->gameObject());
}

void HouseVideoPanel::Build() {
    Canvas* canvas = UIFactory::CreateCanvas("HouseVideoCanvas");
    canvas->sortOrder = kSortOrder;
    GameObject* root = canvas->gameObject();
    GameObject::DontDestroyOnLoad(root);

    Image* overlay = UIFactory::CreateImage("Overlay", root, {0, 0}, Color(0.02f, 0.03f, 0.05f, 0.92f));
    overlay->rectTransform()->Stretch();
    GameObject* panel = overlay->gameObject();

    _title = Label("Title", panel, "", 56, {640, 80}, {0, 420});
    _hint = Label("Hint", panel, "", 30, {640, 50}, {0, 350});
    _countdown = Label("Countdown", panel, "", 260, {400, 300}, {0, 40});
    _progress = UIFactory::CreateFillBar("Progress", panel, {520, 28}, Color(1, 1, 1, 0.18f),
                                         Color::Bytes(98, 193, 114), {0, -220});

    Button* close = UIFactory::CreateButton("Close", panel, {96, 96}, "X", Color(1, 1, 1, 0.22f));
    RectTransform* rt = close->gameObject()->GetComponent<RectTransform>();
    // Anchors and pivot both sit at the top right corner, so the offset of -32 on each axis leaves
    // a gap of 32 units to both edges.
    rt->SetAnchors({1, 1}, {1, 1});
    rt->SetPivot({1, 1});
    rt->SetAnchoredPosition({-32, -32});
    close->onClick.AddListener([] {
        // The click only tells the kit, and the panel does not hide itself here. The kit is looked
        // up at click time, so the listener holds no pointer that could go stale.
        if (AdKit* kit = AdKit::Get()) kit->CloseVideo();
    });
    _close = close;
    _canvas = canvas;
}

void HouseVideoPanel::ShowVideo(float seconds) {
    if (!_canvas) Build();
    _canvas->gameObject()->SetActive(true);
    // The language may have changed since the last video.
    if (Text* t = _title.Get()) t->SetText(Said("Text_house_video_title", "House video"));
    if (Text* t = _hint.Get()) t->SetText(Said("Text_house_video_hint", "Watch to the end for your reward"));
    // Starts from the full time and an empty bar, which clears what the previous video left on the
    // reused widgets.
    UpdateVideo(seconds, 0);
}

void HouseVideoPanel::UpdateVideo(float secondsLeft, float progress) {
    if (Text* t = _countdown.Get()) t->SetText(WholeSeconds(secondsLeft));
    // The bar is display only, so its value is set without running change listeners.
    if (Slider* s = _progress.Get()) s->SetValueWithoutNotify(progress);
}

void HouseVideoPanel::HideVideo() {
    if (Canvas* c = _canvas.Get()) c->gameObject()->SetActive(false);
}

Canvas* HouseVideoPanel::canvas() const { return _canvas.Get(); }
Text* HouseVideoPanel::title() const { return _title.Get(); }
Text* HouseVideoPanel::hint() const { return _hint.Get(); }
Text* HouseVideoPanel::countdown() const { return _countdown.Get(); }
Slider* HouseVideoPanel::progressBar() const { return _progress.Get(); }
Button* HouseVideoPanel::closeButton() const { return _close.Get(); }

bool HouseVideoPanel::visible() const {
    Canvas* c = _canvas.Get();
    return c && c->gameObject()->activeInHierarchy();
}

}  // namespace meadow
