/*
 * Builds the objects that outlive a single scene: the core managers, then the toast, the services,
 * the loading screen and the fade curtain. Each screen follows one pattern: a canvas whose root
 * carries the manager, and a child that holds the visible part. The manager gets pointers to the
 * widgets it drives, and showing or hiding touches the child, so the root and its manager stay
 * active. The sort orders stack the canvases, with loading at 100, the toast at 150 and the
 * curtain at 200, so a toast can be read over the loading screen and the curtain covers both.
 */
#include "scenes/CoreViews.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "core/GameActionManager.h"
#include "core/LoadingManager.h"
#include "core/MessageManager.h"
#include "core/SoundManager.h"
#include "core/TimeManager.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/FontLibrary.h"
#include "services/ServicesBootstrap.h"

namespace meadow {
namespace {

// The toast: a dark rounded pill near the bottom of the screen.
class ToastView : public UIMessageManager {
public:
    void SetText(const std::string& text) override {
        if (_MessageText) _MessageText->SetText(text);
    }
    // Pops the pill up from nothing. It is activated first, then any tween still running from an
    // earlier toast is killed, because two tweens would fight over the same scale. Starting again
    // from zero makes a second toast in quick succession pop like the first; OutBack overshoots
    // full size a little before it settles.
    void Show() override {
        if (!_TransformBonusHud) return;
        _TransformBonusHud->SetActive(true);
        Transform* t = _TransformBonusHud->transform();
        Tweens::Kill(t);
        t->SetLocalScale(Vector3::Zero());
        Tweens::Scale(t, 1.0f, 0.2f)->SetEase(Ease::OutBack)->SetUpdate(true);
    }
    // Disappears at once, without a tween. Show resets the scale itself, so nothing has to be
    // restored here.
    void Hide() override {
        if (_TransformBonusHud) _TransformBonusHud->SetActive(false);
    }
    // Both pointers are set by BuildToast and point into the same canvas as this component. Every
    // use checks for null, so a view without widgets stays silent.
    GameObject* _TransformBonusHud = nullptr;
    Text* _MessageText = nullptr;
};

}  // namespace

// Meant to run once, in the start scene: every call creates a new set of objects, and nothing here
// looks for an existing one. The persistent flag is set on each manager separately, so a manager
// added to this list needs its own.
void CoreViews::BuildCoreManagers() {
    GameObject* app = GameObject::Create("ApplicationManager");
    app->AddComponent<ApplicationManager>()->_IsPersistent = true;
    app->AddComponent<GlobalEffectsData>()->_IsPersistent = true;
    app->AddComponent<ApplicationLanguage>()->_IsPersistent = true;
    app->AddComponent<ActionEventDispatcher>()->_IsPersistent = true;
    app->AddComponent<MissionEventDispatcher>()->_IsPersistent = true;
    app->AddComponent<TimeManager>()->_IsPersistent = true;
    app->AddComponent<GameActionManager>()->_IsPersistent = true;

    GameObject* sound = GameObject::Create("SoundManager");
    sound->AddComponent<SoundManager>()->_IsPersistent = true;
    // The register shares the SoundManager's object, and its clips are added right here, before
    // any of the screens below are built.
    sound->AddComponent<SoundRegister>()->AddSynthesizedClips();

    BuildToast();
    ServicesBootstrap::Create();
    BuildLoadingScreen();
    BuildFade();
}

GameObject* CoreViews::BuildToast() {
    Canvas* canvas = UIFactory::CreateCanvas("ToastCanvas");
    canvas->sortOrder = 150;
    GameObject* root = canvas->gameObject();
    Image* pill = UIFactory::CreateImage("Toast", root, {620, 96}, Color(0.1f, 0.12f, 0.16f, 0.88f), {0, -380});
    pill->SetRoundedRect(40);
    pill->raycastTarget = false;
    Text* label = UIFactory::CreateText("Message", pill->gameObject(), "", 30, {580, 80});
    label->alignH = TextAlignH::Center;
    label->alignV = TextAlignV::Middle;
    label->color = Color::White();
    // The view goes on the root and not on the pill, since the pill is what Show and Hide switch
    // on and off.
    auto* view = root->AddComponent<ToastView>();
    view->_TransformBonusHud = pill->gameObject();
    view->_MessageText = label;
    // Hidden until the first message; Show activates it again.
    pill->gameObject()->SetActive(false);
    auto* manager = root->AddComponent<MessageManager>();
    manager->_IsPersistent = true;
    manager->_UiMessageManager = view;
    return root;
}

namespace {

// The game's name as a logo: round bold letters in the meadow's colours, each
// on its own step of a gentle wave, with a thick outline and a deep shadow.
void BuildLogo(GameObject* parent, Vector2 centre) {
    // Letters and colours are matched by index, so both arrays must keep the same length.
    const char* letters[] = {"M", "e", "a", "d", "o", "w"};
    const Color colours[] = {Color::Bytes(255, 122, 150), Color::Bytes(255, 186, 60), Color::Bytes(132, 206, 86),
                             Color::Bytes(90, 180, 240), Color::Bytes(255, 214, 70), Color::Bytes(180, 130, 240)};
    const int size = 124;
    TextSettings measure;
    measure.font = FontLibrary::Instance().Display().get();
    measure.fontSize = size;
    std::vector<float> widths;
    float total = 0;
    for (const char* l : letters) {
        // Each letter is measured alone and its width cut by 4 percent, which draws the letters
        // slightly together. The same widths give the total, so the word stays centred.
        widths.push_back(TextLayout::Measure(l, measure).x * 0.96f);
        total += widths.back();
    }
    RectTransform* logo = UIFactory::CreateElement("Title", parent, {total + 40, 200}, centre);
    // Starts half the total width left of the centre and moves on by one width per letter. With
    // six letters 100 wide, x starts at -300 and the first centres fall at -250 and -150.
    float x = -total * 0.5f;
    for (size_t i = 0; i < std::size(letters); ++i) {
        float mid = x + widths[i] * 0.5f;
        // The wave in numbers: letter 0 is not lifted, letter 1 rises by sin(1.1) * 14, about
        // 12.5, and letter 4 sinks by about 13.3.
        float lift = std::sin(float(i) * 1.1f) * 14.0f;
        auto letter = [&](const char* name, Vector2 offset, Color color, Color edge, float thickness) {
            // The box is 30 wider than the letter to leave room around the glyph. Wrapping and
            // best fit are turned off below, so that the letter keeps the size it was measured at.
            Text* t = UIFactory::CreateText(name, logo->gameObject(), letters[i], size, {widths[i] + 30, 180},
                                            Vector2{mid, lift} + offset);
            t->alignH = TextAlignH::Center;
            t->alignV = TextAlignV::Middle;
            t->wrap = false;
            t->bestFit = false;
            t->color = color;
            t->effect.kind = TextEffect::Kind::Outline;
            t->effect.color = edge;
            t->effect.size = thickness;
        };
        // The shadow is made first so that its own letter is drawn over it. It sits 9 lower and
        // uses the same outline thickness, so both shapes match.
        letter("Shadow", {0, -9}, Color::Bytes(40, 80, 40, 170), Color::Bytes(40, 80, 40, 170), 7);
        letter("Letter", {0, 0}, colours[i], Color::Bytes(255, 255, 255), 7);
        x += widths[i];
    }
}

}  // namespace

GameObject* CoreViews::BuildLoadingScreen() {
    Canvas* canvas = UIFactory::CreateCanvas("LoadingCanvas");
    canvas->sortOrder = 100;
    GameObject* root = canvas->gameObject();
    auto* manager = root->AddComponent<LoadingManager>();
    manager->_IsPersistent = true;

    RectTransform* screen = UIFactory::CreateElement("LoadingScreen", root);
    screen->Stretch();
    GameObject* panel = screen->gameObject();
    // The group sits on the panel above all the artwork, so its alpha can fade the whole screen at
    // once.
    auto* group = panel->AddComponent<CanvasGroup>();
    Image* sky = UIFactory::CreateImage("Sky", panel, {720, 1280}, Color::Bytes(126, 200, 240));
    sky->rectTransform()->Stretch();
    // Only the top of this large ellipse forms the hill: its centre is at -620 and half its height
    // is 450, so the crest is at -170, above the texts and the bar.
    Image* hill = UIFactory::CreateImage("Meadow", panel, {1400, 900}, Color::Bytes(112, 190, 92), {0, -620});
    hill->SetCircle();
    Image* sun = UIFactory::CreateImage("Sun", panel, {180, 180}, Color::Bytes(255, 226, 110), {230, 420});
    sun->SetCircle();
    BuildLogo(panel, {0, 210});
    Text* info = UIFactory::CreateText("Information", panel, "", 30, {600, 60}, {0, -300});
    info->alignH = TextAlignH::Center;
    info->color = Color::White();
    Slider* bar = UIFactory::CreateFillBar("Progress", panel, {480, 34}, Color(0, 0, 0, 0.3f),
                                           Color::Bytes(255, 214, 90), {0, -380});
    Text* percent = UIFactory::CreateText("Percent", panel, "0%", 28, {200, 40}, {0, -430});
    percent->alignH = TextAlignH::Center;
    percent->color = Color::White();
    manager->_CanvasGroup = group;
    manager->UILoadingInformation = info;
    manager->progressBar = bar;
    manager->progressText = percent;
    // Only the panel is hidden; the LoadingManager on the root stays active and can show it when a
    // load begins.
    panel->SetActive(false);
    return root;
}

GameObject* CoreViews::BuildFade() {
    Canvas* canvas = UIFactory::CreateCanvas("FadeCanvas");
    canvas->sortOrder = 200;
    GameObject* root = canvas->gameObject();
    RectTransform* curtain = UIFactory::CreateElement("Curtain", root);
    curtain->Stretch();
    auto* group = curtain->gameObject()->AddComponent<CanvasGroup>();
    // The curtain starts opaque and, unlike the toast and the loading screen, active. The screen
    // is therefore black until something lowers this alpha.
    group->alpha = 1;
    Image* black = UIFactory::CreateImage("Black", curtain->gameObject(), {720, 1280}, Color::Black());
    black->rectTransform()->Stretch();
    auto* fade = root->AddComponent<FadeInOut>();
    fade->_IsPersistent = true;
    fade->mTrans = root->transform();
    // The FadeInOut gets the group on the curtain, not one on the canvas root, so its alpha acts
    // on the black image below it.
    fade->fadeCanvas = group;
    return root;
}

}  // namespace meadow
