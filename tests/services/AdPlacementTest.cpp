// Rewarded placements through the facade and the house video: which action
// runs, when, and how often; the no-video toast; scene and owner lifetimes;
// the interstitial counter and the observer.
#include "ServicesTestSupport.h"

#include "core/GameHooks.h"
#include "platform/engine/Input.h"
#include "platform/device/Localization.h"
#include "platform/engine/Scene.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "services/HouseVideoPanel.h"
#include "services/AdNetworkScript.h"

namespace meadow::test {
namespace {

// A screen that asks for a video.
class Owner : public Component {};

using AdPlacementTest = ServicesTest;

// The cases run one after another on one facade, so what an earlier case leaves behind is still
// there for the next. The third case proves that a skip with no action attached still records its
// event and still releases its request.
TEST_F(AdPlacementTest, AWatchedVideoRunsOnlyItsCompletionAndASkippedOneOnlyItsSkip) {
    struct Case {
        const char* what;
        HouseVideoMode mode;
        bool withSkip;
        int done, skipped;
        const char* event;  // recorded besides total_reward / the skip event
    };
    const Case cases[] = {
        {"watched", HouseVideoMode::Watch, true, 1, 0, "FreeEggCompleted"},
        {"skipped with a skip action", HouseVideoMode::Skip, true, 0, 1, "RewardedAdSkipped"},
        {"skipped without one", HouseVideoMode::Skip, false, 0, 0, "RewardedAdSkipped"},
    };
    StartServices();
    for (const Case& c : cases) {
        Kit().headlessMode = c.mode;
        int done = 0, skipped = 0;
        // A baseline is needed because the records pile up over the cases: RewardedAdSkipped
        // stands at 1 when the third case starts and must end at 2.
        size_t eventsBefore = Count(Analytics::kFileName, "analytics", c.event);
        std::function<void()> onSkip;
        // Left empty in the third case, where the facade receives a std::function with no target
        // and must not call it.
        if (c.withSkip) onSkip = [&] { ++skipped; };
        ads->ShowRewardedAd("FreeEgg", [&] { ++done; }, onSkip);
        // Never inside the request itself: the result comes in the frame loop.
        EXPECT_EQ(done + skipped, 0) << c.what;
        Step(3);
        EXPECT_EQ(done, c.done) << c.what;
        EXPECT_EQ(skipped, c.skipped) << c.what;
        EXPECT_EQ(Count(Analytics::kFileName, "analytics", c.event), eventsBefore + 1) << c.what;
        EXPECT_EQ(ads->pendingRequests(), 0) << c.what;
    }
}

// Both requests share one name, so this catches an action kept under the name from the first
// request: it would run again at the second Step and leave first at 2 and second at 0.
TEST_F(AdPlacementTest, TwoRequestsWithOneEventNameEachRunTheirOwnAction) {
    StartServices();
    int first = 0, second = 0;
    ads->ShowRewardedAd("SuperMerge", [&] { ++first; });
    Step();
    ads->ShowRewardedAd("SuperMerge", [&] { ++second; });
    Step();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

// The skip location's name is the placement's name plus "Skiped", with one p. That spelling is
// part of the lookup key, so the string here has to match it letter for letter.
TEST_F(AdPlacementTest, ALateOrRepeatedResultRunsNothingMore) {
    StartServices();
    int done = 0, skipped = 0;
    ads->ShowRewardedAd("JumpRelife", [&] { ++done; }, [&] { ++skipped; });
    Step();
    // An assert rather than an expectation: the repeated results below prove nothing unless the
    // first one has already been delivered.
    ASSERT_EQ(done, 1);
    // The same results reported again (by the kit or the secondary bridge).
    ads->OnRewardedAdCompleted(AdNetworks::Secondary, AdLocation::Get("JumpRelife"));
    ads->OnRewardedAdSkipped(AdNetworks::Secondary, AdLocation::Get("JumpRelifeSkiped"));
    Step();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(skipped, 0);
}

TEST_F(AdPlacementTest, NoVideoReadyShowsTheToastAndRunsNothing) {
    StartServices();
    Kit().houseVideo().SetReadiness(HouseVideo::Readiness::Never);
    int ran = 0;
    // Both actions raise the same counter, so a single check for 0 rules out the completion and
    // the skip together.
    ads->ShowRewardedAd("FreeSpeedUp", [&] { ++ran; }, [&] { ++ran; });
    // Checked before a frame has run, so the toast has to appear inside the request itself, unlike
    // a video's result. Its text is the one the fixture puts into ApplicationLanguage.
    EXPECT_TRUE(messages->_IsEnableMessage);
    EXPECT_EQ(messages->currentText(), "No video right now");
    Step(10);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(ads->pendingRequests(), 0);
}

TEST_F(AdPlacementTest, AVideoIsUnreadyForItsCooldownAndAPatternDecidesEachRequest) {
    StartServices();
    HouseVideo& video = Kit().houseVideo();
    // The fixture turns the cooldown off through the settings. It is set here on the live object,
    // after the services have started.
    video.cooldownSeconds = 1;
    int ran = 0;
    ads->ShowRewardedAd("FreeEgg", [&] { ++ran; });
    Step();
    ads->ShowRewardedAd("FreeEgg", [&] { ++ran; });  // cooling down: the toast
    Step(2);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(messages->_IsEnableMessage);
    // 70 frames are about 1.17 s, just over the cooldown of 1 s. Together with the 2 frames above,
    // the wait does not depend on the exact frame in which the cooldown began.
    Step(70);  // past the cooldown (frames of 1/60 s)
    ads->ShowRewardedAd("FreeEgg", [&] { ++ran; });
    Step();
    EXPECT_EQ(ran, 2);

    video.cooldownSeconds = 0;
    // Lets a cooldown begun by the last video run out, so that from here on the pattern alone
    // decides.
    Step(70);
    // One character is used per request, 0 for not ready and 1 for ready, and the pattern starts
    // over at its end: four requests read 0, 1, 0, 1.
    video.SetReadiness(HouseVideo::Readiness::Pattern, "01");
    std::vector<int> got;
    for (int i = 0; i < 4; ++i) {
        // The counter runs on through the whole test, so the difference tells whether this one
        // request ran its action.
        int before = ran;
        ads->ShowRewardedAd("FreeEgg", [&] { ++ran; });
        Step();
        got.push_back(ran - before);
    }
    EXPECT_EQ(got, (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(AdPlacementTest, AResultAfterTheSceneOrTheOwnerIsGoneRunsNothing) {
    engine->RegisterScene("Dialogs", [](Scene&) { GameObject::Create("Dialog"); });
    engine->RegisterScene("Other", [](Scene&) {});
    // Loaded before the request, so that the request is made in "Dialogs" and the later load of
    // "Other" is a real change of scene. The services survive that load because StartServices
    // marks their object as persistent.
    engine->LoadScene("Dialogs");
    StartServices();
    Kit().headlessMode = HouseVideoMode::Play;
    int ran = 0;

    // The scene changes while the video plays.
    ads->ShowRewardedAd("JumpRewardx3", [&] { ++ran; }, [&] { ++ran; });
    engine->LoadScene("Other");
    // With a video of 5 seconds this is 5 * 60 + 5 = 305 frames, enough for it to play to its end
    // after the scene has changed.
    Step(int(Kit().houseVideo().seconds * 60) + 5);
    // Shows that a video was played, so the 0 below comes from the change of scene and not from a
    // request that never started.
    EXPECT_EQ(Kit().houseVideo().videosPlayed(), 1);
    EXPECT_EQ(ran, 0);

    // The owner is destroyed while the video plays; the player then closes it.
    GameObject* dialog = GameObject::Create("Dialog");
    auto* owner = dialog->AddComponent<Owner>();
    // The overload with an owner ties the request to that component. The scene stays the same in
    // this half, so only the owner's end can keep the actions from running.
    ads->ShowRewardedAd(owner, "FlipJumpRelife", [&] { ++ran; }, [&] { ++ran; });
    GameObject::Destroy(dialog);
    Step();
    Kit().CloseVideo();
    Step();
    EXPECT_EQ(Kit().houseVideo().videosPlayed(), 2);
    EXPECT_EQ(ran, 0);
    // Results that run nothing must still release their requests, or abandoned ones would pile up.
    EXPECT_EQ(ads->pendingRequests(), 0);
}

TEST_F(AdPlacementTest, ThePlayedVideoCountsDownAndClosingItEarlyIsASkip) {
    StartServices();
    Kit().headlessMode = HouseVideoMode::Play;
    int done = 0, skipped = 0;
    ads->ShowRewardedAd("DoSpinLuckyWheel", [&] { ++done; }, [&] { ++skipped; });
    Step(60);  // one of five seconds
    EXPECT_EQ(Kit().houseVideo().state(), HouseVideo::State::Playing);
    // 60 frames use up one second, leaving 4 of 5. The tolerance of 0.05 s is three frames.
    EXPECT_NEAR(Kit().houseVideo().secondsLeft(), Kit().houseVideo().seconds - 1, 0.05f);
    Kit().CloseVideo();
    Step();
    EXPECT_EQ(done, 0);
    EXPECT_EQ(skipped, 1);

    ads->ShowRewardedAd("DoSpinLuckyWheel", [&] { ++done; }, [&] { ++skipped; });
    // 302 frames for 5 seconds: the full length plus two frames in which the result can arrive.
    // This time the video is not closed, so it counts as watched and skipped keeps its 1 from the
    // first half.
    Step(int(Kit().houseVideo().seconds * 60) + 2);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(skipped, 1);
}

// The pointer state and the screen size are static and the fixture does not restore them, which is
// why this test sets them at its start and puts them back at its end.
TEST_F(AdPlacementTest, ThePanelCountsDownAndATapOnItsCloseControlIsASkip) {
    Input::Reset();
    Screen::SetSize(720, 1280);
    StartServices();
    Kit().headlessMode = HouseVideoMode::Play;
    auto* panel = ads->gameObject()->GetComponent<HouseVideoPanel>();
    ASSERT_NE(panel, nullptr);
    int done = 0, skipped = 0;
    ads->ShowRewardedAd("WatchAdsAddDiamonds", [&] { ++done; }, [&] { ++skipped; });
    EXPECT_TRUE(panel->visible());
    EXPECT_EQ(panel->countdown()->text(), "5");
    // One frame more than a second: about 3.98 s are left, and the label must read 4, so the
    // remaining time may not be cut down to whole seconds. The bar stands at about 1.02 / 5 =
    // 0.203, within the tolerance of 0.2.
    Step(61);
    EXPECT_EQ(panel->countdown()->text(), "4");
    EXPECT_NEAR(panel->progressBar()->value(), 0.2f, 0.01f);

    // The X sits in the top-right corner of the 720 x 1280 window.
    const Vector2 x{720 - 32 - 48, 32 + 48};
    // The point is (640, 80). Press and release are put in different frames, so the button sees
    // the pointer go down before it comes up.
    Input::InjectPointerDown(x);
    Step();
    Input::InjectPointerUp(x);
    Step(2);
    EXPECT_FALSE(panel->visible());
    EXPECT_EQ(done, 0);
    EXPECT_EQ(skipped, 1);
    Input::Reset();
    Screen::SetSize(0, 0);
}

// The panel's title and hint are the player's language at every video, also
// after a change of language between two videos.
TEST_F(AdPlacementTest, ThePanelSpeaksThePlayersLanguage) {
    Localization& texts = Localization::Shared();
    StartServices();
    Kit().headlessMode = HouseVideoMode::Play;
    auto* panel = ads->gameObject()->GetComponent<HouseVideoPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(texts.ChangeLanguage("en"));
    // The English texts are kept as a reference, to tell a real translation from a fallback.
    const std::string englishTitle = texts.Get("Text_house_video_title");
    const std::string englishHint = texts.Get("Text_house_video_hint");
    for (const char* code : {"de", "ko"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(texts.ChangeLanguage(code));
        // The panel already exists when the language changes, so it has to fetch its texts again
        // each time a video opens.
        ads->ShowRewardedAd("DoSpinLuckyWheel", [] {}, [] {});
        ASSERT_TRUE(panel->visible());
        EXPECT_EQ(panel->title()->text(), texts.Get("Text_house_video_title"));
        EXPECT_EQ(panel->hint()->text(), texts.Get("Text_house_video_hint"));
        // Were a translation missing and English returned in its place, the comparisons above
        // would still hold; this one would fail.
        EXPECT_NE(panel->title()->text(), englishTitle);
        EXPECT_NE(panel->hint()->text(), englishHint);
        // Ends the video, so that the next language starts with a new one.
        Kit().CloseVideo();
        Step();
    }
    // The shared Localization outlives the test, and later tests would otherwise start in Korean.
    texts.ChangeLanguage("en");
}

TEST_F(AdPlacementTest, TheSecondaryBridgeReportsItsPlacementsIntoTheFacade) {
    StartServices();
    GameObject::Create("Network")->AddComponent<AdNetworkScript>();
    auto* bridge = AdNetworkScript::Instance();
    int done = 0, skipped = 0;
    for (HouseVideoMode mode : {HouseVideoMode::Watch, HouseVideoMode::Skip}) {
        Kit().headlessMode = mode;
        AdLocation* complete = AdLocation::Get("FlipCompleteGetDouble", [&] { ++done; });
        // The action is attached even in the pass that hands over nullptr, because there the
        // bridge finds this same location by its name. The Watch pass passes it openly and must
        // leave it unused.
        AdLocation* skip = AdLocation::Get("FlipCompleteGetDoubleSkiped", [&] { ++skipped; });
        // Without a skip location the bridge uses the placement's own "Skiped" one.
        bridge->ShowRewardedAd(ads->uads_rewarded, complete, mode == HouseVideoMode::Watch ? skip : nullptr);
        Step();
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(Count(Analytics::kFileName, "analytics", "PlomixRewardComplete"), 1u);
    EXPECT_EQ(Count(Analytics::kFileName, "analytics", "PlomixRewardSkip"), 1u);

    // Not ready: reported as a skip in a later frame, not inside the call.
    Kit().houseVideo().SetReadiness(HouseVideo::Readiness::Never);
    AdLocation* skip = AdLocation::Get("FlipCompleteGetDoubleSkiped", [&] { ++skipped; });
    bridge->ShowRewardedAd(ads->uads_rewarded, AdLocation::Get("FlipCompleteGetDouble"), skip);
    // Still the 1 from the loop above; the new skip is counted only after the Step.
    EXPECT_EQ(skipped, 1);
    Step();
    EXPECT_EQ(skipped, 2);
}

// Calls one to nine only count up. The tenth brings the counter back to 0 and hides the splash in
// the same call, without a frame in between.
TEST_F(AdPlacementTest, TheInterstitialCounterWrapsAtTenAndHidesTheSplash) {
    StartServices();
    GameObject* splash = GameObject::Create("Splash");
    GameObject::DontDestroyOnLoad(splash);
    ads->splashInterstitialAdObj = splash;
    for (int i = 1; i <= 9; ++i) ads->ShowInterstitialAd();
    EXPECT_EQ(ads->intersInterval, 9);
    EXPECT_TRUE(splash->activeSelf());
    ads->ShowInterstitialAd();
    EXPECT_EQ(ads->intersInterval, 0);
    EXPECT_FALSE(splash->activeSelf());
}

// The listener gets 2 for a completion and 3 for a skip. The mode is still Skip at the third
// request, so a listener that was not removed would hear a second 3.
TEST_F(AdPlacementTest, TheObserverHearsCompletionsAndSkipsUntilRemoved) {
    StartServices();
    std::vector<int> heard;
    uint64_t id = ads->SetAdsFinishedListener([&](int state) { heard.push_back(state); });
    ads->ShowRewardedAd("FreeEgg", [] {});
    Step();
    Kit().headlessMode = HouseVideoMode::Skip;
    ads->ShowRewardedAd("FreeEgg", [] {});
    Step();
    ads->DelAdsFinishedListener(id);
    ads->ShowRewardedAd("FreeEgg", [] {});
    Step();
    EXPECT_EQ(heard, (std::vector<int>{2, 3}));
}

TEST_F(AdPlacementTest, TheFacadeSetsTheFrameRateAndTheBannerHooks) {
    // Has to come before StartServices, since the facade takes the frame rate from the settings
    // when it starts.
    Settings::Set("ads.targetFrameRate", "45");
    StartServices();
    EXPECT_EQ(engine->targetFrameRate, 45);
    EXPECT_TRUE(bool(GameHooks::hideBanner));
    GameHooks::HideBanner();
    EXPECT_FALSE(Kit().bannerVisible());
    // A second facade destroys itself; the first stays.
    GameObject::Create("Again")->AddComponent<VoboAdManager>();
    // Gives the second facade a frame to go away; Instance must not have moved to it meanwhile.
    Step();
    EXPECT_EQ(VoboAdManager::Instance(), ads);
}

}  // namespace
}  // namespace meadow::test
