#pragma once
// The flip scene's screens: FlipUI holds the four panels (menu, in-game HUD,
// level complete, level fail); the panels' controllers below fill their texts
// and run their buttons; FlipRelifeDialog is the revive offer with its 3-second
// countdown. The views (layout, colours) are made by the scene builder.
#include <functional>

#include "core/IDialog.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class Button;
class Image;
class Text;
class Transform;

class FlipUI : public Singleton<FlipUI> {
public:
    GameObject* menu = nullptr;
    GameObject* inGame = nullptr;
    GameObject* levelComplete = nullptr;
    GameObject* levelFail = nullptr;

    static void Show(GameObject* panel, bool show);
};

class Menu : public Component {
public:
    Text* t_start = nullptr;
    Text* t_title = nullptr;
    Text* t_level = nullptr;
    void Start() override;
    void MenuButtonClicked();
};

class InGame : public Component {
public:
    Transform* player = nullptr;
    Transform* target = nullptr;
    Text* currentLevel = nullptr;
    Text* nextLevel = nullptr;
    Image* fillImage = nullptr;
    Text* t_gems = nullptr;
    Text* t_hint = nullptr;
    float DistanceRequired = 0;
    float CurrentProgressNormalized = 0;

    // Takes the rooms of the level just built.
    void Setup();
    void Start() override;
    void Update() override;

private:
    bool _ready = false;
};

class LevelComplete : public Component {
public:
    int currentLevel = 1;
    double curCoins = 0;
    int curCoinsUnit = 0;
    Text* t_title = nullptr;
    Text* t_btnBack = nullptr;
    Text* t_btnTitle = nullptr;
    Text* t_btnWatchAds = nullptr;
    Text* t_Coins = nullptr;

    // The reward of a level: (highest merge level)² × level number × 10000.
    static double Reward(int lastLevelUnlocked, int levelNumber);

    void OnEnable() override;
    void loadNextScene();
    void GetDoubleAndBack();

private:
    void StoreReward(double value, int unit);
    bool _shown = false;
    bool _leaving = false;
    double _pendingValue = 0;  // a reward not yet paid when the scene started
    int _pendingUnit = 0;
};

class LevelFail : public Component {
public:
    Text* t_title = nullptr;
    Text* t_des = nullptr;
    Text* t_btnBack = nullptr;

    void OnEnable() override;
    void SameScene();

private:
    bool _shown = false;
    bool _leaving = false;
};

class FlipRelifeDialog : public Singleton<FlipRelifeDialog>, public IDialog {
public:
    GameObject* _transHud = nullptr;
    Image* relifeCircle = nullptr;
    Text* t_num = nullptr;
    Text* t_description = nullptr;
    Text* t_continue = nullptr;
    Text* t_watchads = nullptr;
    Text* t_nothanks = nullptr;
    bool isEnable = false;
    float maxTime = 3, currentTime = 0;
    bool beginCal = false;

    void EnableHud() override;
    void DisableHud() override;
    Component* DialogComponent() override { return this; }
    // The watch-video control: plays "FlipJumpRelife" when a video is ready,
    // otherwise the "no more videos" toast shows and the offer stays.
    void RelfeFlipJump();
    // The decline control: the offer ends as the countdown would.
    void Decline();
    void Update() override;

private:
    void Close();
    void Expire();
};

}  // namespace meadow
