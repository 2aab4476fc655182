/*
 * Builds the cross-promotion widgets with empty texts and placeholder pictures, and collects them
 * in a CPEView. A binder component keeps a copy of that view and hands it to CtavixCPE in Start,
 * then refreshes the texts and does so again on each language change. Taps go the other way: each
 * button looks up the controller at that moment and calls one of its methods. The helpers above
 * Build make the parts both panels share, such as the dimmed screen, the framed picture, the close
 * button and the diamond line.
 */
#include "scenes/CrossPromoViews.h"

#include <algorithm>
#include <functional>
#include <string>

#include "core/ActionEventDispatcher.h"
#include "core/GameLabel.h"
#include "merge/MergeViews.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ShapeTextures.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "services/CtavixCPE.h"

namespace meadow {
namespace {

constexpr Color Ink = Color::Bytes(60, 52, 70);
constexpr Color Cream = Color::Bytes(255, 250, 240);
constexpr Color Violet = Color::Bytes(120, 96, 230);
constexpr Color Green = Color::Bytes(98, 193, 114);
constexpr Color DiamondBlue = Color::Bytes(110, 210, 255);
constexpr Color Placeholder = Color::Bytes(200, 206, 222);

// Binds the widgets to the controller once every object of the scene is
// awake (the controller may be made in the same scene build), and keeps the
// texts in the game's language: the controller refills them on every
// language change, and the button's caption follows the panel's title.
class CrossPromoBinder : public Component {
public:
    // A copy, not a reference: widgets added to Build's view after it was assigned here would
    // never reach the controller.
    CPEView view;
    Ref<Text> caption;

    // The order matters: the controller refills the panel's title first, and the caption then
    // copies it. The other way round, the caption would lag one language behind.
    void Refresh() {
        if (CtavixCPE* cpe = CtavixCPE::Instance()) cpe->RefreshLanguag();
        if (caption && view.MoreGameTitle) caption->SetText(view.MoreGameTitle->text());
    }

    void Start() override {
        // Binding comes before the first Refresh, so that the controller already knows the widgets
        // it is asked to fill. Without a controller this step is skipped.
        if (CtavixCPE* cpe = CtavixCPE::Instance()) cpe->BindView(view);
        Refresh();
        _language = ActionManagerExtension::SubscribeActionEvent(this, ActionEnums::ActionID::RefreshLanguage,
                                                                 [this](const std::any&) { Refresh(); });
    }

private:
    EventSubscription _language;
};

Text* Label(GameObject* parent, const char* name, int fontSize, Vector2 size, Vector2 position, Color color,
            bool outline = false, bool wrap = false) {
    return CreateGameLabel(parent, name, "", fontSize, size, position, color, outline, wrap);
}

// Returns the inner picture, not the white frame. The frame is 10 larger than the picture, which
// leaves a border of 5 on every side.
Image* Picture(GameObject* parent, const char* name, float side, Vector2 position) {
    Image* frame = UIFactory::CreateImage(std::string(name) + "Frame", parent, {side + 10, side + 10}, Color::White(), position);
    frame->SetRoundedRect(side * 0.2f);
    frame->raycastTarget = false;
    Image* picture = UIFactory::CreateImage(name, frame->gameObject(), {side, side}, Placeholder);
    picture->raycastTarget = false;
    picture->preserveAspect = true;
    return picture;
}

Button* RoundButton(GameObject* parent, const char* name, Vector2 size, Vector2 position, Color color,
                    std::function<void()> onClick) {
    Image* image = UIFactory::CreateImage(name, parent, size, color, position);
    // The radius follows the shorter side, so wide buttons keep round ends: 380 by 96 gives 38.4.
    image->SetRoundedRect(std::min(size.x, size.y) * 0.4f);
    auto* b = image->gameObject()->AddComponent<Button>();
    b->onClick.AddListener(std::move(onClick));
    return b;
}

Button* CloseButton(GameObject* card, Vector2 cardSize, std::function<void()> onClick) {
    // Sits on the card's top right corner and juts out a little. On a 600 by 860 card the centre
    // is at 272, 414, so the button reaches 7 past the right edge and 19 past the top.
    Button* close = RoundButton(card, "Close", {70, 70}, {cardSize.x * 0.5f - 28, cardSize.y * 0.5f - 16},
                                Color::Bytes(240, 90, 90), std::move(onClick));
    // Replaces the rounded rectangle that RoundButton has just set.
    close->gameObject()->GetComponent<Image>()->SetCircle();
    Image* x = UIFactory::CreateImage("X", close->gameObject(), {40, 40}, Color::White());
    x->SetIcon(Icon::Close);
    x->raycastTarget = false;
    return close;
}

// A dim screen that takes every touch, and a card with a ribbon title.
GameObject* Panel(GameObject* canvas, const char* name, Vector2 cardSize, Text** title, GameObject** cardOut) {
    RectTransform* root = UIFactory::CreateElement(name, canvas);
    root->Stretch();
    Image* dim = UIFactory::CreateImage("Dim", root->gameObject(), {720, 1280}, Color(0.05f, 0.08f, 0.15f, 0.6f));
    dim->rectTransform()->Stretch();
    Image* card = UIFactory::CreateImage("Card", root->gameObject(), cardSize, Cream, {0, -20});
    card->SetRoundedRect(36);
    // The ribbon is centred 6 below the card's top edge, so most of its upper half stands out
    // above the card. For a width of 600 it is 468 wide.
    Image* band = UIFactory::CreateImage("Ribbon", card->gameObject(), {cardSize.x * 0.78f, 84}, Violet,
                                         {0, cardSize.y * 0.5f - 6});
    band->SetRoundedRect(30);
    band->raycastTarget = false;
    *title = Label(band->gameObject(), "Title", 38, {cardSize.x * 0.74f, 70}, {0, 2}, Color::White(), true);
    *cardOut = card->gameObject();
    return root->gameObject();
}

// "X 50" with a diamond in front.
Text* RewardLine(GameObject* parent, const char* name, Vector2 position) {
    RectTransform* row = UIFactory::CreateElement(std::string(name) + "Row", parent, {260, 60});
    row->SetAnchoredPosition(position);
    Image* gem = UIFactory::CreateImage("Diamond", row->gameObject(), {52, 52}, DiamondBlue, {-70, 0});
    gem->SetIcon(Icon::Diamond);
    gem->raycastTarget = false;
    Text* amount = Label(row->gameObject(), name, 40, {150, 56}, {30, 0}, Ink);
    amount->alignH = TextAlignH::Left;
    return amount;
}

}  // namespace

CPEView CrossPromoViews::Build() {
    CPEView view;
    // The button just above the HUD; the panels above the merge world's panels.
    Canvas* buttonCanvas = UIFactory::CreateCanvas("CrossPromoButton");
    buttonCanvas->sortOrder = 11;
    Canvas* canvas = UIFactory::CreateCanvas("CrossPromo");
    canvas->sortOrder = 21;
    GameObject* root = canvas->gameObject();
    auto* binder = root->AddComponent<CrossPromoBinder>();
    // Asks for the instance on every tap and stores no pointer, because the controller may be made
    // after these widgets or be gone by the time of the tap.
    auto cpe = [] { return CtavixCPE::Instance(); };

    // The other-games button: the offer's picture and a caption, in the left column.
    RectTransform* holder = UIFactory::CreateElement("OtherGames", buttonCanvas->gameObject(), {110, 140});
    // Anchored to the middle of the top edge, so the position counts from there: 298 to the left
    // and 690 down, whatever the screen's height.
    holder->SetAnchors({0.5f, 1}, {0.5f, 1});
    holder->SetAnchoredPosition({-298, -690});
    Button* face = RoundButton(holder->gameObject(), "Face", {100, 100}, {0, 14}, Color::White(), [cpe] {
        if (CtavixCPE* c = cpe()) c->ShowAdsPanel();
    });
    Image* adImage = UIFactory::CreateImage("AdImage", face->gameObject(), {84, 84}, Placeholder);
    adImage->raycastTarget = false;
    adImage->preserveAspect = true;
    Text* caption = Label(holder->gameObject(), "Caption", 20, {150, 30}, {0, -52}, Color::White(), true);
    view.AdImage = adImage;
    // The holder and not the face, so that the picture and the caption appear, hide and pulse
    // together.
    view.AdButton = holder->gameObject();
    Ref<GameObject> pulse(holder->gameObject());
    // Ignores the animation name it is given. The scale is first set back to 1, and four yoyo legs
    // of 0.18 seconds go 1.15, 1, 1.15, 1; an odd number of legs would leave the button enlarged.
    // The Ref turns a call after the holder is gone into a no-op.
    view.playAnimation = [pulse](const std::string&) {
        if (GameObject* g = pulse.Get()) {
            Transform* t = g->transform();
            t->SetLocalScale({1, 1, 1});
            Tweens::Scale(t, 1.15f, 0.18f)->SetLoops(4, LoopType::Yoyo);
        }
    };

    // The offer panel.
    Text* title = nullptr;
    GameObject* card = nullptr;
    Vector2 size{600, 860};
    GameObject* panel = Panel(root, "AdsPanel", size, &title, &card);
    CloseButton(card, size, [cpe] {
        if (CtavixCPE* c = cpe()) c->Close();
    });
    view.AdsPanel = panel;
    view.MoreGameTitle = title;
    view.BigAdsImage = Picture(card, "BigAdsImage", 300, {0, 180});
    view.AdsDec = Label(card, "AdsDec", 28, {520, 120}, {0, -40}, Ink, false, true);
    view.RewardNumText = RewardLine(card, "RewardNumText", {0, -130});
    Button* download = RoundButton(card, "Download", {380, 96}, {0, -230}, Green, [cpe] {
        if (CtavixCPE* c = cpe()) c->OnDownloadButtonClick();
    });
    view.DownloadText = Label(download->gameObject(), "DownloadText", 32, {360, 80}, {0, 0}, Color::White(), true);
    // Shares the button and the position with DownloadText, so the two would overlap if both had
    // text at once.
    view.AlreadyText = Label(download->gameObject(), "AlreadyText", 24, {360, 80}, {0, 0}, Color::White(), true, true);
    view.AdsTips = Label(card, "AdsTips", 20, {540, 90}, {0, -350}, Color::Bytes(120, 110, 130), false, true);

    // The reward panel.
    GameObject* rewardCard = nullptr;
    Text* rewardTitle = nullptr;
    Vector2 rewardSize{600, 780};
    GameObject* reward = Panel(root, "RewardPanel", rewardSize, &rewardTitle, &rewardCard);
    CloseButton(rewardCard, rewardSize, [cpe] {
        if (CtavixCPE* c = cpe()) c->CloseRewardPanel();
    });
    view.RewardPanel = reward;
    view.RewardTitle = rewardTitle;
    view.RewardBigAdsImage = Picture(rewardCard, "RewardBigAdsImage", 260, {0, 170});
    view.RewardDec = Label(rewardCard, "RewardDec", 28, {520, 130}, {0, -50}, Ink, false, true);
    view.RewardNum = RewardLine(rewardCard, "RewardNum", {0, -150});
    Button* claim = RoundButton(rewardCard, "Claim", {320, 96}, {0, -260}, Green, [cpe] {
        if (CtavixCPE* c = cpe()) c->OnClickClaimReward();
    });
    view.ReceivedBtnText = Label(claim->gameObject(), "ReceivedBtnText", 34, {300, 80}, {0, 0}, Color::White(), true);

    // The position is looked up at each call, since the HUD may not exist yet while this scene is
    // built. Callers get nullopt when there is no HUD.
    view.diamondTarget = []() -> std::optional<Vector3> {
        if (IMainHud* hud = MergeViews::Hud()) return hud->GetPositionHubDiamonds();
        return std::nullopt;
    };

    // Hidden until the controller shows them.
    panel->SetActive(false);
    reward->SetActive(false);
    holder->gameObject()->SetActive(false);
    // Done last, when every field of the view is set. The returned view is a separate copy, so a
    // caller that changes its fields does not change what gets bound.
    binder->view = view;
    binder->caption = caption;
    return view;
}

}  // namespace meadow
