#pragma once
// SettingManager: the settings panel, a dialog opened from the HUD: switches
// for sound effects and music (stored at the tap as "IsSoundOn"/"IsMusicOn"),
// a button that opens the language panel, and two buttons that open the
// game's pages on two social services. UISettingManager draws it.
#include <string>

#include "core/IDialog.h"
#include "platform/engine/Object.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class UISettingManager;

class SettingManager : public Singleton<SettingManager>, public IDialog {
public:
    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;

    void EnableHud() override;
    void DisableHud() override;
    Component* DialogComponent() override { return this; }
    bool IsOpen() const { return _isOpen; }

    // The switches: flip the stored setting and fade the sound or music with it.
    void SetSound();
    void SetMusic();
    // Opens the language panel over the merge world (closing this one); only the
    // tap sound without a language panel.
    void OpenLanguage();
    // The two page links (checked web links only).
    void OpenTwitterFanpage();
    void OpenFacebookFanpage();
    // http or https, printable, no spaces: the only links the pages open.
    static bool IsWebLink(const std::string& url);

    std::string _TwitterFanpage;
    std::string _FacebookFanpage;
    Ref<UISettingManager> _UiSettingManager;

private:
    bool OpenPage(const std::string& url);

    bool _isOpen = false;
};

}  // namespace meadow
