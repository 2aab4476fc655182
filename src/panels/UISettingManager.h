#pragma once
// UISettingManager: the settings panel: the sound and music switches (a knob
// sliding along its track), the language button with the current language's
// badge, and two round buttons for the game's pages. The switches keep no
// state: they are drawn from the stored settings.
#include "core/EventHub.h"
#include "core/LanguageIcon.h"
#include "platform/engine/Component.h"

namespace meadow {

class Image;
class RectTransform;
class Text;

class UISettingManager : public Component {
public:
    static constexpr float KnobSeconds = 0.1f;

    // Builds the hidden panel (and the settings manager) under a canvas.
    static UISettingManager* Build(GameObject* canvas);

    void Start() override;

    void EnableHud();
    void DisableHud();
    bool IsShown() const;
    void RefreshLanguage();
    // Draws a switch from its setting: the knob at the right end on a lit track
    // when on, at the left end on a grey track when off; animated or at once.
    void RefreshSoundUI(bool isAnimation);
    void RefreshMusicUI(bool isAnimation);

    // Buttons.
    void SetSound();
    void SetMusic();
    void OpenLanguage();
    void OpenTwitterFanpage();
    void OpenFacebookFanpage();
    void CloseHud();

    GameObject* _TransformSettingHud = nullptr;
    RectTransform* _TransformPanelSound = nullptr;
    RectTransform* _TransformPanelMusic = nullptr;
    RectTransform* _TransformSound = nullptr;
    RectTransform* _TransformMusic = nullptr;
    Image* _ImagePanelSound = nullptr;
    Image* _ImagePanelMusic = nullptr;
    Text* _LabelSettings = nullptr;
    Text* _LabelLanguage = nullptr;
    Text* _LabelMusic = nullptr;
    Text* _LabelSound = nullptr;
    LanguageIcon _LanguageIcon = LanguageIcon::Default();
    Image* _IconLanguage = nullptr;

private:
    void DrawSwitch(RectTransform* track, RectTransform* knob, Image* image, bool on, bool isAnimation);

    EventSubscription _languageSub;
};

}  // namespace meadow
