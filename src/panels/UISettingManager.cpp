/*
 * Draws the settings panel with its sound and music switches, language button and two page
 * buttons, and forwards taps to SettingManager. Build creates the manager and the view on one
 * holder and links them. The view stores no setting: the switches are drawn from the Contains
 * queries and the flag from PlayerData, so a setting must be changed before the matching refresh
 * is called. Opening the panel puts the switches in place at once, while a refresh with animation
 * slides the knob.
 */
#include "panels/UISettingManager.h"

#include <any>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "core/GameConfig.h"
#include "core/LanguageEnums.h"
#include "core/PlayerData.h"
#include "core/SoundManager.h"
#include "merge/UIPanelFx.h"
#include "panels/PanelWidgets.h"
#include "panels/SettingManager.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"

namespace meadow {
namespace {

using namespace PanelColors;
constexpr Color TrackOn = Color::Bytes(98, 193, 114);
constexpr Color TrackOff = Color::Bytes(196, 198, 206);
constexpr Vector2 TrackSize{128, 62};
// Leaves a margin of 4 above and below the knob in the 62 high track.
constexpr float KnobSize = 54;

// One settings line: caption at the left, its control at the right.
GameObject* Line(GameObject* card, const char* name, float y, Color color, Icon icon, Text** caption) {
    // The lines are 100 high and Build places them 120 apart, which leaves a gap of 20 between
    // them.
    Image* back = PanelWidgets::Pill(card, name, {500, 100}, {0, y}, Color::Bytes(246, 240, 230), 30);
    Image* badge = PanelWidgets::Circle(back->gameObject(), "Badge", 70, {-200, 0}, color);
    PanelWidgets::IconImage(badge->gameObject(), icon, 42, {0, 0}, Color::White());
    // The caption starts empty and is handed back through the out pointer, which must not be null;
    // RefreshLanguage fills it once the view holds it.
    Text* t = PanelWidgets::Label(back->gameObject(), "", 32, {230, 60}, {-35, 0}, Ink, false);
    t->alignH = TextAlignH::Left;
    *caption = t;
    return back->gameObject();
}

// The whole track is the button, so a tap beside the knob works as well. The three out pointers
// are written without a check and must be valid. The knob starts in the middle, a position that
// stands for neither state, until DrawSwitch moves it.
void Switch(GameObject* line, std::function<void()> onTap, RectTransform** track, RectTransform** knob,
            Image** image) {
    Image* t = UIFactory::CreateImage("Track", line, TrackSize, TrackOn, {170, 0});
    // A radius of half the height, 31 here, turns the ends of the track into half circles.
    t->SetRoundedRect(TrackSize.y * 0.5f);
    auto* button = t->gameObject()->AddComponent<Button>();
    button->onClick.AddListener(std::move(onTap));
    Image* k = PanelWidgets::Circle(t->gameObject(), "Knob", KnobSize, {0, 0}, Color::White());
    *track = t->rectTransform();
    *knob = k->rectTransform();
    *image = t;
}

}  // namespace

UISettingManager* UISettingManager::Build(GameObject* canvas) {
    // The holder is separate from the panel, so closing the panel does not deactivate the two
    // components.
    GameObject* holder = GameObject::Create("Settings", canvas);
    holder->AddComponent<RectTransform>();
    auto* manager = holder->AddComponent<SettingManager>();
    auto* view = holder->AddComponent<UISettingManager>();
    manager->_UiSettingManager = view;
    manager->_TwitterFanpage = "https://twitter.com/meadowgame";
    manager->_FacebookFanpage = "https://www.facebook.com/meadowgame";

    GameObject* card = nullptr;
    view->_TransformSettingHud = PanelWidgets::PanelRoot(canvas, "SettingsPanel", {580, 660}, Color::Bytes(120, 130, 150),
                                                         &view->_LabelSettings, [view] { view->CloseHud(); }, &card);
    // The addresses of the view's members are passed down, so the helpers fill them directly and
    // the refresh methods can find the widgets later.
    GameObject* sound = Line(card, "Sound", 170, Orange, Icon::Star, &view->_LabelSound);
    Switch(sound, [view] { view->SetSound(); }, &view->_TransformPanelSound, &view->_TransformSound,
           &view->_ImagePanelSound);
    GameObject* music = Line(card, "Music", 50, Purple, Icon::Heart, &view->_LabelMusic);
    Switch(music, [view] { view->SetMusic(); }, &view->_TransformPanelMusic, &view->_TransformMusic,
           &view->_ImagePanelMusic);
    GameObject* language = Line(card, "Language", -70, Blue, Icon::Gear, &view->_LabelLanguage);
    Button* pick = PanelWidgets::MakeButton(language, "Pick", {128, 70}, {170, 3}, Color::White(),
                                            [view] { view->OpenLanguage(); }, 22);
    view->_IconLanguage = UIFactory::CreateImage("Flag", pick->gameObject(), {56, 56}, Color::White(), {0, 0});
    // Lets taps on the flag reach the button beneath it.
    view->_IconLanguage->raycastTarget = false;

    Button* a = PanelWidgets::MakeButton(card, "PageA", {110, 110}, {-80, -215}, Color::Bytes(70, 170, 240),
                                         [view] { view->OpenTwitterFanpage(); }, 55);
    PanelWidgets::Label(a->gameObject(), "t", 56, {100, 100}, {0, 2});
    Button* b = PanelWidgets::MakeButton(card, "PageB", {110, 110}, {80, -215}, Color::Bytes(66, 103, 178),
                                         [view] { view->OpenFacebookFanpage(); }, 55);
    PanelWidgets::Label(b->gameObject(), "f", 56, {100, 100}, {0, 2});
    return view;
}

void UISettingManager::Start() {
    _languageSub = ActionManagerExtension::SubscribeActionEvent(
        this, ActionEnums::ActionID::RefreshLanguage, [this](const std::any&) { RefreshLanguage(); });
    // Fills the captions that Build left empty, without waiting for a language change.
    RefreshLanguage();
}


bool UISettingManager::IsShown() const { return _TransformSettingHud && _TransformSettingHud->activeSelf(); }

void UISettingManager::EnableHud() {
    UIPanelFx::Open(_TransformSettingHud);
    // The settings may have changed while the panel was hidden, so both switches are redrawn. They
    // jump into place without animation, since a sliding knob would look like a setting being
    // changed.
    RefreshMusicUI(false);
    RefreshSoundUI(false);
    if (_IconLanguage)
        _IconLanguage->sprite = _LanguageIcon.GetIcon(LanguageEnums::GetLanguageId(PlayerData::DefaultLanguage));
    RefreshLanguage();
}

void UISettingManager::DisableHud() { UIPanelFx::Close(_TransformSettingHud); }

void UISettingManager::RefreshLanguage() {
    PanelWidgets::SetFitted(_LabelLanguage, ApplicationLanguage::Text_label_language);
    PanelWidgets::SetFitted(_LabelMusic, ApplicationLanguage::Text_label_music);
    PanelWidgets::SetFitted(_LabelSettings, ApplicationLanguage::Text_label_settings);
    PanelWidgets::SetFitted(_LabelSound, ApplicationLanguage::Text_label_sound);
    // The flag is updated here as well as on opening, so picking a language while the panel is
    // open changes it at once.
    if (_IconLanguage)
        _IconLanguage->sprite = _LanguageIcon.GetIcon(LanguageEnums::GetLanguageId(PlayerData::DefaultLanguage));
}

// Does nothing without a track and a knob, since both sizes are needed; the image is optional and
// affects just the colour.
void UISettingManager::DrawSwitch(RectTransform* track, RectTransform* knob, Image* image, bool on,
                                  bool isAnimation) {
    if (!track || !knob) return;
    // A movement still running ends where it was going before the next one starts.
    Tweens::Complete(knob->transform());
    // Sizes are read from the widgets, not from the constants, so a resized switch still gets the
    // right end positions.
    float trackWidth = track->sizeDelta().x;
    float knobWidth = knob->sizeDelta().x;
    // The knob stops flush with the track's edge. With a track of 128 and a knob of 54, on gives
    // 64 - 27 = 37 and off gives -37.
    float x = on ? trackWidth / 2 - knobWidth / 2 : knobWidth / 2 - trackWidth / 2;
    // The colour switches immediately, even when the knob takes KnobSeconds to arrive.
    if (image) image->color = on ? TrackOn : TrackOff;
    if (isAnimation)
        Tweens::LocalMoveX(knob->transform(), x, KnobSeconds);
    else
        knob->SetAnchoredPosition({x, 0});
}

// Reads the current setting at the time of the call, so calling it before the setting is stored
// would draw the old state.
void UISettingManager::RefreshSoundUI(bool isAnimation) {
    DrawSwitch(_TransformPanelSound, _TransformSound, _ImagePanelSound, Contains::IsSoundOn(), isAnimation);
}

void UISettingManager::RefreshMusicUI(bool isAnimation) {
    DrawSwitch(_TransformPanelMusic, _TransformMusic, _ImagePanelMusic, Contains::IsMusicOn(), isAnimation);
}

// Changes nothing on screen by itself; the switch moves when RefreshSoundUI is called after the
// change.
void UISettingManager::SetSound() {
    if (SettingManager* m = SettingManager::Instance()) m->SetSound();
}
void UISettingManager::SetMusic() {
    if (SettingManager* m = SettingManager::Instance()) m->SetMusic();
}
void UISettingManager::OpenLanguage() {
    if (SettingManager* m = SettingManager::Instance()) m->OpenLanguage();
}
void UISettingManager::OpenTwitterFanpage() {
    if (SettingManager* m = SettingManager::Instance()) m->OpenTwitterFanpage();
}
void UISettingManager::OpenFacebookFanpage() {
    if (SettingManager* m = SettingManager::Instance()) m->OpenFacebookFanpage();
}
// Plays the tap sound itself, unlike the other handlers here, which just pass the tap on. The
// closing goes through the manager instead of straight to this view's DisableHud.
void UISettingManager::CloseHud() {
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    if (SettingManager* m = SettingManager::Instance()) m->DisableHud();
}

}  // namespace meadow
