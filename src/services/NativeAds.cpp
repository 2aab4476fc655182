#include "services/NativeAds.h"

#include <algorithm>

#include "platform/device/AdKit.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace meadow {
namespace {

void SetText(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.Get()) t->SetText(text);
}

}  // namespace

void NativeAds::Awake() {
    if (RectTransform* root = rootTrans.Get()) root->gameObject()->SetActive(false);
    if (Image* rate = rateImage.Get()) rateMat = rate->fillAmount;
}

void NativeAds::Start() {
    AdKit* kit = AdKit::Get();
    if (!kit) return;
    int network = kit->DefaultNetwork(AdType::Native);
    if (!kit->IsNativeLoaded(network)) kit->LoadNative(network);
}

void NativeAds::Update() {
    AdKit* kit = AdKit::Get();
    if (!kit || !kit->IsNativeLoaded(kit->DefaultNetwork(AdType::Native))) return;
    const NativeAdData* ad = kit->CurrentNativeAd();
    if (!ad) return;
    if (RectTransform* root = rootTrans.Get()) root->gameObject()->SetActive(true);
    kit->HideBanner();
    // Images arrive as addresses; the panel keeps its placeholders until an image loader fills them.
    SetText(t_title, ad->headline);
    SetText(t_des, ad->body);
    SetText(t_install, ad->callToAction);
    SetText(t_price, ad->price);
    rateMat = std::clamp(ad->starRating / 5.0f, 0.0f, 1.0f);
    if (Image* rate = rateImage.Get()) {
        rate->type = ImageType::Filled;
        rate->fillAmount = rateMat;
    }
    Log::Info("[NativeAds] " + ad->headline + " | " + ad->body + " | " + ad->callToAction + " | " + ad->price);
    kit->ConsumeNative();
}

}  // namespace meadow
