#pragma once
// UILanguageManager: the language panel, a dialog of the merge world opened
// from the settings panel. It shows one button per available language (its
// badge and its name in itself) with the language in use marked; picking one
// changes the game's language, saves the choice and refreshes every listening
// panel once. Build() makes the panel's widgets in code under a canvas.
#include <string>
#include <vector>

#include "core/EventHub.h"
#include "core/IDialog.h"
#include "core/LanguageIcon.h"
#include "platform/engine/Pool.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class Button;
class Image;
class Text;

// One language button of the panel, made from the panel's template.
class UILanguageButton : public Component {
public:
    // Shows the selected look (green face, white name, tick) or the plain one.
    void SetSelected(bool selected);
    bool IsSelected() const { return _selected; }

    std::string languageCode;
    Button* button = nullptr;
    Image* face = nullptr;
    Image* faceBase = nullptr;  // the darker slab under the face
    Image* icon = nullptr;
    Text* label = nullptr;
    GameObject* mark = nullptr;

private:
    bool _selected = false;
};

class UILanguageManager : public Singleton<UILanguageManager>, public IDialog {
public:
    // Builds the hidden panel (and its manager) under a canvas; returns the panel's object.
    static GameObject* Build(GameObject* parentCanvas);

    // Opening takes the dialog slot and blocks the field's taps; closing frees both.
    void EnableHud() override;
    void DisableHud() override;
    Component* DialogComponent() override { return this; }

    // One button per available language from the template (replaces any made before).
    void CreateButtons();
    // A button's click: change to its language (saved, listeners told once), mark it.
    void OnClickLanguage(int index);
    void OnClickClose();
    // Marks the button at InstanceId; the title in the current language.
    void RefreshButtons();
    void RefreshLanguage();
    // The button of a language code, or null.
    UILanguageButton* FindButton(const std::string& languageCode) const;

    LanguageIcon _LanguageIcon = LanguageIcon::Default();
    GameObject* _TransformHub = nullptr;         // the panel, shown while open
    GameObject* _TransformCard = nullptr;        // the card that pops in
    GameObject* _GroupButtonLanguage = nullptr;  // parent of the buttons
    Prefab _TransformButtonLanguage;             // the button template
    Text* _LabelLanguage = nullptr;              // title
    Button* _ButtonClose = nullptr;
    std::vector<UILanguageButton*> _ListLanguages;
    int InstanceId = -1;  // index of the selected button, -1 for none
    bool IsEnable = false;

protected:
    void OnSingletonAwake() override;
    void Start() override;

private:
    // InstanceId from the language in use.
    void SelectCurrent();

    EventSubscription _refreshSub;
};

}  // namespace meadow
