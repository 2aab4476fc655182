/*
 * Assembles the chat overlay's widget tree in one pass and leaves it inactive and transparent. The
 * backdrop comes first, then the card, the mirror point, the portrait slot with its name tag, the
 * text line and the continue button. Widgets on the lower part are placed from the canvas's bottom
 * centre. Once the pieces exist, their references go to the ChatManager, which computes the
 * mirrored positions from them; a press of the button is passed back to its Next().
 */
#include "jump/ChatView.h"

#include "jump/ChatManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ShapeTextures.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"

namespace meadow {
namespace {

const Color Ink = Color::Bytes(58, 50, 78);
const Color Paper = Color::Bytes(255, 251, 242);
const Color Accent = Color::Bytes(255, 148, 92);

// Anchoring to the bottom centre makes `at` an offset from that point, so the card keeps its
// height above the bottom edge on canvases taller or shorter than 1280. Returns `r` so that calls
// can be nested.
RectTransform* Bottom(RectTransform* r, Vector2 at) {
    r->SetAnchors({0.5f, 0}, {0.5f, 0});
    r->SetAnchoredPosition(at);
    return r;
}

}  // namespace

void ChatView::Build(GameObject* canvas, ChatManager& chat) {
    RectTransform* root = UIFactory::CreateElement("ChatOverlay", canvas, {720, 1280});
    root->Stretch();
    GameObject* overlay = root->gameObject();
    auto* group = overlay->AddComponent<CanvasGroup>();
    // The whole overlay starts transparent, and the portrait slot has a second group of its own,
    // so portrait and name can fade while the card stays.
    group->alpha = 0;

    // The dimmed screen takes the touches the course would otherwise get.
    Image* dim = UIFactory::CreateImage("Dim", overlay, {720, 1280}, Color(0.06f, 0.05f, 0.14f, 0.55f));
    dim->rectTransform()->Stretch();

    const float cardY = 330;
    Image* shadow = UIFactory::CreateImage("CardShadow", overlay, {680, 290}, Color(0, 0, 0, 0.22f));
    shadow->SetRoundedRect(40);
    // Decoration is taken out of touch handling here and below, so a touch on the card goes to the
    // dimmed screen and one on the button's label or arrow reaches the button.
    shadow->raycastTarget = false;
    Bottom(shadow->rectTransform(), {0, cardY - 8});
    Image* card = UIFactory::CreateImage("Card", overlay, {680, 290}, Paper);
    card->SetRoundedRect(40);
    card->raycastTarget = false;
    Bottom(card->rectTransform(), {0, cardY});
    Image* rim = UIFactory::CreateImage("Rim", card->gameObject(), {652, 262}, Color::Bytes(255, 226, 196, 255));
    rim->SetRoundedRect(30);
    rim->raycastTarget = false;
    // The rim is 652 by 262 and this is 640 by 250, so a border 6 wide shows on each side.
    Image* inside = UIFactory::CreateImage("Inside", rim->gameObject(), {640, 250}, Paper);
    inside->SetRoundedRect(26);
    inside->raycastTarget = false;

    RectTransform* center = Bottom(UIFactory::CreateElement("Center", overlay, {10, 10}), {0, cardY});

    // The portrait over the card's left corner, its name tag under it.
    RectTransform* slot =
        Bottom(UIFactory::CreateElement("Avatar", overlay, {chat.avatarSize, chat.avatarSize}), {-222, cardY + 62});
    auto* speaker = slot->gameObject()->AddComponent<CanvasGroup>();
    speaker->alpha = 0;
    speaker->blocksRaycasts = false;
    // Sizes follow avatarSize as it is now: 180 gives a 196 frame, 8 wider on each side, and a
    // name tag at -98. A later change of avatarSize does not resize these widgets.
    Image* frame = UIFactory::CreateImage("Frame", slot->gameObject(), {chat.avatarSize + 16, chat.avatarSize + 16},
                                          Color::White());
    frame->SetCircle();
    frame->raycastTarget = false;
    Image* ring =
        UIFactory::CreateImage("Ring", frame->gameObject(), {chat.avatarSize + 16, chat.avatarSize + 16}, Accent);
    ring->sprite = ShapeTextures::Ring(0.06f);
    ring->raycastTarget = false;
    Image* back = UIFactory::CreateImage("Back", slot->gameObject(), {chat.avatarSize, chat.avatarSize},
                                         Color::Bytes(222, 240, 255));
    back->SetCircle();
    back->raycastTarget = false;
    UIFactory::CreateElement("Portraits", slot->gameObject(), {chat.avatarSize, chat.avatarSize});
    Image* tag =
        UIFactory::CreateImage("NameTag", slot->gameObject(), {214, 50}, Accent, {0, -chat.avatarSize * 0.5f - 8});
    tag->SetRoundedRect(25);
    tag->raycastTarget = false;
    Text* name = UIFactory::CreateText("Name", tag->gameObject(), "", 28, {200, 46});
    name->alignH = TextAlignH::Center;
    name->alignV = TextAlignV::Middle;
    name->color = Color::White();
    name->bestFit = true;
    name->wrap = false;
    name->raycastTarget = false;
    name->effect = {TextEffect::Kind::Shadow, Color(0.4f, 0.15f, 0.05f, 0.35f), 2};

    // The line: top-aligned, so that it grows downwards as it types.
    Text* line = UIFactory::CreateText("Line", overlay, "", 31, {410, 220});
    Bottom(line->rectTransform(), {108, cardY - 6});
    line->alignH = TextAlignH::Left;
    line->alignV = TextAlignV::Top;
    line->wrap = true;
    line->lineSpacing = 1.1f;
    line->color = Ink;
    line->raycastTarget = false;

    Button* next = UIFactory::CreateButton("Continue", overlay, {300, 86}, "", Color::Bytes(98, 193, 114));
    Bottom(RectTransform::Of(next->gameObject()), {0, cardY - 215});
    Text* label = UIFactory::CreateText("Label", next->gameObject(), "", 34, {220, 70}, {-18, 0});
    label->alignH = TextAlignH::Center;
    label->alignV = TextAlignV::Middle;
    label->color = Color::White();
    label->bestFit = true;
    label->wrap = false;
    label->raycastTarget = false;
    label->effect = {TextEffect::Kind::Shadow, Color(0, 0.2f, 0.05f, 0.35f), 2};
    Image* arrow = UIFactory::CreateImage("Arrow", next->gameObject(), {34, 34}, Color::White(), {112, 0});
    arrow->SetIcon(Icon::Play);
    arrow->raycastTarget = false;
    next->gameObject()->SetActive(false);
    // The listener keeps a Ref rather than a bare pointer, so a press after the manager is gone
    // does nothing.
    Ref<ChatManager> chatRef = &chat;
    next->onClick.AddListener([chatRef] {
        if (ChatManager* c = chatRef.Get()) c->Next();
    });

    chat.fadeCanvas = group;
    chat.t_des = line;
    chat.t_name = name;
    chat.t_continue = label;
    chat.avatar = slot;
    chat.btn_continue = next;
    chat.center = center;
    // Needs the widget references set above, because the mirrored positions are worked out from
    // them and from `center`.
    chat.InitMirrorPos();
    overlay->SetActive(false);
}

}  // namespace meadow
