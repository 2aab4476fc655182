// The rating prompt: its moments (the highest animal reaching 5, 10, ...),
// the store's dialog with its answers (only rating pays, and only once; the
// store's limits leave the panel as it is) and the share button's clipboard.
#include "core/ApplicationLanguage.h"
#include "core/MessageManager.h"
#include "platform/device/Clipboard.h"
#include "retention/RetentionFixture.h"
#include "services/RateScript.h"
#include "services/StoreReview.h"

namespace meadow {
namespace {

using RatingTest = RetentionTest;

std::string TextOf(const char* key) {
    std::string text;
    ApplicationLanguage::TryGetText(key, text);
    return text;
}

TEST_F(RatingTest, ThePromptComesAtItsMomentsOnce) {
    LoadScene();
    RateScript* rate = RateScript::Instance();
    ASSERT_NE(rate, nullptr);
    PlayerData::LastLevelUnlocked = 4;
    Wait(0.5f);
    EXPECT_FALSE(rate->IsEnable);
    PlayerData::LastLevelUnlocked = 5;
    Wait(0.5f);
    ASSERT_TRUE(rate->IsEnable);
    EXPECT_TRUE(rate->_TransformRatepHud->activeSelf());
    rate->DisableHud();
    PlayerData::LastLevelUnlocked = 7;
    Wait(0.5f);
    EXPECT_FALSE(rate->IsEnable) << "the moment of 5 has passed";
    PlayerData::LastLevelUnlocked = 10;
    Wait(0.5f);
    EXPECT_TRUE(rate->IsEnable);
}

TEST_F(RatingTest, OnlyRatingPaysAndOnlyOnce) {
    LoadScene();
    RateScript* rate = RateScript::Instance();
    StoreReview* store = StoreReview::Instance();
    int diamonds = PlayerData::Diamonds;
    struct Case {
        int stars;
        StoreReview::Answer answer;
        int paid;
    } cases[] = {
        {5, StoreReview::Answer::Later, 0},
        {3, StoreReview::Answer::Rated, 0},  // three stars: feedback instead of a rating
        {5, StoreReview::Answer::Rated, 50},
        {5, StoreReview::Answer::Rated, 0},  // paid already
    };
    for (const Case& c : cases) {
        // Past the store's cooling-off time since the last request.
        Clock::Advance(8LL * 24 * 3600 * 1000);
        PlayerData::Save<int>(StoreReview::Key_Count, 0);
        rate->EnableHud();
        rate->ClickOpenRateView();
        ASSERT_TRUE(store->IsOpen());
        EXPECT_FALSE(rate->IsEnable);
        store->ChooseStars(c.stars);
        store->Answer_(c.answer);
        EXPECT_FALSE(store->IsOpen());
        EXPECT_EQ(PlayerData::Diamonds, diamonds + c.paid);
        diamonds = PlayerData::Diamonds;
    }
    EXPECT_TRUE(RateScript::IsRewardPaid());
}

TEST_F(RatingTest, TheStoresLimitsLeaveThePanelOpen) {
    LoadScene();
    RateScript* rate = RateScript::Instance();
    StoreReview* store = StoreReview::Instance();
    rate->EnableHud();
    rate->ClickOpenRateView();
    store->Answer_(StoreReview::Answer::Later);
    // A second request within the cooling-off time: the button does nothing.
    Clock::Advance(2LL * 24 * 3600 * 1000);
    rate->EnableHud();
    rate->ClickOpenRateView();
    EXPECT_FALSE(store->IsOpen());
    EXPECT_TRUE(rate->IsEnable);
    // "Never" is for good.
    Clock::Advance(30LL * 24 * 3600 * 1000);
    rate->ClickOpenRateView();
    store->Answer_(StoreReview::Answer::Never);
    Clock::Advance(400LL * 24 * 3600 * 1000);
    EXPECT_FALSE(StoreReview::CanRequestNow());
}

TEST_F(RatingTest, ShareCopiesTheTextAndSaysSo) {
    LoadScene();
    ShareFaceBookScript* share = RateScript::Instance()->gameObject()->GetComponent<ShareFaceBookScript>();
    ASSERT_NE(share, nullptr);
    Clipboard::SetText("");
    share->OnClickGUI();
    EXPECT_EQ(Clipboard::GetText(), TextOf("Text_share_text"));
    EXPECT_EQ(MessageManager::Instance()->currentText(), TextOf("Text_share_copied"));
}

}  // namespace
}  // namespace meadow
