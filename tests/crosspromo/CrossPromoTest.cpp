// The cross-promotion against a local HTTPS offer server: what is sent and
// when, the rotation on the button, the reward panel paying each offer once
// across restarts, and a hostile server that must not pay, break or stall.
#include "crosspromo/CrossPromoSupport.h"

#include "platform/ui/Image.h"
#include "scenes/MergeScene.h"
#include "platform/ui/Text.h"
#include "services/AsyncImageDownload.h"
#include "services/RootAdsData.h"
#include "services/tavix/TavixCPEAndroid.h"

namespace meadow::test {
namespace {

// A missing widget yields a marker text, so a comparison fails readably instead of dereferencing
// null.
std::string TextOf(const Ref<Text>& t) { return t ? t->text() : std::string("<absent>"); }

// The server has an offer ready, so a request that slipped out would be recorded and fail the last
// check. Preferences are kept between the loop's rounds, so a device id made in one round would
// also show in the next.
TEST_F(CrossPromoTest, WithoutAnEndpointNothingLeavesTheMachine) {
    server.Route("/offers", HttpReply::Json(Answer({Offer("a1", 1)})));
    for (const char* endpoint : {"", "http://127.0.0.1/offers", "ftp://127.0.0.1/offers"}) {
        SCOPED_TRACE(endpoint);
        Settings::Set("crossPromotion.normalRequestUrl", endpoint);
        Log::Capture log;
        Start();
        // Longer than the 0.5 s rotation interval, which gives a wrongly started request or
        // rotation time to show itself.
        Pump(0.8);
        EXPECT_EQ(cpe->requestsSent(), 0);
        EXPECT_FALSE(Visible(view.AdButton));
        EXPECT_FALSE(PlayerPrefs::HasKey("CPE_DesktopGAID")) << "no device id is even made";
        bool refused = false;
        for (auto& line : log.Lines()) refused |= line.text.find("must be an https address") != std::string::npos;
        // An empty endpoint just turns the feature off without a message; the two addresses with
        // another scheme must be refused in the log.
        EXPECT_EQ(refused, *endpoint != 0);
    }
    EXPECT_TRUE(server.Seen().empty());
}

TEST_F(CrossPromoTest, OffersAreRequestedAndRotatedOnTheButton) {
    server.Route("/a.png", HttpReply::Status(200, Png(64, 48), "image/png"));
    server.Route("/offers", HttpReply::Json(Answer({Offer("a1", 0, 50, server.Url("/a.png")), Offer("b2", 1, 30),
                                                    Offer("c3", 2, 20), Offer("d4", 0, 10)})));
    // The finished offer is marked as paid beforehand. Otherwise its reward panel would open and
    // hold back the rotation examined below.
    PlayerData::Save<std::string>("CPE_Completed_c3", "GameReward_NormalReward_20");
    Log::Capture log;
    Start();
    ASSERT_TRUE(PumpUntil([&] { return Visible(view.AdButton); }));

    auto seen = server.Seen();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].method, "POST");
    std::string gaid = PlayerPrefs::GetString("CPE_DesktopGAID");
    ASSERT_EQ(gaid.size(), 32u);
    // The body is compared whole, so the order of the fields and any extra field matter too.
    EXPECT_EQ(seen[0].body, "deviceid=" + gaid + "&appid=org.meadow.game&language=" +
                                Localization::SystemLanguageName(Localization::DeviceLanguage()));
    // AdsList holds positions in the answer, not ids: c3 sits at position 2 and is left out,
    // giving 0, 1, 3.
    EXPECT_EQ(cpe->AdsList, (std::vector<int>{0, 1, 3})) << "finished tasks do not rotate";
    EXPECT_EQ(cpe->GAID, gaid);

    // The first offer, then the next one every interval, then round again.
    EXPECT_EQ(TextOf(view.DownloadText), "Game a1");
    EXPECT_EQ(TextOf(view.RewardNumText), "X 50");
    // The picture comes by a request of its own after the offer's text is shown, so it needs a
    // separate wait.
    ASSERT_TRUE(PumpUntil([&] { return view.AdImage->sprite != nullptr; }));
    EXPECT_EQ(view.AdImage->sprite->texture->width(), 64);
    ASSERT_TRUE(PumpUntil([&] { return cpe->curAid == "b2"; }));
    EXPECT_FALSE(Visible(Ref<GameObject>(view.DownloadText->gameObject()))) << "task under way";
    EXPECT_TRUE(Visible(Ref<GameObject>(view.AlreadyText->gameObject())) || !Visible(view.AdsPanel));
    ASSERT_TRUE(PumpUntil([&] { return cpe->curAid == "d4"; }));
    // Reaching a1 again shows the wrap from the last position to the first. No frame runs between
    // here and the clicks below, so a1 is still the current offer when its page opens.
    ASSERT_TRUE(PumpUntil([&] { return cpe->curAid == "a1"; }));

    // The offer panel stops the rotation; download opens the page and resumes it.
    cpe->ShowAdsPanel();
    EXPECT_TRUE(Visible(view.AdsPanel));
    EXPECT_FALSE(cpe->isStartChangeTexture);
    cpe->OnDownloadButtonClick();
    // The second click shows that the built address is not stored back as the offer's link; if it
    // were, aid would appear twice in the second page.
    cpe->OnDownloadButtonClick();
    EXPECT_EQ(opened, (std::vector<std::string>(2, "https://store.example/app/a1?aid=a1")))
        << "the store's host is not the offer server's: no device id, and the query is added once";
    EXPECT_FALSE(Visible(view.AdsPanel));
    EXPECT_TRUE(cpe->isStartChangeTexture);

    // Neither the answer nor the device id reach the log.
    for (auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find(gaid), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("Reach level"), std::string::npos) << line.text;
    }

    // A return to the foreground asks again and hides the button meanwhile.
    size_t before = server.SeenCount("/offers");
    engine->SendApplicationPause(true);
    engine->SendApplicationPause(false);
    // Checked before any frame runs, so the button must disappear on the resume itself and not
    // when the new answer arrives.
    EXPECT_FALSE(Visible(view.AdButton));
    // The count must be exactly one higher: two requests for one return to the foreground would
    // keep the condition false until the wait runs out.
    ASSERT_TRUE(PumpUntil([&] { return server.SeenCount("/offers") == before + 1 && Visible(view.AdButton); }));
}

// Loads the game's real scene instead of calling Start, so the fixture's cpe and view stay unset
// and the widgets are reached through the controller's instance.
TEST_F(CrossPromoTest, TheMergeWorldShowsTheButtonOnceOffersArrive) {
    server.Route("/offers", HttpReply::Json(Answer({Offer("a1", 0, 50)})));
    engine = std::make_unique<Engine>();
    engine->RegisterScene("Scene-Dev", BuildMergeScene);
    engine->LoadScene("Scene-Dev");
    ASSERT_TRUE(PumpUntil([&] {
        CtavixCPE* c = CtavixCPE::Instance();
        // The instance is tested first because it may be null until the scene has created the
        // controller.
        return c && Visible(c->view().AdButton);
    }));
    EXPECT_EQ(CtavixCPE::Instance()->view().AdButton->name(), "OtherGames");
    EXPECT_EQ(TextOf(CtavixCPE::Instance()->view().DownloadText), "Game a1");
}

// Follows one answer through filtering, claiming and a restart. The balance starts at 7, a1 makes
// it 57 and max makes it 1057; ali is marked but adds nothing.
TEST_F(CrossPromoTest, FinishedTasksArePaidOncePerOfferAcrossRestarts) {
    json other = Offer("ali", 2, 30);
    other["reward_type"] = 1;  // paid elsewhere: marked, nothing credited here
    server.Route("/offers", HttpReply::Json(Answer({
                                Offer("paid", 2, 40),  // marked below as paid before
                                Offer("a1", 2, 50),
                                Offer("a1", 2, 50),    // listed twice
                                Offer("neg", 2, -500),
                                Offer("zero", 2, 0),
                                Offer("huge", 2, 1000000000),
                                Offer("max", 2, 1000),
                                other,
                                Offer("run", 1, 70),
                            })));
    PlayerData::Save<std::string>("CPE_Completed_paid", "GameReward_NormalReward_40");
    PlayerData::Diamonds = 7;
    Start();
    ASSERT_TRUE(PumpUntil([&] { return Visible(view.RewardPanel); }));
    // Positions in the answer again: 0 is already marked, 2 repeats a1, 3 to 5 have amounts that
    // are not payable, and 8 is unfinished. That leaves a1 at 1, max at 6 and ali at 7.
    EXPECT_EQ(cpe->ReceivedRewardList, (std::vector<int>{1, 6, 7}));
    EXPECT_FALSE(cpe->isStartChangeTexture) << "no rotation behind the reward panel";
    EXPECT_EQ(TextOf(view.RewardNum), "X 50");
    EXPECT_NE(TextOf(view.RewardDec).find("Game a1"), std::string::npos);

    cpe->OnClickClaimReward();
    EXPECT_EQ(PlayerData::Diamonds, 57);
    EXPECT_EQ(PlayerPrefs::GetString("CPE_Completed_a1"), "GameReward_NormalReward_50");
    // Balance and mark are both in the preferences as soon as the claim returns, with no frame in
    // between. A restart that kept only one of them would pay twice or lose the reward.
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerDiamonds"), 57);
    EXPECT_EQ(TextOf(view.RewardNum), "X 1000");
    // The two claims take max and then ali. With the list used up, the panel closes and the
    // rotation starts again.
    cpe->OnClickClaimReward();
    cpe->OnClickClaimReward();
    EXPECT_EQ(PlayerData::Diamonds, 1057);
    EXPECT_EQ(PlayerPrefs::GetString("CPE_Completed_ali"), "AliPay_NormalReward_30");
    EXPECT_FALSE(Visible(view.RewardPanel));
    EXPECT_TRUE(cpe->isStartChangeTexture);
    // Offers with an amount that is not payable are passed over without a mark, so they do not
    // count as claimed.
    for (const char* aid : {"neg", "zero", "huge"}) EXPECT_FALSE(CtavixCPE::IsClaimed(aid)) << aid;

    // A claim with nothing left, and a claim after the list was emptied, pay nothing.
    cpe->OnClickClaimReward();
    EXPECT_EQ(PlayerData::Diamonds, 1057);

    // The same answer after a restart offers nothing more.
    Restart();
    // The button returns because run is still under way and can rotate; its appearance also proves
    // that the new answer was processed before the list is checked.
    ASSERT_TRUE(PumpUntil([&] { return Visible(view.AdButton); }));
    EXPECT_TRUE(cpe->ReceivedRewardList.empty());
    EXPECT_FALSE(Visible(view.RewardPanel));
    EXPECT_EQ(PlayerData::Diamonds, 1057);
}

// The route changes before the pause, so the refresh cannot bring the reward back.
TEST_F(CrossPromoTest, ARefreshWhileTheRewardPanelIsOpenClosesIt) {
    server.Route("/offers", HttpReply::Json(Answer({Offer("a1", 2, 50)})));
    Start();
    ASSERT_TRUE(PumpUntil([&] { return Visible(view.RewardPanel); }));
    server.Route("/offers", HttpReply::Json("[]"));
    engine->SendApplicationPause(true);
    engine->SendApplicationPause(false);
    // No frame has run since the resume, so the panel closes at once and does not wait for the new
    // answer.
    EXPECT_FALSE(Visible(view.RewardPanel));
    cpe->OnClickClaimReward();  // a tap that was already on its way
    EXPECT_EQ(PlayerData::Diamonds, 0);
    // The late claim must leave no mark either, or a1 could not be paid when a later answer lists
    // it again.
    EXPECT_FALSE(CtavixCPE::IsClaimed("a1"));
}

TEST_F(CrossPromoTest, HostileAnswersAreNoAnswer) {
    std::string big = Answer({Offer("a1", 2, 50)});
    // The padding goes in before the closing brace, so the text stays valid JSON and holds a
    // payable offer. Size is then the only ground for refusing it.
    big.insert(big.size() - 1, ",\"pad\":\"" + std::string(300 * 1024, 'p') + "\"");
    struct Case {
        const char* name;
        HttpReply reply;
    };
    // Several replies carry an a1 offer worth 50 that would pay if the fault around it were
    // ignored. The 500 reply, for instance, has a well-formed body, so only its status can rule it
    // out.
    const Case cases[] = {
        {"oversized", HttpReply::Json(big)},
        {"malformed", HttpReply::Json("{\"ads\": [{\"aid\": \"a1\", \"complete\": 2,")},
        {"not an object", HttpReply::Json("[1,2,3]")},
        {"empty list text", HttpReply::Json("[]")},
        {"error text", HttpReply::Json("error")},
        {"wrong kinds", HttpReply::Json(R"({"ads":[{"aid":"a1","complete":"2","reward_value":"50"}]})")},
        {"number out of range", HttpReply::Json(R"({"ads":[{"aid":"a1","complete":2,"reward_value":1e999}]})")},
        {"bad offer ids", HttpReply::Json(Answer({Offer("../../prefs", 2, 50), Offer(std::string(65, 'a'), 2, 50),
                                                  Offer("", 2, 50)}))},
        {"server error", HttpReply::Status(500, Answer({Offer("a1", 2, 50)}))},
        {"redirect to plain http", HttpReply::Redirect("http://127.0.0.1:1/offers")},
        {"never answers", HttpReply::Stall()},
    };
    // Start gives each case a new engine but keeps the same preferences, so a mark left by any
    // case would still be there for the check after the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Route("/offers", c.reply);
        size_t before = server.SeenCount("/offers");
        Start();
        // Waiting for the request to arrive keeps the checks below from passing merely because
        // nothing was asked yet.
        ASSERT_TRUE(PumpUntil([&] { return server.SeenCount("/offers") > before; }));
        int framesBefore = frames;
        Pump(1.3);  // past the request's time limit
        // A request that blocked the main loop would use up the 1.3 s in a few frames; a running
        // loop sleeps about 1 ms per frame and gets far beyond ten.
        EXPECT_GT(frames - framesBefore, 10) << "frames keep running while the server misbehaves";
        EXPECT_TRUE(cpe->ReceivedRewardList.empty());
        EXPECT_TRUE(cpe->AdsList.empty());
        EXPECT_FALSE(Visible(view.RewardPanel));
        EXPECT_FALSE(Visible(view.AdButton));
        EXPECT_EQ(PlayerData::Diamonds, 0);
    }
    EXPECT_EQ(PlayerPrefs::GetString("CPE_Completed_a1"), "");
}

// Whole numbers an offer cannot hold drop the offer; they are never read wrapped round.
TEST(OfferListTest, NumbersOutOfRangeDropTheOffer) {
    struct Case {
        const char* value;
        bool kept;
    };
    // 18446744073709551615 is 2^64 - 1 and would wrap to -1 in a signed 64-bit integer;
    // 9223372036854775808 is 2^63, one past its maximum. 5e1 equals 50 but is written as a
    // floating-point number, so it is dropped. -7 is kept here, since negative amounts are held
    // back only when rewards are collected.
    for (Case c : {Case{"50", true}, Case{"-7", true}, Case{"1000000001", false}, Case{"18446744073709551615", false},
                   Case{"9223372036854775808", false}, Case{"50.5", false}, Case{"5e1", false}}) {
        SCOPED_TRACE(c.value);
        std::string text = std::string(R"({"ads":[{"aid":"a1","complete":2,"reward_value":)") + c.value + "}]}";
        std::optional<RootAdsData> data = RootAdsData::Parse(text);
        // A bad number costs only its own offer: parsing still succeeds and the loss is counted in
        // dropped.
        ASSERT_TRUE(data);
        EXPECT_EQ(data->GetAdsCount(), c.kept ? 1 : 0);
        EXPECT_EQ(data->dropped, c.kept ? 0 : 1);
    }
    // 1e999 does not fit a double, so here the whole text is rejected, not just one offer.
    EXPECT_FALSE(RootAdsData::Parse(R"({"ads":[{"aid":"a1","reward_value":1e999}]})"));
}

TEST_F(CrossPromoTest, OfferPagesOpenOnlyForSafeLinks) {
    // The space after the comma and the capitals are deliberate: the second host must still match
    // its lower-case form in the cases below.
    Settings::Set("crossPromotion.deviceIdHosts", "games.example, Other.Example");
    server.Route("/offers", HttpReply::Json("[]"));
    Start();
    // The device id has to exist before the expected addresses are put together from it.
    ASSERT_TRUE(PumpUntil([&] { return cpe->requestsSent() == 1 && !cpe->GAID.empty(); }));
    const std::string id = cpe->GAID;
    struct Case {
        std::string url;
        std::string want;  // empty: refused
    };
    // Three outcomes are covered: aid with the device id for listed hosts and the offer server's
    // own, aid alone for other https hosts and market links, and an empty result for a refusal.
    // The first parameter is joined with ? or, if the link already has a query, with &. A host
    // that merely begins with a listed name gets no device id, and plain http is refused even for
    // a listed host.
    const Case cases[] = {
        {"https://games.example/p", "https://games.example/p?aid=a1&device_id=" + id},
        {"https://other.example/p?ref=x", "https://other.example/p?ref=x&aid=a1&device_id=" + id},
        {server.Url("/land"), server.Url("/land") + "?aid=a1&device_id=" + id},
        {"https://tracker.example/p", "https://tracker.example/p?aid=a1"},
        {"https://games.example.evil.com/p", "https://games.example.evil.com/p?aid=a1"},
        {"market://details?id=org.x", "market://details?id=org.x&aid=a1"},
        {"http://games.example/p", ""},
        {"intent://scan/#Intent;scheme=zxing;end", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"https://games.example/p\nx", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(cpe->OfferPage(c.url, "a1"), c.want) << c.url;
    // An ampersand in the id would add a parameter of its own, so the page is refused even though
    // the link is acceptable.
    EXPECT_EQ(cpe->OfferPage("https://games.example/p", "a1&device_id=evil"), "");

    // Sets the current offer directly, bypassing the parser, to show that the click itself applies
    // the refusal.
    cpe->curAid = "a1";
    cpe->curAdsUrl = "file:///etc/passwd";
    cpe->OnDownloadButtonClick();
    EXPECT_TRUE(opened.empty());
}

TEST_F(CrossPromoTest, TheNativeBridgeAnswersLaterAndPlaceholdersCountAsUnsupported) {
    // Stands in for the platform side. The bridge reads "0" as an id that is still to come and
    // "-1" as one the device does not offer.
    struct FakeNative : TavixNativeCPE {
        std::string gaid = "0", initedWith;
        void init(const std::string& objectName) override { initedWith = objectName; }
        std::string getAAID(const std::string&) override { return gaid; }
        std::string getUDID(const std::string&) override { return "-1"; }
    };
    engine = std::make_unique<Engine>();
    std::string id;
    {
        Log::Capture log;
        // Without a factory the component still gets created. It logs the failure, and asking it
        // for an id reports Pending instead of failing.
        TavixCPEAndroid::createNative = nullptr;
        auto* missing = GameObject::Create("TavixCPEAndroid")->AddComponent<TavixCPEAndroid>();
        EXPECT_EQ(missing->TryGetGAID(id), GAIDState::Pending);
        std::vector<std::string> lines;
        for (auto& l : log.Lines()) lines.push_back(l.text);
        EXPECT_NE(std::find(lines.begin(), lines.end(), "tavix cpe init failed"), lines.end());
        EXPECT_NE(std::find(lines.begin(), lines.end(), "please call this method after init!"), lines.end());
    }
    FakeNative* native = nullptr;
    // Ownership passes to the bridge, while the test keeps a plain pointer to look at the fake.
    TavixCPEAndroid::createNative = [&native] {
        auto n = std::make_unique<FakeNative>();
        native = n.get();
        return std::unique_ptr<TavixNativeCPE>(std::move(n));
    };
    auto* bridge = GameObject::Create("TavixCPEAndroid")->AddComponent<TavixCPEAndroid>();
    // The factory is static and its lambda refers to a local variable, so it is cleared as soon as
    // the bridge has been created.
    TavixCPEAndroid::createNative = nullptr;
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->initedWith, "TavixCPEAndroid");
    EXPECT_EQ(bridge->TryGetGAID(id), GAIDState::Pending);
    EXPECT_EQ(bridge->TryGetUDID(id), GAIDState::Unsupported);
    int calls = 0;
    bridge->OnGetGAIDSuccessfully = [&calls] { ++calls; };
    // The literal text GAID is ignored: the callback does not run.
    bridge->OnReceiveGAID("GAID");
    EXPECT_EQ(calls, 0) << "the placeholder id is no id";
    bridge->OnReceiveGAID("38400000-8cf0-11bd-b23e-10b96e40000d");
    EXPECT_EQ(calls, 1);
    // The fake would still answer "0", so Success and the id must come from the value handed to
    // OnReceiveGAID.
    EXPECT_EQ(bridge->TryGetGAID(id), GAIDState::Success);
    EXPECT_EQ(id, "38400000-8cf0-11bd-b23e-10b96e40000d");
}

}  // namespace
}  // namespace meadow::test
