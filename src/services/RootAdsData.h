#pragma once
// RootAdsData: the offer server's answer, a list of offers (AdsItem) in server
// order, each addressed by its index. Read defensively: the answer comes from
// outside, so an offer whose members have the wrong kinds, or whose id could
// not serve as a preference key (1..64 of A-Z a-z 0-9 _ -), is left out, and
// long texts are cut.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace meadow {

enum class CompleteStatus { None = 0, NotComplete = 1, Completed = 2 };
enum class ClaimStatus { None = 0, NotClaim = 1, Claimed = 2 };
enum class RewardKey { NormalReward = 0, NewReward = 1 };
enum class RewardType { GameReward = 0, AliPay = 1, WeChat = 2 };

const char* RewardKeyName(int key);
const char* RewardTypeName(int type);

struct AdsItem {
    std::string image;
    std::string aid;
    std::string appname;
    std::string title;
    std::string description;
    std::string ads_url;
    std::string device_id;
    int complete = 0;     // CompleteStatus
    int isreward = 0;     // ClaimStatus
    int reward_key = 0;   // RewardKey
    int reward_value = 0;
    int reward_type = 0;  // RewardType

    bool IsCompleted() const { return complete == int(CompleteStatus::Completed); }
    bool IsUnderWay() const { return complete == int(CompleteStatus::NotComplete); }
};

class RootAdsData {
public:
    // Answers longer than this are not read.
    static constexpr size_t MaxAnswerBytes = 256 * 1024;
    static constexpr size_t MaxOffers = 64;

    // The offer list of an answer; nothing when it is not a JSON object with
    // an "ads" array (malformed, oversized, another kind).
    static std::optional<RootAdsData> Parse(std::string_view json);
    static bool IsValidAid(std::string_view aid);

    const std::vector<AdsItem>& GetAds() const { return ads; }
    int GetAdsCount() const { return int(ads.size()); }
    // Null for an index outside the list.
    const AdsItem* GetAdsByIndex(int index) const;
    const std::string& GetLocked() const { return locked; }
    const std::string& GetGameVersion() const { return game_version; }

    std::vector<AdsItem> ads;
    std::string locked;
    std::string game_version;
    int dropped = 0;  // offers left out while reading
};

}  // namespace meadow
