/*
 * Turns the offer server's JSON text into a checked list of offers. A fault in the outer object
 * rejects the whole answer, while a fault inside one offer drops that offer and counts it. Parse
 * relies on the small readers above it, which treat an absent or null member as "keep the default"
 * and a wrong kind as failure.
 */
#include "services/RootAdsData.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "platform/storage/JsonRead.h"

namespace meadow {
namespace {

using json = nlohmann::json;

constexpr size_t MaxText = 512;
constexpr size_t MaxUrl = 2048;

// Cuts a UTF-8 text to at most `max` bytes without splitting a character.
std::string Cut(std::string s, size_t max) {
    if (s.size() <= max) return s;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the start of a character. For "é" (C3
    // A9) and max 1, s[1] is a continuation byte, so n drops to 0 and the text becomes empty.
    size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    s.resize(n);
    return s;
}

bool ReadText(const json& o, const char* key, std::string& out, size_t max) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    out = Cut(it->get<std::string>(), max);
    return true;
}

bool ReadInt(const json& o, const char* key, int& out) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return true;
    // The range of plus or minus one billion fits a 32-bit int.
    return JsonRead::Whole(*it, -1000000000, 1000000000, out);
}

}  // namespace

// Parse does not check these codes against the enums, so a number such as 7 can arrive here and
// gets "Unknown".
const char* RewardKeyName(int key) {
    switch (key) {
        case 0: return "NormalReward";
        case 1: return "NewReward";
    }
    return "Unknown";
}

const char* RewardTypeName(int type) {
    switch (type) {
        case 0: return "GameReward";
        case 1: return "AliPay";
        case 2: return "WeChat";
    }
    return "Unknown";
}

bool RootAdsData::IsValidAid(std::string_view aid) {
    if (aid.empty() || aid.size() > 64) return false;
    // The unsigned type matters: std::isalnum is undefined for negative char values.
    for (unsigned char c : aid)
        if (!(std::isalnum(c) || c == '_' || c == '-')) return false;
    return true;
}

std::optional<RootAdsData> RootAdsData::Parse(std::string_view text) {
    // Tested before parsing, so an oversized answer costs no parsing work.
    if (text.size() > MaxAnswerBytes) return std::nullopt;
    json root;
    if (!JsonRead::Parse(text, root) || !root.is_object()) return std::nullopt;
    auto ads = root.find("ads");
    if (ads == root.end() || !ads->is_array()) return std::nullopt;
    RootAdsData data;
    if (!ReadText(root, "locked", data.locked, MaxText) || !ReadText(root, "game_version", data.game_version, MaxText))
        return std::nullopt;
    for (const json& o : *ads) {
        AdsItem item;
        // Stops at the first failure and leaves the half-read item behind. The id is read with a
        // limit of 256, well above the 64 that IsValidAid accepts, so a long id is refused and not
        // shortened into a different valid one. Once 64 offers are kept, the rest count as
        // dropped.
        bool ok = o.is_object() && data.ads.size() < MaxOffers && ReadText(o, "image", item.image, MaxUrl) &&
                  ReadText(o, "aid", item.aid, 256) && ReadText(o, "appname", item.appname, 128) &&
                  ReadText(o, "title", item.title, MaxText) && ReadText(o, "description", item.description, MaxText) &&
                  ReadText(o, "ads_url", item.ads_url, MaxUrl) && ReadText(o, "device_id", item.device_id, 256) &&
                  ReadInt(o, "complete", item.complete) && ReadInt(o, "isreward", item.isreward) &&
                  ReadInt(o, "reward_key", item.reward_key) && ReadInt(o, "reward_value", item.reward_value) &&
                  ReadInt(o, "reward_type", item.reward_type) && IsValidAid(item.aid);
        if (!ok) {
            ++data.dropped;
            continue;
        }
        data.ads.push_back(std::move(item));
    }
    return data;
}

const AdsItem* RootAdsData::GetAdsByIndex(int index) const {
    // The pointer goes into the vector, so it holds until the list changes or is destroyed.
    if (index < 0 || index >= int(ads.size())) return nullptr;
    return &ads[size_t(index)];
}

}  // namespace meadow
