#pragma once
// CtavixCPE: the cross-promotion of the publisher's other games. One
// persistent controller asks the offer server (a setting; with none set
// nothing is ever sent) for this device's offers, rotates them on the small
// other-games button of the merge world's HUD, opens an offer's page, and
// shows a reward panel for every finished task not paid yet, paying its
// diamonds once per offer id across restarts.
//
// Trust rules, since the answer comes from outside: the endpoint must be
// https (refused at start otherwise); the answer is read only when it is at
// most 256 KB of well-formed JSON; only rewards of 1..1000 diamonds are paid,
// each offer id once (the marker "CPE_Completed_<aid>" is written and flushed
// before the diamonds are credited, and checked again right before); pages
// open only for https and the store schemes, with the device id attached only
// for the hosts the settings allow. Neither the answer nor the device id is
// ever written to the log.
//
// The widgets belong to the scene that shows them: the scene builder binds
// them with BindView, and they read as absent once that scene is gone.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Singleton.h"
#include "services/RootAdsData.h"

namespace meadow {

class Button;
class GameObject;
class Image;
class TavixCPE;
class Text;

// The panel's widgets, as the scene made them (any may be absent).
struct CPEView {
    Ref<Image> AdImage;
    Ref<GameObject> AdButton;
    Ref<GameObject> AdsPanel;
    Ref<Text> MoreGameTitle;
    Ref<Text> AdsDec;
    Ref<Text> AdsTips;
    Ref<Text> RewardNumText;
    Ref<Image> BigAdsImage;
    Ref<Text> DownloadText;
    Ref<Text> AlreadyText;
    Ref<GameObject> RewardPanel;
    Ref<Text> RewardTitle;
    Ref<Text> RewardDec;
    Ref<Text> RewardNum;
    Ref<Image> RewardBigAdsImage;
    Ref<Text> ReceivedBtnText;
    // Plays the button's animator state (the scene's animation of it).
    std::function<void(const std::string& state)> playAnimation;
    // World position of the HUD's diamond counter, when the HUD has one.
    std::function<std::optional<Vector3>()> diamondTarget;
};

class CtavixCPE : public Singleton<CtavixCPE> {
public:
    static constexpr const char* Key_CompletedPrefix = "CPE_Completed_";
    static constexpr int MinReward = 1;
    static constexpr int MaxReward = 1000;

    CtavixCPE() { _IsPersistent = true; }

    // Settings ("crossPromotion." in settings.json), read at creation.
    bool isNeedGAID = true;
    bool isNeedUDID = false;
    bool isTest = false;
    std::string TestRequestUrl;
    std::string NormalRequestUrl;
    float intervalTime = 5;             // seconds between offers on the button
    float ANIMTAION_CHANGE_TIME = 20;   // seconds between the button's animations
    std::string appId;                  // form field "appid"
    std::vector<std::string> deviceIdHosts;  // page hosts that get the device id
    float timeoutSeconds = 10, connectTimeoutSeconds = 5;  // real time

    // State.
    float curTime = 0, curAnimtionTime = 0;
    bool isStartChangeTexture = false;
    std::optional<RootAdsData> rootAdsData;
    std::string curAdsUrl, curAid;
    int curIndex = -1;
    int rewardIndex = -1;
    std::string RewardDecStr;
    std::string RequestUrl;
    std::string GAID, UDID;
    bool initGAIDComplete = false, initUDIDComplete = false, initAdsComplete = false;
    std::vector<int> AdsList;             // offers to rotate (indices)
    std::vector<int> ReceivedRewardList;  // finished, unpaid tasks (indices, one per aid)

    // Button handlers.
    void ShowAdsPanel();
    void Close();
    void OnDownloadButtonClick();
    void OnClickClaimReward();
    void CloseRewardPanel();

    // Steps.
    void InitGAIDData();
    void RefreshAdsGameInfo();
    void InitAdsGameInfo();
    void ScreeningAds();
    void InitRewardPanel();
    bool SetInfoRewardPanel(int index);
    void SendReward(const AdsItem& rewardInfo);
    void RefreshLanguag();
    TavixCPE* GetTavixCPE();

    // The scene's widgets (replaces the previous ones); texts are set and the button hidden.
    void BindView(CPEView view);
    const CPEView& view() const { return _view; }

    // The page an offer opens, or empty when its link is refused.
    std::string OfferPage(const std::string& adsUrl, const std::string& aid) const;
    // Whether the reward of this offer id was paid.
    static bool IsClaimed(const std::string& aid);
    // The endpoint in use, empty when requests are off (none set, or not https).
    bool requestsEnabled() const { return !RequestUrl.empty(); }
    int requestsSent() const { return _requestsSent; }

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

protected:
    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;

private:
    void ReadSettings();
    void OnGetGAID();
    void OnGetUDID();
    void OnAnswer(const std::string& answer, bool isError);
    void ShowOffer(const AdsItem& item);
    void SetButtonVisible(bool visible);
    void HidePanels();
    bool IsPayable(const AdsItem& item) const;

    CPEView _view;
    Ref<TavixCPE> _bridge;
    bool _requested = false;  // the first request was made
    int _requestsSent = 0;
    uint64_t _requestSerial = 0;
};

}  // namespace meadow
