#pragma once
// FreeEggManager: the free egg, a dialog of the merge world. While the
// quick-buy button is in its free state a tap on it opens this offer: the
// button's animal for a rewarded video instead of coins. Closing it without
// the video ends the button's free state.
#include <string>

#include "core/EventHub.h"
#include "core/IDialog.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class Text;
class UIAnimalIcon;

// The free egg's panel: the animal offered, its title and description, the video button.
class FreeEggUIManager : public Component {
public:
    void Start() override;
    void Show(int level);
    void Hide();
    bool IsShown() const;
    void RefreshLanguage();
    // Buttons.
    void FreeEgg();
    void Close();

    GameObject* panel = nullptr;
    Text* title = nullptr;
    UIAnimalIcon* sprite = nullptr;
    Text* description = nullptr;
    Text* labelFree = nullptr;
    Text* labelWatchAds = nullptr;

private:
    EventSubscription _languageSub;
};

class FreeEggManager : public Singleton<FreeEggManager>, public IDialog {
public:
    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;

    // Opens the offer for the buy button's animal (or the top animal's show level).
    void EnableHud() override;
    // Closes it (both ways); the close button also ends the buy button's free state.
    void DisableHud() override;
    void CloseButton();
    Component* DialogComponent() override { return this; }
    // The video button; refused on a full field.
    void FreeEgg();
    bool IsOpen() const { return _isOpen; }

    FreeEggUIManager* uiManager = nullptr;
    int eggLv = 1;

private:
    bool _isOpen = false;
};

}  // namespace meadow
