#pragma once
// UIGameManager: the main HUD of the merge world. It shows the coin, diamond
// and exchange-currency counters, the player level with its experience bar,
// the profit per second, the field counter, the touch box, the quick-buy
// button, the panel buttons and the challenge buttons, and tells the flights
// where the counters are. It is the view the merge logic talks to (IMainHud)
// and the level header of GameActionManager (ILevelView). Widgets are built
// by HudLayout; every widget field may be missing and is then skipped.
#include <string>

#include "core/EventHub.h"
#include "core/GameActionManager.h"
#include "merge/MergeViews.h"
#include "platform/engine/Component.h"
#include "platform/tween/Tween.h"

namespace meadow {

class Button;
class Image;
class ParticleSystem;
class Text;
class UIAnimalIcon;

class UIGameManager : public Component, public IMainHud, public ILevelView {
public:
    static constexpr float HeaderExpTweenSeconds = 0.2f;

    // Plugs the view in (MergeViews, GameActionManager) / out.
    void Awake() override;
    // Draws every counter and label, subscribes the action events and the speed-up listeners.
    void Start() override;
    // The touch box's fill; the one-frame-late diamond redraw.
    void Update() override;
    void OnDestroy() override;

    static UIGameManager* Instance() { return _instance.Get(); }

    // IMainHud.
    Component* ViewComponent() override { return this; }
    void UpdateTextCoins(bool isAnimation) override;
    void UpdateTextDiamonds(bool isAnimation) override;
    void SetProfitText(const std::string& text) override;
    void UpdateBestScore() override;
    void HideChallengeBtn() override;
    void EnableHudCoins() override;
    void EnableHudLevel() override;
    Vector3 GetPositionHubCoins() override;
    Vector3 GetPositionHubDiamonds() override;
    Vector3 GetPositionHubExp() override;
    Vector3 GetPositionTouchBox() override;
    Vector3 GetPositionBuyButton() override;
    void SetFieldCounter(const std::string& text, Color color) override;
    void SetQuickBuy(const QuickBuyState& state) override;
    void ShakeCoins() override;
    void PlayGoldBurst() override;

    // ILevelView.
    void SetLevelText(int level) override;
    void SetExpBar(float fill, const std::string& text) override;

    // Counters from the save.
    void UpdateTextCoca(bool isAnimation);
    void UpdateTextLevel();
    void UpdateTextExp();
    void UpdateTextProfitPerSec();
    Vector3 GetPositionHubCoca();

    // Buttons. The panel buttons do nothing while _IsInteractReady is false.
    void GetReward();
    void OpenShop();
    void OpenSpeedUp();
    void OpenTradeCoca();
    void OpenDiamondsShop();
    void OpenWheelLucky();
    void OpenSettings();
    void OpenMission();
    void MainBuyCar();
    // The challenge button folds the three challenge buttons out and in.
    void ToggleChallengeBtn();
    void OpenLimited();
    void OpenInfinite();
    void OpenFlipJump();

    // Re-reads every localized label (RefreshLanguage).
    void RefreshLanguage();

    // Widgets (HudLayout fills them).
    Text* _TextDiamonds = nullptr;
    Text* _TextCoca = nullptr;
    Text* _TextLevel = nullptr;
    Text* _TextExp = nullptr;
    Text* _TextCoins = nullptr;
    Text* _TextCoinsHub = nullptr;
    Text* _TextProfitPerSec = nullptr;
    Image* _ImageProcessTimeGetReward = nullptr;
    Image* _LevelProcess = nullptr;
    Transform* _TransformHubCoin = nullptr;
    Transform* _TransformHubLevel = nullptr;
    Transform* _TransformHubDiamonds = nullptr;
    Transform* _TransformHubCoca = nullptr;
    Text* _Text_Challenge = nullptr;
    Text* _text_Level = nullptr;
    Text* _text_Mode1 = nullptr;
    Text* _text_ModeLevel = nullptr;
    Text* t_bestScore = nullptr;
    Text* t_EndlessCount = nullptr;
    Text* _text_FlipMode = nullptr;
    Text* _text_FlipLevel = nullptr;
    GameObject* ChallengeBtn = nullptr;

    // Further parts of this layout.
    Transform* coinIcon = nullptr;        // the main coin counter's icon: flights land there, it shakes
    Transform* levelIcon = nullptr;       // the star of the level header (experience stars land there)
    Transform* touchBox = nullptr;
    GameObject* touchBoxReady = nullptr;  // shown while a free animal is ready
    Text* fieldCounter = nullptr;
    Text* _PriceText = nullptr;
    GameObject* priceHolder = nullptr;    // the price and its coin, hidden in the free state
    UIAnimalIcon* _ShowCarIcon = nullptr;
    GameObject* _ShowCarIconAd = nullptr;
    Button* _MainCarBuyBtn = nullptr;
    Image* buyButtonImage = nullptr;
    GameObject* challengeMenu = nullptr;
    GameObject* speedUpTime = nullptr;    // the running speed-up's time badge
    Text* speedUpTimeText = nullptr;
    ParticleSystem* goldBurst = nullptr;
    // Button captions.
    Text* labelShop = nullptr;
    Text* labelWheel = nullptr;
    Text* labelMissions = nullptr;
    Text* labelSettings = nullptr;
    Text* labelSpeedUp = nullptr;
    Text* labelExchange = nullptr;
    Text* labelEndless = nullptr;
    Text* labelStage = nullptr;
    Text* labelBuyFree = nullptr;

    bool _IsReady = false;
    bool _IsRunningAnimation = false;
    bool _IsEnableHudCoins = false;
    bool _IsInteractReady = false;

private:
    void RegisterEvents();
    // The panel buttons' common gate: interaction allowed, then the tap sound.
    bool PanelTap();
    static Vector3 PositionOf(Transform* t);

    static inline Ref<UIGameManager> _instance;
    EventSubscription _coinsSub, _cocaSub, _diamondsSub, _interactSub, _languageSub;
    TweenHandle _expTween;
    bool _diamondsPending = false;
    int _lastDiamonds = -1;
};

}  // namespace meadow
