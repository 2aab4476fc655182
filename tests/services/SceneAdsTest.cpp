// The scene-level ad components: the primary network's facade over the
// desktop stand-in, and the native-ad panel.
#include "ServicesTestSupport.h"

#include "core/ItemNodeImage.h"
#include "platform/device/Localization.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "services/AdsManager.h"
#include "services/NativeAds.h"

namespace meadow::test {
namespace {

using SceneAdsTest = ServicesTest;

TEST_F(SceneAdsTest, TheRewardedSlotSettlesOnceTheVideoClosesAndFailsAtOnceWhenEmpty) {
    StartServices();
    // Capturing starts before the component is added, because the init line is written during
    // AddComponent.
    Log::Capture log;
    auto* manager = GameObject::Create("Ads")->AddComponent<AdsManager>();
    EXPECT_TRUE(log.Contains("[Ad Manager] Init Event Completed!"));
    Step();
    EXPECT_TRUE(manager->IsRewardVideoAvailable);
    EXPECT_FALSE(manager->IsFullScreenAvailable);  // the game shows no interstitials

    int done = 0, failed = 0;
    for (HouseVideoMode mode : {HouseVideoMode::Watch, HouseVideoMode::Skip}) {
        Kit().headlessMode = mode;
        AdManagerExtension::ExecuteRewardAds(manager, [&] { ++done; }, [&] { ++failed; });
        // The counters carry over between the passes. In the Skip pass the expected 1 is the
        // completion of the Watch pass, so in both passes nothing has settled before the first
        // frame.
        EXPECT_EQ(done + failed, mode == HouseVideoMode::Watch ? 0 : 1);
        Step(3);  // the close, then the settling frame, then the reload
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(log.Contains("[Ad Manager] Reward Video Is Completed!"));
    // Counted per request and not per completion: one watched and one skipped video give 2.
    EXPECT_EQ(Count(Analytics::kFileName, "analytics", "Rewarded"), 2u);

    // Nothing loaded: the failure runs at once and a load is asked for.
    Kit().houseVideo().SetReadiness(HouseVideo::Readiness::Never);
    // The loop ended with a reload while videos were still ready. Asking again under Never is what
    // leaves the slot empty for the next call.
    manager->RefreshRewardVideo();
    Step();
    AdManagerExtension::ExecuteRewardAds(manager, [&] { ++done; }, [&] { ++failed; });
    // No frame has run since the call, so the failure was reported inside it. The three frames
    // that follow show that it is not reported a second time.
    EXPECT_EQ(failed, 2);
    Step(3);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(failed, 2);
    AdManagerExtension::ExecuteBanner(manager);
    EXPECT_TRUE(log.Contains("[Ad Manager] ShowBanner!"));
}

TEST_F(SceneAdsTest, TheNativePanelShowsALoadedAdOnceAndStaysHiddenWithout) {
    // Without this the kit's house ads could fill the slot, and the panel would not stay empty
    // until the ad is injected.
    Settings::Set("houseNative.enabled", "false");
    StartServices();
    RectTransform* root = UIFactory::CreateElement("Native", UIFactory::CreateCanvas()->gameObject(), {600, 300});
    GameObject* panel = GameObject::Create("NativeAds");
    // Inactive while its fields are filled in, so the panel first becomes active with its root and
    // texts in place.
    panel->SetActive(false);
    auto* native = panel->AddComponent<NativeAds>();
    native->rootTrans = root;
    native->t_title = UIFactory::CreateText("Title", root->gameObject(), "", 30, {400, 40});
    native->t_install = UIFactory::CreateText("Install", root->gameObject(), "", 30, {200, 40});
    native->rateImage = UIFactory::CreateImage("Rate", root->gameObject(), {200, 40});
    panel->SetActive(true);
    // The root was created visible, and activating the panel has to hide it at once, before a
    // frame can show an empty card.
    EXPECT_FALSE(root->gameObject()->activeSelf());
    Step(2);
    EXPECT_FALSE(root->gameObject()->activeSelf());

    Kit().InjectNativeAd(Kit().DefaultNetwork(AdType::Native),
                         {"", "", "Meadow Farm", "Grow it", "Install", "Free", 4, "farm"});
    Step();
    EXPECT_TRUE(root->gameObject()->activeSelf());
    EXPECT_EQ(native->t_title->text(), "Meadow Farm");
    EXPECT_EQ(native->t_install->text(), "Install");
    // The rating becomes the filled part of the star image: 4 of 5 is 0.8.
    EXPECT_FLOAT_EQ(native->rateImage->fillAmount, 0.8f);
    // Showing the ad uses up the slot, so the same ad cannot be shown again from it.
    EXPECT_FALSE(Kit().IsNativeLoaded(Kit().DefaultNetwork(AdType::Native)));
}

// The house ads of the desktop kit reach the card as a phone's network's would:
// loaded a frame after the request, in the player's language, one at a time.
TEST_F(SceneAdsTest, HouseNativeAdsLoadInTurnInThePlayersLanguageWithViewsAndClicksRecorded) {
    StartServices();
    Localization& texts = Localization::Shared();
    // Comes before the panel is created, because the ad's texts are in the language that is set
    // when it loads.
    ASSERT_TRUE(texts.ChangeLanguage("de"));
    RectTransform* root = UIFactory::CreateElement("Native", UIFactory::CreateCanvas()->gameObject(), {600, 240});
    GameObject* panel = GameObject::Create("NativeAds");
    auto* native = panel->AddComponent<NativeAds>();
    native->rootTrans = root;
    native->t_title = UIFactory::CreateText("Title", root->gameObject(), "", 30, {400, 40});
    native->t_install = UIFactory::CreateText("Install", root->gameObject(), "", 30, {200, 40});
    native->t_price = UIFactory::CreateText("Price", root->gameObject(), "", 20, {200, 40});
    native->img_mainAds = UIFactory::CreateImage("Main", root->gameObject(), {150, 150});
    native->img_icon = UIFactory::CreateImage("Icon", root->gameObject(), {40, 40});
    native->rateImage = UIFactory::CreateImage("Rate", root->gameObject(), {120, 24});
    native->OnAdClicked();  // nothing shown yet: no click
    // Leaves time for the request, its answer one frame later and the filling of the card.
    Step(3);
    ASSERT_TRUE(root->gameObject()->activeSelf());
    EXPECT_EQ(native->t_title->text(), "Flaschen-Flip");
    EXPECT_EQ(native->t_install->text(), "Spielen");
    EXPECT_EQ(native->t_price->text(), "Gratis");
    EXPECT_EQ(native->img_mainAds->sprite, ItemNodeImage::Game().GetSprite(9));
    EXPECT_NE(native->img_icon->sprite, nullptr);
    // Fractional ratings are not rounded to whole stars: 4.7 / 5 fills 0.94 of the image.
    EXPECT_FLOAT_EQ(native->rateImage->fillAmount, 4.7f / 5.0f);
    Step(3);  // shown once: one impression, the slot used
    EXPECT_EQ(Kit().nativeImpressions(), 1);
    EXPECT_FALSE(Kit().IsNativeLoaded(Kit().DefaultNetwork(AdType::Native)));
    // The click made before an ad was shown must have left no record, and showing an ad does not
    // count as a click.
    EXPECT_EQ(Count(Analytics::kFileName, "adKit", "native_click"), 0u);

    // The slot is already used up, yet the ad is still on the card, so clicks must go to it. Each
    // click is recorded, while the impression stays at one however often the card is tapped.
    native->OnAdClicked();
    native->OnAdClicked();
    auto clicks = Lines(Analytics::kFileName, "adKit", "native_click");
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0]["map"]["ad"], "house_bottle_flip");
    EXPECT_EQ(Count(Analytics::kFileName, "adKit", "native_impression"), 1u);

    // The next load brings the next house ad.
    Kit().LoadNative(Kit().DefaultNetwork(AdType::Native));
    Kit().LoadNative(Kit().DefaultNetwork(AdType::Native));  // one load at a time
    EXPECT_EQ(Kit().CurrentNativeAd(), nullptr);             // answered in the frame loop
    Step();
    ASSERT_NE(Kit().CurrentNativeAd(), nullptr);
    // The second load request was made while the first was still open, so the turn must have moved
    // on by one ad only.
    EXPECT_EQ(Kit().CurrentNativeAd()->id, "house_jump_race");
    EXPECT_EQ(Kit().CurrentNativeAd()->headline, "Sprung-Rennen");
    // The shared language would otherwise stay German for the tests that follow.
    texts.ChangeLanguage("en");
}

// A plain TEST without the fixture, since parsing takes its text as an argument and needs neither
// engine nor data folder.
TEST(HouseNativeCatalogue, AProblemNamesTheEntryAndFieldAndDropsTheEntry) {
    // Used alone as the valid catalogue and again in front of a faulty entry, where it has to
    // survive: the entry without a headline is reported as ads[1], and one ad remains.
    const char* good = R"({"id": "a", "headline": "H", "body": "B", "callToAction": "C", "rating": 4})";
    struct Case {
        std::string json;
        const char* problem;  // empty: none
        size_t ads;
    } cases[] = {
        {std::string(R"({"ads": [)") + good + "]}", "", 1},
        {"[]", "needs an \"ads\" list", 0},
        {"not json", "needs an \"ads\" list", 0},
        {R"({"ads": [3]})", "ads[0]: not an object", 0},
        {std::string(R"({"ads": [)") + good + R"(, {"id": "b", "body": "B", "callToAction": "C", "rating": 3}]})",
         "ads[1]: \"headline\" needs a text", 1},
        {R"({"ads": [{"id": "a", "headline": "H", "body": "B", "callToAction": "C", "rating": 7}]})",
         "ads[0]: \"rating\" needs a number from 0 to 5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<std::string> problems;
        EXPECT_EQ(AdKit::ParseHouseNative(c.json, &problems).size(), c.ads);
        // True when the expected text is empty, which stands for a case without problems.
        if (!*c.problem) {
            EXPECT_TRUE(problems.empty());
        } else {
            // Asserted, because problems[0] is read right after it.
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
            // rfind with position 0 can match only at the start, so this checks that the message
            // begins with the file's name.
            EXPECT_EQ(problems[0].rfind(AdKit::HouseNativeFile, 0), 0u);
        }
    }
}

}  // namespace
}  // namespace meadow::test
