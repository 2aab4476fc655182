/*
 * Fetches a list of promoted offers, rotates the unfinished ones on a button and pays diamonds for
 * finished ones. Start collects the device ids the settings require, and RefreshAdsGameInfo holds
 * the request back until they are there. OnAnswer then parses the list, ScreeningAds sorts it into
 * AdsList and ReceivedRewardList (both hold indices into rootAdsData), and InitRewardPanel opens
 * the claim panel or lets Update rotate. The flag isStartChangeTexture ties these together: it is
 * off while a request is out or a panel is opened, and Update does nothing then.
 */
#include "services/CtavixCPE.h"

#include <algorithm>
#include <climits>

#include "core/ActionEventDispatcher.h"
#include "core/GameActionManager.h"
#include "core/GameConfig.h"
#include "core/PlayerData.h"
#include "platform/device/Localization.h"
#include "platform/device/Settings.h"
#include "platform/device/UrlOpener.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/net/WebRequests.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/AsyncImageDownload.h"
#include "services/HttpHelper.h"
#include "services/tavix/TavixCPEAndroid.h"
#include "services/tavix/TavixCPEDesktop.h"
#include "services/tavix/TavixCPEIOS.h"
#include "services/tavix/tavixCPEDefault.h"

namespace meadow {
namespace {

constexpr const char* Tag = "[CPE] ";

// Fills the first occurrence of each placeholder; 3 is the length of "{0}". "{0}: {1}" with "Farm"
// and "Reach level 5" becomes "Farm: Reach level 5". A text without a placeholder stays as it is.
std::string Format(std::string text, const std::string& a, const std::string& b) {
    for (auto [key, value] : {std::pair{"{0}", &a}, std::pair{"{1}", &b}}) {
        size_t at = text.find(key);
        if (at != std::string::npos) text.replace(at, 3, *value);
    }
    return text;
}

// This helper and the two below accept references whose object is unset or destroyed with its
// scene, so callers can update the view without checking which widgets exist.
void SetText(const Ref<Text>& text, const std::string& value) {
    if (Text* t = text.Get()) t->SetText(value);
}

void SetActive(const Ref<GameObject>& go, bool active) {
    if (GameObject* g = go.Get()) g->SetActive(active);
}

void SetTextActive(const Ref<Text>& text, bool active) {
    if (Text* t = text.Get()) t->gameObject()->SetActive(active);
}

bool StartsWithNoCase(const std::string& s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// Splits at commas and spaces, drops empty entries and lowers the case: "A.com, b.org" gives
// "a.com" and "b.org". The comma added to the end flushes the last host.
std::vector<std::string> SplitHosts(const std::string& list) {
    std::vector<std::string> hosts;
    std::string cur;
    for (char c : list + ",") {
        if (c == ',' || c == ' ') {
            if (!cur.empty()) hosts.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(char(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    return hosts;
}

std::string Amount(int value) { return "X " + std::to_string(value); }

}  // namespace

void CtavixCPE::OnSingletonAwake() {
    ReadSettings();
}

void CtavixCPE::ReadSettings() {
    isNeedGAID = Settings::GetBool("crossPromotion.isNeedGAID", true);
    isNeedUDID = Settings::GetBool("crossPromotion.isNeedUDID", false);
    isTest = Settings::GetBool("crossPromotion.isTest", false);
    TestRequestUrl = Settings::GetString("crossPromotion.testRequestUrl");
    NormalRequestUrl = Settings::GetString("crossPromotion.normalRequestUrl");
    intervalTime = float(Settings::GetDouble("crossPromotion.intervalTime", 5));
    ANIMTAION_CHANGE_TIME = float(Settings::GetDouble("crossPromotion.animationChangeTime", 20));
    appId = Settings::GetString("crossPromotion.appId", "org.meadow.game");
    // Out-of-range settings are pulled to the nearest limit: 0 becomes 1 second and 300 becomes
    // 60.
    timeoutSeconds = float(std::clamp(Settings::GetDouble("crossPromotion.timeoutSeconds", 10), 1.0, 60.0));
    connectTimeoutSeconds =
        float(std::clamp(Settings::GetDouble("crossPromotion.connectTimeoutSeconds", 5), 1.0, 30.0));
    std::string authorities = Settings::GetString("crossPromotion.trustedAuthorities");
    // An empty setting leaves the authorities of WebRequests untouched.
    if (!authorities.empty())
        if (WebRequests* web = WebRequests::Get()) web->SetTrustedAuthorities(authorities);

    RequestUrl = isTest ? TestRequestUrl : NormalRequestUrl;
    // Clearing the address also keeps its host out of deviceIdHosts below.
    if (!RequestUrl.empty() && !WebRequests::IsHttps(RequestUrl)) {
        Log::Error(std::string(Tag) + "the offer server must be an https address; offers are off");
        RequestUrl.clear();
    }
    deviceIdHosts = SplitHosts(Settings::GetString("crossPromotion.deviceIdHosts"));
    // The offer server's own host joins the configured ones, so OfferPage may add the device id to
    // links that lead there.
    if (!RequestUrl.empty()) deviceIdHosts.push_back(WebRequests::HostOf(RequestUrl));
}

// Needs the settings from ReadSettings, since InitGAIDData decides by them which ids to ask for.
void CtavixCPE::Start() {
    SetButtonVisible(false);
    AdsList.clear();
    ReceivedRewardList.clear();
    RefreshLanguag();
    InitGAIDData();
}

// The bridge sits on its own persistent object and can outlive this one, so its callbacks are
// taken off here.
void CtavixCPE::OnSingletonDestroy() {
    if (TavixCPE* bridge = _bridge.Get()) {
        bridge->OnGetGAIDSuccessfully = nullptr;
        bridge->OnGetUDIDSuccessfully = nullptr;
    }
}

// Makes the bridge on first use, and again if its object was destroyed. The order of the platform
// tests matters: Android builds also define __linux__, and iOS builds also define __APPLE__, so
// the narrower test comes first.
TavixCPE* CtavixCPE::GetTavixCPE() {
    if (TavixCPE* bridge = _bridge.Get()) return bridge;
#if defined(__ANDROID__)
    GameObject* go = GameObject::Create(TavixCPEAndroid::kObjectName);
    TavixCPE* bridge = go->AddComponent<TavixCPEAndroid>();
#elif defined(MEADOW_IOS)
    GameObject* go = GameObject::Create("TavixCPEIOS");
    TavixCPE* bridge = go->AddComponent<TavixCPEIOS>();
#elif defined(__linux__) || defined(_WIN32) || defined(__APPLE__)
    GameObject* go = GameObject::Create("TavixCPEDesktop");
    TavixCPE* bridge = go->AddComponent<TavixCPEDesktop>();
#else
    GameObject* go = GameObject::Create("tavixCPEDefault");
    TavixCPE* bridge = go->AddComponent<tavixCPEDefault>();
#endif
    GameObject::DontDestroyOnLoad(go);
    _bridge = bridge;
    return bridge;
}

void CtavixCPE::InitGAIDData() {
    // No endpoint, no ids asked for and nothing sent.
    if (!requestsEnabled()) return;
    TavixCPE* bridge = GetTavixCPE();
    Ref<CtavixCPE> self(this);
    if (isNeedGAID) {
        // The callback is set before the id is asked for, so an id that arrives later has someone
        // to tell. The checked reference covers this component being gone by then.
        bridge->OnGetGAIDSuccessfully = [self] {
            if (CtavixCPE* c = self.Get()) c->OnGetGAID();
        };
        std::string id;
        // An id that is already known counts at once; otherwise the flag stays false until the
        // callback comes.
        if (bridge->TryGetGAID(id) == GAIDState::Success) {
            GAID = id;
            initGAIDComplete = true;
        }
    }
    if (isNeedUDID) {
        bridge->OnGetUDIDSuccessfully = [self] {
            if (CtavixCPE* c = self.Get()) c->OnGetUDID();
        };
        std::string id;
        if (bridge->TryGetUDID(id) == GAIDState::Success) {
            UDID = id;
            initUDIDComplete = true;
        }
    }
    // Goes through now if each required id is ready or none is required; otherwise it returns, and
    // the callbacks try again.
    RefreshAdsGameInfo();
}

// The callback carries no id, so the bridge is asked again; anything but Success leaves the flag
// as it was.
void CtavixCPE::OnGetGAID() {
    std::string id;
    if (TavixCPE* bridge = _bridge.Get(); bridge && bridge->TryGetGAID(id) == GAIDState::Success) {
        GAID = id;
        initGAIDComplete = true;
    }
    // Once the first request has gone out, a late callback only updates GAID, which the next
    // request then sends.
    if (!initAdsComplete) RefreshAdsGameInfo();
}

void CtavixCPE::OnGetUDID() {
    std::string id;
    if (TavixCPE* bridge = _bridge.Get(); bridge && bridge->TryGetUDID(id) == GAIDState::Success) {
        UDID = id;
        initUDIDComplete = true;
    }
    if (!initAdsComplete) RefreshAdsGameInfo();
}

// Called after each id arrives. With both required, the first to arrive stops at the other's test
// and the second starts the request.
void CtavixCPE::RefreshAdsGameInfo() {
    if (isNeedGAID && !initGAIDComplete) return;
    if (isNeedUDID && !initUDIDComplete) return;
    initAdsComplete = true;
    InitAdsGameInfo();
}

void CtavixCPE::OnApplicationPause(bool paused) {
    // Coming back to the game asks for the list again, as an offer may have been completed
    // meanwhile. Before the first request this does nothing, so a resume cannot slip past the wait
    // for the ids.
    if (paused || !_requested) return;
    SetButtonVisible(false);
    InitAdsGameInfo();
}

// Clears what the previous answer put on show, then asks anew. A reward whose panel is closed here
// is not marked as claimed, so it is offered again if the new answer still lists it.
void CtavixCPE::InitAdsGameInfo() {
    isStartChangeTexture = false;
    AdsList.clear();
    ReceivedRewardList.clear();
    HidePanels();
    if (!requestsEnabled()) return;
    _requested = true;
    ++_requestsSent;
    FormFields form{{"deviceid", GAID},
                    {"appid", appId},
                    {"language", Localization::SystemLanguageName(Localization::DeviceLanguage())}};
    HttpOptions options;
    options.timeoutSeconds = timeoutSeconds;
    options.connectTimeoutSeconds = connectTimeoutSeconds;
    options.maxBytes = RootAdsData::MaxAnswerBytes;
    // Only the newest request may be answered: if number 1 is still out when a resume sends number
    // 2, the late answer to 1 no longer matches and is dropped.
    uint64_t serial = ++_requestSerial;
    Ref<CtavixCPE> self(this);
    HttpHelper::Request(
        RequestUrl, "post", form,
        [self, serial](const HttpAnswer& answer) {
            CtavixCPE* c = self.Get();
            if (c && serial == c->_requestSerial) c->OnAnswer(answer.data, answer.isError);
        },
        "text", this, options);
}

void CtavixCPE::OnAnswer(const std::string& answer, bool isError) {
    // These answers mean there is nothing to show. Rotation was switched off by InitAdsGameInfo
    // and stays off, and rootAdsData keeps the earlier list.
    if (isError || answer.empty() || answer == "[]" || answer == "error") return;
    std::optional<RootAdsData> data = RootAdsData::Parse(answer);
    if (!data) {
        Log::Warning(std::string(Tag) + "the offer list does not read (" + std::to_string(answer.size()) + " bytes)");
        return;
    }
    Log::Info(std::string(Tag) + "offers: " + std::to_string(answer.size()) + " bytes, " +
              std::to_string(data->GetAdsCount()) + " offers" +
              (data->dropped ? ", " + std::to_string(data->dropped) + " unreadable" : std::string()));
    rootAdsData = std::move(data);
    // The lists must be rebuilt before InitRewardPanel looks at them, because their indices belong
    // to the data just replaced.
    ScreeningAds();
    InitRewardPanel();
}

bool CtavixCPE::IsPayable(const AdsItem& item) const {
    if (item.reward_type != int(RewardType::GameReward) || item.reward_key != int(RewardKey::NormalReward))
        return true;  // pays nothing, but is marked as done like the others
    // Both limits are included. An amount outside them keeps a finished offer out of the claim
    // list.
    return item.reward_value >= MinReward && item.reward_value <= MaxReward;
}

void CtavixCPE::ScreeningAds() {
    AdsList.clear();
    ReceivedRewardList.clear();
    if (!rootAdsData) return;
    std::vector<std::string> listed, unpaid;
    // Tests and records an id in one step. The conditions below call it last, so an entry refused
    // for its amount does not use up its id, and a later payable entry with the same id still gets
    // in.
    auto seen = [](std::vector<std::string>& ids, const std::string& aid) {
        if (std::find(ids.begin(), ids.end(), aid) != ids.end()) return true;
        ids.push_back(aid);
        return false;
    };
    for (int i = 0; i < rootAdsData->GetAdsCount(); ++i) {
        const AdsItem& item = *rootAdsData->GetAdsByIndex(i);
        if (!item.IsCompleted()) {
            if (!seen(listed, item.aid)) AdsList.push_back(i);
        } else if (!IsClaimed(item.aid) && IsPayable(item) && !seen(unpaid, item.aid)) {
            ReceivedRewardList.push_back(i);
        }
    }
}

// Any stored text counts as claimed; OnClickClaimReward writes type, key and amount joined by "_",
// which is never empty.
bool CtavixCPE::IsClaimed(const std::string& aid) {
    return !PlayerData::Read<std::string>(Key_CompletedPrefix + aid, "").empty();
}

void CtavixCPE::InitRewardPanel() {
    if (ReceivedRewardList.empty()) {
        isStartChangeTexture = true;
        return;
    }
    isStartChangeTexture = false;
    // If the entry cannot be shown, CloseRewardPanel turns rotation back on, which would otherwise
    // stay off with no panel to close.
    if (!SetInfoRewardPanel(ReceivedRewardList.front())) {
        CloseRewardPanel();
        return;
    }
    SetActive(_view.RewardPanel, true);
}

bool CtavixCPE::SetInfoRewardPanel(int index) {
    const AdsItem* item = rootAdsData ? rootAdsData->GetAdsByIndex(index) : nullptr;
    if (!item) return false;
    // Remembered so that RefreshLanguag can write the open panel again in another language.
    rewardIndex = index;
    if (Image* image = _view.RewardBigAdsImage.Get())
        if (AsyncImageDownload* images = AsyncImageDownload::Get()) images->SetAsyncImage(item->image, image);
    SetText(_view.RewardDec, Format(RewardDecStr, item->appname, item->description));
    SetText(_view.RewardNum, Amount(item->reward_value));
    return true;
}

void CtavixCPE::OnClickClaimReward() {
    if (ReceivedRewardList.empty()) {
        CloseRewardPanel();
        return;
    }
    int index = ReceivedRewardList.front();
    // Taken off the list before paying, so a second tap acts on the next reward.
    ReceivedRewardList.erase(ReceivedRewardList.begin());
    const AdsItem* item = rootAdsData ? rootAdsData->GetAdsByIndex(index) : nullptr;
    // Checked again at the click, since the list was built when the answer came.
    if (item && !IsClaimed(item->aid) && IsPayable(*item)) {
        // A copy, because `item` points into rootAdsData, which a new answer replaces.
        AdsItem paid = *item;
        // Marked first: a kill between the two steps loses a reward rather than paying it twice.
        PlayerData::Save<std::string>(Key_CompletedPrefix + paid.aid, std::string(RewardTypeName(paid.reward_type)) + "_" +
                                                                          RewardKeyName(paid.reward_key) + "_" +
                                                                          std::to_string(paid.reward_value));
        // Writes the mark out now, before SendReward changes the balance.
        PlayerPrefs::Save();
        SendReward(paid);
    }
    // Moves on to the next reward that can be shown, discarding those that cannot; the panel
    // closes when none is left.
    while (!ReceivedRewardList.empty()) {
        if (SetInfoRewardPanel(ReceivedRewardList.front())) return;
        ReceivedRewardList.erase(ReceivedRewardList.begin());
    }
    CloseRewardPanel();
}

void CtavixCPE::SendReward(const AdsItem& rewardInfo) {
    if (rewardInfo.reward_type != int(RewardType::GameReward) ||
        rewardInfo.reward_key != int(RewardKey::NormalReward))
        return;
    int value = rewardInfo.reward_value;
    if (value < MinReward || value > MaxReward) return;
    // Stops at INT_MAX instead of overflowing: with INT_MAX - 5 diamonds, a reward of 10 gives
    // INT_MAX. Comparing by subtraction avoids forming the sum that would overflow.
    PlayerData::Diamonds = PlayerData::Diamonds > INT_MAX - value ? INT_MAX : PlayerData::Diamonds + value;
    // The balance is saved before the animation starts; `landed` only refreshes the display, so
    // leaving midway costs no diamonds.
    PlayerData::SaveDiamonds();
    Ref<CtavixCPE> self(this);
    auto landed = [self] {
        if (CtavixCPE* c = self.Get())
            ActionManagerExtension::PostActionEvent(c, ActionEnums::ActionID::RefreshUIDiamonds);
    };
    std::optional<Vector3> target = _view.diamondTarget ? _view.diamondTarget() : std::nullopt;
    GameActionManager* actions = GameActionManager::Instance();
    // Without an action manager or a target position there is no flight, and the display is
    // refreshed directly.
    if (actions && target)
        actions->InstanceFxDiamonds(WholeDefine::fx_itemBeginPos, *target, value, landed);
    else
        landed();
}

void CtavixCPE::CloseRewardPanel() {
    SetActive(_view.RewardPanel, false);
    rewardIndex = -1;
    isStartChangeTexture = true;
}

void CtavixCPE::Update() {
    if (!isStartChangeTexture) return;
    // Unscaled time keeps the offers turning while the game's time scale is 0.
    float dt = Time::unscaledDeltaTime();
    curTime += dt;
    curAnimtionTime += dt;
    if (curTime > intervalTime && !AdsList.empty() && rootAdsData) {
        ++curIndex;
        // Wraps to the first offer after the last, so three offers run 0, 1, 2, 0. An entry beyond
        // the current data also falls back to the first.
        if (curIndex >= int(AdsList.size()) || AdsList[size_t(curIndex)] >= rootAdsData->GetAdsCount()) curIndex = 0;
        if (const AdsItem* item = rootAdsData->GetAdsByIndex(AdsList[size_t(curIndex)])) ShowOffer(*item);
        curTime = 0;
        // Shown only after ShowOffer has filled it, so the button does not appear without an
        // offer.
        SetButtonVisible(true);
    }
    // A second timer, independent of the offer change; it restarts even when the view has no
    // button or animation.
    if (curAnimtionTime >= ANIMTAION_CHANGE_TIME) {
        curAnimtionTime = 0;
        if (_view.playAnimation && _view.AdButton) _view.playAnimation("donghua_2");
    }
}

void CtavixCPE::ShowOffer(const AdsItem& item) {
    AsyncImageDownload* images = AsyncImageDownload::Get();
    if (Image* image = _view.AdImage.Get(); image && images) images->SetAsyncImage(item.image, image);
    if (Image* image = _view.BigAdsImage.Get(); image && images) images->SetAsyncImage(item.image, image);
    SetText(_view.DownloadText, item.appname);
    // The two labels exclude each other: the app's name for an offer not begun, the "going on"
    // text for one under way.
    SetTextActive(_view.DownloadText, !item.IsUnderWay());
    SetTextActive(_view.AlreadyText, item.IsUnderWay());
    SetText(_view.AdsDec, item.description);
    SetText(_view.RewardNumText, Amount(item.reward_value));
    // Kept for the click, so the page opened belongs to the offer on display.
    curAid = item.aid;
    curAdsUrl = item.ads_url;
}

void CtavixCPE::ShowAdsPanel() {
    // No offer has been shown yet, so the panel would have nothing to present.
    if (curAid.empty()) return;
    // Rotation stops so that the offer cannot change between opening the panel and tapping
    // download.
    isStartChangeTexture = false;
    SetActive(_view.AdsPanel, true);
}

void CtavixCPE::Close() {
    SetActive(_view.AdsPanel, false);
    isStartChangeTexture = true;
}

void CtavixCPE::OnDownloadButtonClick() {
    SetActive(_view.AdsPanel, false);
    // Rotation resumes even if the link is then refused.
    isStartChangeTexture = true;
    std::string page = OfferPage(curAdsUrl, curAid);
    if (page.empty()) {
        Log::Warning(std::string(Tag) + "the offer's page is not an https or store link; not opened");
        return;
    }
    UrlOpener::Open(page);
}

// Builds the link to open, or returns an empty string to refuse it. Store links and https
// addresses are accepted, and the offer's id is added to the query of both.
std::string CtavixCPE::OfferPage(const std::string& adsUrl, const std::string& aid) const {
    if (!RootAdsData::IsValidAid(aid)) return {};
    bool store = StartsWithNoCase(adsUrl, "market://") || StartsWithNoCase(adsUrl, "itms-apps://");
    if (!store && !WebRequests::IsHttps(adsUrl)) return {};
    for (unsigned char c : adsUrl)
        if (c <= 0x20 || c == 0x7f) return {};
    FormFields fields{{"aid", aid}};
    std::string host = WebRequests::HostOf(adsUrl);
    // The device id goes only to https hosts that match a list entry in full: with "a.example"
    // listed, "b.a.example" gets just the offer's id.
    bool trusted = !store && !GAID.empty() &&
                   std::find(deviceIdHosts.begin(), deviceIdHosts.end(), host) != deviceIdHosts.end();
    if (trusted) fields.emplace_back("device_id", GAID);
    return WebRequests::AppendQuery(adsUrl, fields);
}

void CtavixCPE::RefreshLanguag() {
    Localization& texts = Localization::Shared();
    auto get = [&](const char* key, const char* fallback) {
        return texts.Has(key) ? texts.Get(key) : std::string(fallback);
    };
    // Set before the last step below, which formats the open reward panel's text with it.
    RewardDecStr = get("Text_cpe_reward_description", "You have completed the \"{0}\" task: \n\"{1}\"");
    SetText(_view.MoreGameTitle, get("Text_cpe_more_games", "More Games"));
    SetText(_view.RewardTitle, get("Text_cpe_mission_rewards", "Mission Rewards"));
    SetText(_view.ReceivedBtnText, get("Text_cpe_claim", "Claim"));
    SetText(_view.AlreadyText, get("Text_cpe_task_going_on", "The task is going on"));
    SetText(_view.AdsTips, get("Text_cpe_tips", "Tip: After completing the task, please wait a moment and wait for "
                                                "the rewards to be issued."));
    if (rewardIndex >= 0) SetInfoRewardPanel(rewardIndex);
}

void CtavixCPE::BindView(CPEView view) {
    _view = std::move(view);
    RefreshLanguag();
    SetActive(_view.AdsPanel, false);
    SetActive(_view.RewardPanel, false);
    // The new scene's button holds no offer yet; Update shows it once ShowOffer has filled it.
    SetButtonVisible(false);
    // A scene entered while offers rotate shows them again at the next turn;
    // a pending reward panel opens at once.
    if (rootAdsData && !ReceivedRewardList.empty()) InitRewardPanel();
    else if (rootAdsData) curTime = intervalTime;
}

void CtavixCPE::SetButtonVisible(bool visible) { SetActive(_view.AdButton, visible); }

// Leaves isStartChangeTexture alone, unlike Close and CloseRewardPanel, because InitAdsGameInfo
// needs rotation to stay off until the answer comes.
void CtavixCPE::HidePanels() {
    SetActive(_view.AdsPanel, false);
    SetActive(_view.RewardPanel, false);
    rewardIndex = -1;
}

}  // namespace meadow
