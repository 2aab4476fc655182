// The scene-level ad components: the primary network's facade over the
// desktop stand-in, and the native-ad panel.
#include "ServicesTestSupport.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "services/AdsManager.h"
#include "services/NativeAds.h"

namespace meadow::test {
namespace {

using SceneAdsTest = ServicesTest;

TEST_F(SceneAdsTest, TheRewardedSlotSettlesOnceTheVideoClosesAndFailsAtOnceWhenEmpty) {
    StartServices();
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
        EXPECT_EQ(done + failed, mode == HouseVideoMode::Watch ? 0 : 1);
        Step(3);  // the close, then the settling frame, then the reload
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(log.Contains("[Ad Manager] Reward Video Is Completed!"));
    EXPECT_EQ(Count(Analytics::kFileName, "analytics", "Rewarded"), 2u);

    // Nothing loaded: the failure runs at once and a load is asked for.
    Kit().houseVideo().SetReadiness(HouseVideo::Readiness::Never);
    manager->RefreshRewardVideo();
    Step();
    AdManagerExtension::ExecuteRewardAds(manager, [&] { ++done; }, [&] { ++failed; });
    EXPECT_EQ(failed, 2);
    Step(3);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(failed, 2);
    AdManagerExtension::ExecuteBanner(manager);
    EXPECT_TRUE(log.Contains("[Ad Manager] ShowBanner!"));
}

TEST_F(SceneAdsTest, TheNativePanelShowsALoadedAdOnceAndStaysHiddenWithout) {
    StartServices();
    RectTransform* root = UIFactory::CreateElement("Native", UIFactory::CreateCanvas()->gameObject(), {600, 300});
    GameObject* panel = GameObject::Create("NativeAds");
    panel->SetActive(false);
    auto* native = panel->AddComponent<NativeAds>();
    native->rootTrans = root;
    native->t_title = UIFactory::CreateText("Title", root->gameObject(), "", 30, {400, 40});
    native->t_install = UIFactory::CreateText("Install", root->gameObject(), "", 30, {200, 40});
    native->rateImage = UIFactory::CreateImage("Rate", root->gameObject(), {200, 40});
    panel->SetActive(true);
    EXPECT_FALSE(root->gameObject()->activeSelf());
    Step(2);
    EXPECT_FALSE(root->gameObject()->activeSelf());

    Kit().InjectNativeAd(Kit().DefaultNetwork(AdType::Native),
                         {"", "", "Meadow Farm", "Grow it", "Install", "Free", 4});
    Step();
    EXPECT_TRUE(root->gameObject()->activeSelf());
    EXPECT_EQ(native->t_title->text(), "Meadow Farm");
    EXPECT_EQ(native->t_install->text(), "Install");
    EXPECT_FLOAT_EQ(native->rateImage->fillAmount, 0.8f);
    EXPECT_FALSE(Kit().IsNativeLoaded(Kit().DefaultNetwork(AdType::Native)));
}

}  // namespace
}  // namespace meadow::test
