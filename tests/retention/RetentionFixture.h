#pragma once
// "Scene-Dev" with its retention panels in a headless engine: a fresh save, a
// frozen UTC clock, videos that complete at once (or are not ready), and a
// player who has already finished the first-run lesson unless a test says not.
#include <functional>
#include <string>

#include "core/Helper.h"
#include "merge/RewardedAds.h"
#include "mergeview/MergeViewFixture.h"
#include "platform/engine/Clock.h"

namespace meadow {

class RetentionTest : public MergeViewFixture {
protected:
    static constexpr int64_t StartMs = 1'800'000'000'000;  // 2027-01-15

    void SetUp() override {
        MergeViewFixture::SetUp();
        Clock::Freeze(StartMs);
        PlayerData::SaveTutorial(1, true);
        RewardedAds::isReady = [this] { return videosReady; };
        RewardedAds::show = [this](const std::string& placement, std::function<void()> done, std::function<void()>) {
            placements.push_back(placement);
            if (videosReady && done) done();
        };
    }
    void TearDown() override {
        RewardedAds::isReady = nullptr;
        RewardedAds::show = nullptr;
        Clock::Unfreeze();
        MergeViewFixture::TearDown();
    }
    // Game seconds with the UTC clock moving along.
    void Wait(float seconds) {
        int frames = int(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            ++_frames;
            Clock::Advance(_frames * 1000 / 60 - (_frames - 1) * 1000 / 60);
            engine->Frame(1.0f / 60.0f);
        }
    }
    // Leaves the scene and comes back (a restart of the game), the clock moved on by awaySeconds.
    // With killed, the process ends without a full save: the next run reads only what was stored.
    void Restart(double awaySeconds = 0, bool killed = false) {
        engine->RegisterScene("Empty", [](Scene&) {});
        engine->LoadScene("Empty");
        engine->RunFrames(1);
        if (killed) {
            PlayerData::ResetToDefaults();
            PlayerData::Load();
        }
        Clock::Advance(int64_t(awaySeconds * 1000));
        engine->LoadScene("Scene-Dev");
        engine->RunFrames(2);
    }

    bool videosReady = true;
    int64_t _frames = 0;
    std::vector<std::string> placements;
};

}  // namespace meadow
