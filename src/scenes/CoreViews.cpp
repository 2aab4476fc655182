#include "scenes/CoreViews.h"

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
#include "services/ServicesBootstrap.h"

namespace meadow {
namespace {

// The toast: a dark rounded pill near the bottom of the screen.
class ToastView : public UIMessageManager {
public:
    void SetText(const std::string& text) override {
        if (_MessageText) _MessageText->SetText(text);
    }
    void Show() override {
        if (!_TransformBonusHud) return;
        _TransformBonusHud->SetActive(true);
        Transform* t = _TransformBonusHud->transform();
        Tweens::Kill(t);
        t->SetLocalScale(Vector3::Zero());
        Tweens::Scale(t, 1.0f, 0.2f)->SetEase(Ease::OutBack)->SetUpdate(true);
    }
    void Hide() override {
        if (_TransformBonusHud) _TransformBonusHud->SetActive(false);
    }
    GameObject* _TransformBonusHud = nullptr;
    Text* _MessageText = nullptr;
};

}  // namespace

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
    auto* view = root->AddComponent<ToastView>();
    view->_TransformBonusHud = pill->gameObject();
    view->_MessageText = label;
    pill->gameObject()->SetActive(false);
    auto* manager = root->AddComponent<MessageManager>();
    manager->_IsPersistent = true;
    manager->_UiMessageManager = view;
    return root;
}

GameObject* CoreViews::BuildLoadingScreen() {
    Canvas* canvas = UIFactory::CreateCanvas("LoadingCanvas");
    canvas->sortOrder = 100;
    GameObject* root = canvas->gameObject();
    auto* manager = root->AddComponent<LoadingManager>();
    manager->_IsPersistent = true;

    RectTransform* screen = UIFactory::CreateElement("LoadingScreen", root);
    screen->Stretch();
    GameObject* panel = screen->gameObject();
    auto* group = panel->AddComponent<CanvasGroup>();
    Image* sky = UIFactory::CreateImage("Sky", panel, {720, 1280}, Color::Bytes(126, 200, 240));
    sky->rectTransform()->Stretch();
    Image* hill = UIFactory::CreateImage("Meadow", panel, {1400, 900}, Color::Bytes(112, 190, 92), {0, -620});
    hill->SetCircle();
    Image* sun = UIFactory::CreateImage("Sun", panel, {180, 180}, Color::Bytes(255, 226, 110), {230, 420});
    sun->SetCircle();
    Text* title = UIFactory::CreateText("Title", panel, "Meadow", 96, {640, 140}, {0, 200});
    title->alignH = TextAlignH::Center;
    title->alignV = TextAlignV::Middle;
    title->color = Color::White();
    title->effect.kind = TextEffect::Kind::Outline;
    title->effect.color = Color::Bytes(60, 110, 50);
    title->effect.size = 4;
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
    group->alpha = 1;
    Image* black = UIFactory::CreateImage("Black", curtain->gameObject(), {720, 1280}, Color::Black());
    black->rectTransform()->Stretch();
    auto* fade = root->AddComponent<FadeInOut>();
    fade->_IsPersistent = true;
    fade->mTrans = root->transform();
    fade->fadeCanvas = group;
    return root;
}

}  // namespace meadow
