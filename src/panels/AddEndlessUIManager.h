#pragma once
// AddEndlessUIManager: the extra endless-run offer's panel: the title, what it
// gives, today's runs, the time until the next day's free runs (midnight UTC),
// the video button and the 10-diamond button, and the close control.
#include "core/EventHub.h"
#include "platform/engine/Component.h"

namespace meadow {

class Text;

class AddEndlessUIManager : public Component {
public:
    // Builds the hidden panel and the offer's manager under a canvas.
    static AddEndlessUIManager* Build(GameObject* canvas);

    void Start() override;
    // The countdown to the next free runs, once a second while shown.
    void Update() override;

    void EnableHud();
    void DisableHud();
    bool IsShown() const;
    void RefreshLanguage();

    // Buttons.
    void AddTimeForAds();
    void AddTimeForDiamond();
    void Close();

    GameObject* _transHud = nullptr;
    Text* t_title = nullptr;
    Text* t_Destription = nullptr;
    Text* t_times = nullptr;
    Text* t_btnFree = nullptr;
    Text* t_btnWatchAds = nullptr;
    Text* t_runs = nullptr;      // today's runs, "Endless (0/5)"
    Text* t_nextRuns = nullptr;  // the next day's free runs and the time until then
    Text* t_price = nullptr;     // the diamond price
    Text* t_payDiamonds = nullptr;

private:
    void RefreshCountdown();
    EventSubscription _languageSub;
    long long _shownSecond = -1;
};

}  // namespace meadow
