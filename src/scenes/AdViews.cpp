/*
 * Creates the ads object and, when there is a settings card, hangs a native-ad card below it.
 * Build makes the widgets first as plain shapes and empty texts, and stores each one the ad has to
 * fill in a field of NativeAds. NativeAds sits on the ads object and not on the card, so hiding
 * the card does not switch off the component that holds its widgets. Taps travel the other way,
 * from the picture and the button through one shared handler to OnAdClicked. The card's own
 * caption is apart from this and follows the game's language.
 */
#include "scenes/AdViews.h"

#include <memory>
#include <string>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "panels/PanelWidgets.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ShapeTextures.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "services/AdsManager.h"
#include "services/NativeAds.h"

namespace meadow {
namespace {

constexpr Color Ink = Color::Bytes(60, 52, 70);
constexpr Color Soft = Color::Bytes(130, 122, 140);
constexpr Color Gold = Color::Bytes(255, 190, 40);
constexpr Color Frame = Color::Bytes(236, 240, 250);
constexpr Vector2 CardSize{600, 236};

// Five stars side by side on one texture, so a horizontal fill shows a rating.
std::shared_ptr<Sprite> FiveStars() {
    // Built on the first call and then shared: the static pointer keeps the sprite alive, so the
    // grey row and the gold row on the card use the same texture.
    static std::shared_ptr<Sprite> sprite = [] {
        const int side = 64;
        std::shared_ptr<Texture> star = ShapeTextures::DrawIcon(Icon::Star, side);
        auto row = Texture::Create(side * 5, side, Color::Clear());
        // Copies the 64-pixel star five times: star i starts at column i * 64, so the last one
        // covers columns 256 to 319 of the 320.
        for (int i = 0; i < 5; ++i)
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) row->SetPixel(i * side + x, y, star->GetPixel(x, y));
        row->name = "five stars";
        return Sprite::Create(row);
    }();
    return sprite;
}

// Keeps the card's own caption ("Sponsored") in the player's language.
class NativeCardCaption : public Component {
public:
    Ref<Text> label;
    void Start() override {
        Refresh();
        _language = ActionManagerExtension::SubscribeActionEvent(this, ActionEnums::ActionID::RefreshLanguage,
                                                                 [this](const std::any&) { Refresh(); });
    }

private:
    void Refresh() {
        std::string text;
        // The label is held through a Ref and looked up on each refresh. When the label is gone or
        // the language has no such text, nothing changes and the old caption stays.
        if (Text* t = label.Get(); t && ApplicationLanguage::TryGetText("Text_native_sponsored", text))
            t->SetText(text);
    }
    // Kept as a member so that it lives as long as the component, whose address the callback
    // captures.
    EventSubscription _language;
};

// Makes an empty, left-aligned text for the ad to fill. The length of an ad's text is not known
// here, so the text may shrink from the given size down to 14 to fit its box; only the body also
// wraps.
Text* CardText(GameObject* parent, const char* name, int size, Vector2 box, Vector2 at, Color color, bool wrap) {
    Text* t = PanelWidgets::Label(parent, "", size, box, at, color, false);
    t->gameObject()->SetName(name);
    t->alignH = TextAlignH::Left;
    t->wrap = wrap;
    t->bestFit = true;
    t->minFontSize = 14;
    return t;
}

}  // namespace

NativeAds* AdViews::Build(GameObject* settingsCard) {
    GameObject* ads = GameObject::Create("AdsManager");
    ads->AddComponent<AdsManager>();
    // The AdsManager exists by now, so a scene without a settings card still gets it. Callers must
    // accept null for the native card.
    if (!settingsCard) return nullptr;

    // Under the settings card, so it opens and closes (and pops) with it.
    RectTransform* settings = settingsCard->GetComponent<RectTransform>();
    // Half the settings card, a gap of 24 and half of this card, measured down from the settings
    // card's centre. A settings card 800 high gives -400 - 24 - 118 = -542.
    float below = settings ? -settings->sizeDelta().y * 0.5f - 24 - CardSize.y * 0.5f : -460;
    Image* card = PanelWidgets::Pill(settingsCard, "NativeAd", CardSize, {0, below}, Color::White(), 30);
    GameObject* root = card->gameObject();
    auto* native = ads->AddComponent<NativeAds>();
    native->rootTrans = card->rectTransform();
    // Holds a Ref and not the bare pointer, so a tap after the NativeAds is gone does nothing.
    auto click = [n = Ref<NativeAds>(native)] {
        if (NativeAds* a = n.Get()) a->OnAdClicked();
    };

    // The picture: the ad's registered view, so a tap on it is a click.
    Image* frame = PanelWidgets::Pill(root, "PictureFrame", {170, 170}, {-195, -6}, Frame, 26);
    frame->raycastTarget = true;
    frame->gameObject()->AddComponent<Button>()->onClick.AddListener(click);
    Image* picture = UIFactory::CreateImage("MainImage", frame->gameObject(), {150, 150}, Color::White());
    picture->preserveAspect = true;
    // The picture lies on top of its frame, and the frame carries the Button, so the picture must
    // let touches through.
    picture->raycastTarget = false;
    native->img_mainAds = picture;

    Image* tag = PanelWidgets::Pill(root, "Sponsored", {130, 30}, {-195, 100}, Color::Bytes(255, 214, 90), 15);
    Text* caption = PanelWidgets::Label(tag->gameObject(), "", 18, {120, 28}, {0, 0}, Ink, false);
    caption->bestFit = true;
    caption->minFontSize = 11;
    root->AddComponent<NativeCardCaption>()->label = caption;

    Image* icon = UIFactory::CreateImage("Icon", root, {44, 44}, Gold, {-74, 72});
    icon->raycastTarget = false;
    native->img_icon = icon;
    native->t_title = CardText(root, "Title", 30, {300, 44}, {110, 72}, Ink, false);

    Image* stars = UIFactory::CreateImage("Stars", root, {120, 24}, Color::Bytes(214, 218, 228), {-32, 36});
    stars->sprite = FiveStars();
    stars->raycastTarget = false;
    // The gold row is a child of the grey row with the same size and sprite, so the stars line up
    // exactly. Filled from the left, a fillAmount of 0.9 would colour four and a half stars; it
    // starts at 0 until a rating is set.
    Image* rating = UIFactory::CreateImage("Rating", stars->gameObject(), {120, 24}, Gold);
    rating->sprite = FiveStars();
    rating->type = ImageType::Filled;
    rating->fillMethod = FillMethod::Horizontal;
    rating->fillOrigin = FillOrigin::Left;
    rating->fillAmount = 0;
    rating->raycastTarget = false;
    native->rateImage = rating;
    native->t_price = CardText(root, "Price", 20, {120, 28}, {96, 36}, Soft, false);

    native->t_des = CardText(root, "Body", 20, {380, 56}, {96, -10}, Soft, true);
    Button* cta =
        PanelWidgets::MakeButton(root, "Install", {240, 56}, {170, -76}, Color::Bytes(98, 193, 114), click, 24);
    Text* ctaText = PanelWidgets::Label(cta->gameObject(), "", 28, {220, 50}, {0, 2});
    ctaText->bestFit = true;
    ctaText->minFontSize = 14;
    native->t_install = ctaText;
    // Hidden last, once every widget is in place. Whoever shows the card must activate this root,
    // which NativeAds knows as rootTrans.
    root->SetActive(false);
    return native;
}

}  // namespace meadow
