/*
 * Builds the jump scene's HUD in code and hands its parts to the managers that run them.
 * BuildRanking fills the ScoreManager's fields with the progress bar, the endless title and the
 * three score rows; BuildDialogs gives four managers a JumpDialogView each and connects the
 * buttons to their methods. BuildHint adds the control hint, which a small component fades by
 * itself from the state of the course. After building, the managers hold the references and
 * nothing is kept here.
 */
#include "jump/JumpHud.h"

#include "core/ApplicationLanguage.h"
#include "jump/BlockManager.h"
#include "jump/ChatManager.h"
#include "jump/FailedManager.h"
#include "jump/FreezeJump.h"
#include "jump/Jump.h"
#include "jump/JumpText.h"
#include "jump/RelifeManager.h"
#include "jump/ScoreManager.h"
#include "jump/VictoryManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ShapeTextures.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"

namespace meadow {
namespace {

const Color Ink = Color::Bytes(52, 48, 72);

// Pins an element to the middle of the canvas's top edge, so offsets below it are negative y and
// hold on any screen height.
RectTransform* TopAnchored(RectTransform* r, Vector2 at) {
    r->SetAnchors({0.5f, 1}, {0.5f, 1});
    r->SetAnchoredPosition(at);
    return r;
}

Text* Label(GameObject* parent, const std::string& s, int size, Vector2 box, Vector2 at, Color c,
            TextAlignH h = TextAlignH::Center) {
    Text* t = UIFactory::CreateText("Label", parent, s, size, box, at);
    t->alignH = h;
    t->alignV = TextAlignV::Middle;
    t->color = c;
    return t;
}

// A coloured disc with a paler, smaller one inside, which leaves a rim 7 wide: (76 - 62) / 2.
Image* Badge(GameObject* parent, Vector2 at, Color c) {
    Image* b = UIFactory::CreateImage("Badge", parent, {76, 76}, c, at);
    b->SetCircle();
    Image* inner = UIFactory::CreateImage("Inner", b->gameObject(), {62, 62}, Color::White().WithAlpha(0.22f));
    inner->SetCircle();
    return b;
}

// Hides the hint once the player has hopped.
class HintFader : public Component {
public:
    Ref<GameObject> hint;
    Ref<Text> label;
    // Seconds since the hint appeared; it only drives the phase of the pulse.
    float t = 0;
    // The texts are read once the language manager has woken (a scene entered
    // directly builds it together with the HUD).
    void Start() override {
        if (Text* l = label.Get()) l->SetText(JumpText::Get("Text_jump_hint", "Hold to charge, release to jump!"));
    }
    // The alpha is decided in steps, and later ones win: pulse or fade-out first, then the dimming
    // while charging, then zero while the coach speaks. The order matters, because the last test
    // reads the final value.
    void Update() override {
        GameObject* h = hint.Get();
        if (!h) return;
        t += Time::deltaTime();
        auto* group = h->GetComponent<CanvasGroup>();
        BlockManager* blocks = BlockManager::Instance();
        Jump* jump = blocks ? blocks->PlayerJump() : nullptr;
        // The hint stays through the first arrival and begins to fade with the second. Without a
        // BlockManager it just keeps pulsing.
        bool hopped = blocks && blocks->arrivals >= 2;
        // A gentle pulse: the hint stays readable over the light ground at every moment of it.
        if (group) group->alpha = hopped ? std::max(0.0f, group->alpha - Time::deltaTime() * 2) : 0.92f + 0.08f * std::sin(t * 4);
        // Dimmed during a press, so the course shows through. If this happens during the fade-out,
        // the fade goes on from 0.35 after the release.
        if (jump && jump->IsCharging() && group) group->alpha = 0.35f;
        // The coach's line says the same and covers the hint's place.
        if (ChatManager* chat = ChatManager::Instance(); chat && chat->IsShown() && group) group->alpha = 0;
        // Both conditions are needed: before the hop an alpha of zero only means that the coach is
        // speaking, and the pulse brings the hint back afterwards. This component sits on the hint
        // itself, and nothing in it switches the hint on again.
        if (hopped && group && group->alpha <= 0) h->SetActive(false);
    }
};

}  // namespace

// Reads scores.limited once, to decide whether the endless title is visible, so the mode must be
// set before this call. Both the bar and the title are built in either mode and handed over.
void JumpHud::BuildRanking(GameObject* canvas, ScoreManager& scores) {
    // Stage progress: [3] ====---- [4], with "3/11" under the bar.
    RectTransform* progress = TopAnchored(UIFactory::CreateElement("Progress", canvas, {560, 110}), {0, -92});
    GameObject* p = progress->gameObject();
    Image* back = UIFactory::CreateImage("Back", p, {520, 34}, Color(0.15f, 0.16f, 0.3f, 0.35f), {0, 8});
    back->SetRoundedRect(17);
    // The fill bar is 420 wide and so ends at x = 210 on both sides, just short of the badges,
    // whose inner edges lie at 250 - 38 = 212.
    Slider* bar = UIFactory::CreateFillBar("Bar", p, {420, 22}, Color(1, 1, 1, 0.55f), Color::Bytes(255, 196, 60), {0, 8});
    // Sets the starting value without telling listeners, as no progress has been made yet.
    bar->SetValueWithoutNotify(0);
    Image* left = Badge(p, {-250, 8}, Color::Bytes(255, 150, 60));
    Image* right = Badge(p, {250, 8}, Color::Bytes(120, 170, 255));
    Text* begin = Label(left->gameObject(), "1", 38, {76, 76}, {}, Color::White());
    begin->effect = {TextEffect::Kind::Shadow, Color(0, 0, 0, 0.3f), 2};
    Text* end = Label(right->gameObject(), "2", 38, {76, 76}, {}, Color::White());
    end->effect = {TextEffect::Kind::Shadow, Color(0, 0, 0, 0.3f), 2};
    Text* count = Label(p, "0/0", 26, {200, 40}, {0, -34}, Color::White());
    count->effect = {TextEffect::Kind::Outline, Color(0.1f, 0.1f, 0.25f, 0.6f), 2};
    scores.progressPanel = progress;
    scores.slider = bar;
    scores.t_beginLevel = begin;
    scores.t_endLevel = end;
    scores.t_process = count;

    // The endless variant shows its name instead of the bar.
    RectTransform* endless = TopAnchored(UIFactory::CreateElement("EndlessTitle", canvas, {520, 70}), {0, -80});
    Text* endlessText = Label(endless->gameObject(), JumpText::Or(ApplicationLanguage::Text_label_InfinitMode, "Endless Mode"),
                              44, {520, 70}, {}, Color::White());
    endlessText->effect = {TextEffect::Kind::Outline, Color(0.2f, 0.1f, 0.4f, 0.7f), 3};
    Text* endlessCount = Label(endless->gameObject(), "", 28, {400, 40}, {0, -46}, Color::White());
    endlessCount->effect = {TextEffect::Kind::Outline, Color(0.2f, 0.1f, 0.4f, 0.6f), 2};
    scores.t_endlessCount = endlessCount;
    scores.t_endlessTitle = endlessText;
    endless->gameObject()->SetActive(!scores.limited);

    // Ranking rows, slot 0 at the top.
    RectTransform* panel = UIFactory::CreateElement("Ranking", canvas, {330, 210});
    // Anchored to the top left corner: with a width of 330 centred on x = 186, the panel keeps 21
    // units from the screen edge.
    panel->SetAnchors({0, 1}, {0, 1});
    panel->SetAnchoredPosition({186, -265});
    // Opaque, so a row that overtakes another hides it while they cross.
    const Color rowColors[3] = {Color::Bytes(255, 206, 84), Color::Bytes(58, 72, 98), Color::Bytes(58, 72, 98)};
    for (int k = 0; k < 3; ++k) {
        // The slots lie at y = 66, 0 and -66. Rows are 58 high, which leaves a gap of 8 between
        // them.
        float y = 66 - 66.0f * float(k);
        Image* row = UIFactory::CreateImage(k == 0 ? "RowPlayer" : "RowRival", panel->gameObject(), {320, 58}, rowColors[k],
                                            {0, y});
        row->SetRoundedRect(29);
        GameObject* r = row->gameObject();
        RectTransform* flag = UIFactory::CreateElement("Flag", r, {44, 30}, {-122, 0});
        Color nameColor = k == 0 ? Ink : Color::White();
        Text* name = Label(r, "", 26, {160, 50}, {-12, 0}, nameColor, TextAlignH::Left);
        Text* value = Label(r, "0", 32, {90, 50}, {106, 0}, nameColor, TextAlignH::Right);
        // Row 0 is the player: a star takes the flag's place and the name is set here. The rivals'
        // names stay empty at this point.
        if (k == 0) {
            Image* star = UIFactory::CreateImage("Star", r, {40, 40}, Color::Bytes(255, 120, 60), {-122, 0});
            star->SetIcon(Icon::Star);
            // The player's flag is hidden rather than left out, so that flags has an entry for
            // each row like the other arrays.
            flag->gameObject()->SetActive(false);
            name->SetText(JumpText::Or(ApplicationLanguage::Text_label_yours, "You"));
        } else {
            name->effect = {TextEffect::Kind::Shadow, Color(0, 0, 0, 0.4f), 2};
            value->effect = {TextEffect::Kind::Shadow, Color(0, 0, 0, 0.4f), 2};
        }
        // Index k means the same row in scoreRect, texts, names and flags, but endPoses[k] is the
        // height of a slot. The two match only at the start; once rows trade places, a row's index
        // no longer tells its height.
        scores.scoreRect[size_t(k)] = row->rectTransform();
        scores.endPoses[size_t(k)] = y;
        scores.texts[size_t(k)] = value;
        scores.names[size_t(k)] = name;
        scores.flags[size_t(k)] = flag;
    }
}

void JumpHud::BuildHint(GameObject* canvas) {
    RectTransform* hint = UIFactory::CreateElement("Hint", canvas, {620, 90});
    hint->SetAnchors({0.5f, 0}, {0.5f, 0});
    hint->SetAnchoredPosition({0, 190});
    // Touches pass through the hint, so a press that starts on it can still charge a jump. The
    // pill below is excluded as a touch target as well.
    hint->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    // Dark enough for white text over the light green and the white block tops.
    Image* pill = UIFactory::CreateImage("Pill", hint->gameObject(), {600, 84}, Color(0.08f, 0.1f, 0.22f, 0.8f));
    pill->SetRoundedRect(42);
    pill->raycastTarget = false;
    Text* t = Label(hint->gameObject(), JumpText::Get("Text_jump_hint", "Hold to charge, release to jump!"), 34, {580, 80},
                    {}, Color::White());
    t->effect = {TextEffect::Kind::Shadow, Color(0, 0, 0, 0.5f), 2};
    auto* fader = hint->gameObject()->AddComponent<HintFader>();
    fader->hint = hint->gameObject();
    // The fader gets the label because it reads the text again in Start, when the language is
    // ready.
    fader->label = t;
}

// Each dialog is described in o, built, and then wired. The click handlers hold a Ref to their
// manager instead of a pointer, so a click after the manager is gone does nothing.
void JumpHud::BuildDialogs(GameObject* canvas, RelifeManager& relife, VictoryManager& victory, FailedManager& failed,
                           FreezeJump& freeze) {
    GameObject* layer = UIFactory::CreateElement("Dialogs", canvas, {720, 1280})->gameObject();
    layer->GetComponent<RectTransform>()->Stretch();

    JumpDialogView::Options o;
    o.name = "RelifeDialog";
    o.accent = Color::Bytes(255, 122, 92);
    o.ring = true;
    // The ring pushes the lines down by 190, hence the taller card: line3 ends at y = -170 and the
    // button begins at -215.
    o.cardHeight = 700;
    relife.uiManager = JumpDialogView::Build(layer, o);
    Ref<RelifeManager> relifeRef = &relife;
    if (Button* b = relife.uiManager.primary.Get()) b->onClick.AddListener([relifeRef] {
        if (RelifeManager* r = relifeRef.Get()) r->RelifeAction();
    });
    // Uses the primary button without a null test, which holds because Options asks for one by
    // default. Turning primary off for this dialog would break this line.
    if (Image* icon = UIFactory::CreateImage("Play", relife.uiManager.primary.Get()->gameObject(), {40, 40}, Color::White(),
                                             {-130, 0}))
        icon->SetIcon(Icon::Play);

    // Starts again from the defaults; otherwise the ring of the revive dialog would carry over
    // into this one.
    o = {};
    o.name = "VictoryDialog";
    o.accent = Color::Bytes(86, 196, 120);
    o.rewardLine = true;
    o.secondary = true;
    o.cardHeight = 660;
    victory.uiManager = JumpDialogView::Build(layer, o);
    Ref<VictoryManager> victoryRef = &victory;
    // The left button takes the plain reward, the right one the x3 reward. Both are used
    // unchecked, so this dialog needs primary and secondary switched on.
    victory.uiManager.secondary.Get()->onClick.AddListener([victoryRef] {
        if (VictoryManager* v = victoryRef.Get()) v->VictoryReward();
    });
    victory.uiManager.primary.Get()->onClick.AddListener([victoryRef] {
        if (VictoryManager* v = victoryRef.Get()) v->VictoryRewardx3();
    });

    o = {};
    o.name = "FailedDialog";
    o.accent = Color::Bytes(120, 132, 230);
    o.rewardLine = true;
    o.secondary = true;
    o.cardHeight = 660;
    failed.uiManager = JumpDialogView::Build(layer, o);
    Ref<FailedManager> failedRef = &failed;
    failed.uiManager.secondary.Get()->onClick.AddListener([failedRef] {
        // scale is read at the moment of the click, not when the dialog is built, so the value the
        // manager holds by then counts.
        if (FailedManager* f = failedRef.Get()) f->BackMain(f->scale);
    });
    failed.uiManager.primary.Get()->onClick.AddListener([failedRef] {
        if (FailedManager* f = failedRef.Get()) f->BackWithRewardx3();
    });

    o = {};
    o.name = "FreezeDialog";
    o.accent = Color::Bytes(80, 170, 240);
    o.ring = true;
    // No buttons, so there is nothing to wire: the player can only wait for the ring.
    o.primary = false;
    // At this height line1 lies at y = -160 and is the last line that fits: the card ends at -210,
    // while line2 is centred on -230.
    o.cardHeight = 420;
    freeze.uiManager = JumpDialogView::Build(layer, o);
}

}  // namespace meadow
