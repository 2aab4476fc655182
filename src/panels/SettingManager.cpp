/*
 * Opens and closes the settings dialog, flips the stored sound and music switches, and hands
 * checked page links to the device. Callers reach it through a hook set at awake, which leads to
 * EnableHud. Opening takes the application's dialog slot, stops touch on the field and shows the
 * coin header; closing reverses this and is guarded by _isOpen. Each switch writes the stored
 * value first, then lets the view and the sound code follow it.
 */
#include "panels/SettingManager.h"

#include "core/ApplicationManager.h"
#include "core/GameConfig.h"
#include "core/SoundManager.h"
#include "core/UILanguageManager.h"
#include "merge/GameManager.h"
#include "merge/MergeHooks.h"
#include "merge/MergeViews.h"
#include "panels/UISettingManager.h"
#include "platform/device/UrlOpener.h"
#include "platform/engine/Log.h"

namespace meadow {

void SettingManager::OnSingletonAwake() {
    // The hook looks the instance up at each call and returns false when there is none, so the
    // caller can tell that nothing opened.
    MergeHooks::openSettings = [] {
        SettingManager* settings = Instance();
        if (!settings) return false;
        settings->EnableHud();
        return true;
    };
}

void SettingManager::OnSingletonDestroy() { MergeHooks::openSettings = nullptr; }

void SettingManager::EnableHud() {
    // The slot comes first because taking it closes the dialog that held it, and such a close can
    // turn touch on and raise the level header. Done later, it would undo the lines below.
    if (ApplicationManager* app = ApplicationManager::Instance()) app->SetDialog(this);
    _isOpen = true;
    if (UISettingManager* view = _UiSettingManager.Get()) view->EnableHud();
    if (GameManager* game = GameManager::Instance()) game->DisableTouch();
    if (IMainHud* hud = MergeViews::Hud()) hud->EnableHudCoins();
}

void SettingManager::DisableHud() {
    // A repeated close stops here, so touch is not turned on twice and no second ad is asked for.
    if (!_isOpen) return;
    _isOpen = false;
    if (UISettingManager* view = _UiSettingManager.Get()) view->DisableHud();
    if (GameManager* game = GameManager::Instance()) game->EnableTouch();
    if (IMainHud* hud = MergeViews::Hud()) hud->EnableHudLevel();
    if (ApplicationManager* app = ApplicationManager::Instance()) app->UnSetDialog(this);
    MergeHooks::ShowInterstitial();
}

void SettingManager::SetSound() {
    // The tap is heard before the switch, so switching sound off still sounds.
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    Contains::SetSoundOn(!Contains::IsSoundOn());
    if (UISettingManager* view = _UiSettingManager.Get()) view->RefreshSoundUI(true);
    SoundManagerExtension::SetStateSound(Contains::IsSoundOn());
}

void SettingManager::SetMusic() {
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    // Flipped before the two calls below, because SetStateMusic is given the value read back from
    // the store.
    Contains::SetMusicOn(!Contains::IsMusicOn());
    if (UISettingManager* view = _UiSettingManager.Get()) view->RefreshMusicUI(true);
    SoundManagerExtension::SetStateMusic(Contains::IsMusicOn());
}

void SettingManager::OpenLanguage() {
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    UILanguageManager* language = UILanguageManager::Instance();
    if (!language) return;
    // Taking the slot closes this panel; the language panel returns to the merge world.
    // (The coin header stays down: the language panel closes without raising the level header again.)
    language->EnableHud();
}

bool SettingManager::IsWebLink(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
    if (url.size() > 2048) return false;
    // The unsigned type matters: as negative signed values, bytes from 0x80 up would count as
    // below 0x20 and be refused.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool SettingManager::OpenPage(const std::string& url) {
    if (!IsWebLink(url)) {
        Log::Warning("[SettingManager] a page link that is not a web link is not opened");
        return false;
    }
    return UrlOpener::Open(url);
}

void SettingManager::OpenTwitterFanpage() {
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    OpenPage(_TwitterFanpage);
}

void SettingManager::OpenFacebookFanpage() {
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    OpenPage(_FacebookFanpage);
}

}  // namespace meadow
