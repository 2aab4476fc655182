/*
 * Waits for a native ad and copies it into the scene's widgets. Start asks the kit to load one if
 * none is ready, Update polls every frame until it is, then fills the texts, pictures and star
 * rating and registers the view with the kit. Clicks are passed on once an ad has been shown.
 */
#include "services/NativeAds.h"

#include <algorithm>
#include <string>

#include "core/ApplicationManager.h"
#include "core/ItemNodeImage.h"
#include "platform/device/AdKit.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ShapeTextures.h"
#include "platform/ui/Text.h"
#include "services/AsyncImageDownload.h"

namespace meadow {
namespace {

void SetText(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.Get()) t->SetText(text);
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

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

void NativeAds::ShowPicture(Image* image, const std::string& address) {
    if (!image || address.empty()) return;
    if (StartsWith(address, "icon:")) {
        std::string name = address.substr(5);
        for (int i = 0; i < int(Icon::Count); ++i)
            if (name == ShapeTextures::IconName(Icon(i))) image->SetIcon(Icon(i));
    } else if (StartsWith(address, "item:")) {
        int level = std::atoi(address.c_str() + 5);
        ApplicationManager* app = ApplicationManager::Instance();
        // Without an ApplicationManager the sprite comes from the shared game set instead.
        image->sprite = app ? app->GetItemSprite(level) : ItemNodeImage::Game().GetSprite(level);
        image->preserveAspect = true;
    } else if (StartsWith(address, "https://")) {
        if (AsyncImageDownload* images = AsyncImageDownload::Get()) images->SetAsyncImage(address, image);
    } else {
        Log::Warning("[NativeAds] picture address not shown: " + address);
    }
}

void NativeAds::Update() {
    AdKit* kit = AdKit::Get();
    if (!kit || !kit->IsNativeLoaded(kit->DefaultNetwork(AdType::Native))) return;
    const NativeAdData* ad = kit->CurrentNativeAd();
    if (!ad) return;
    if (RectTransform* root = rootTrans.Get()) root->gameObject()->SetActive(true);
    _showing = true;
    kit->HideBanner();
    ShowPicture(img_icon.Get(), ad->iconUrl);
    ShowPicture(img_mainAds.Get(), ad->mainImageUrl);
    SetText(t_title, ad->headline);
    SetText(t_des, ad->body);
    SetText(t_install, ad->callToAction);
    SetText(t_price, ad->price);
    // Maps 0 to 5 stars onto the fill of the rating image: 4.5 gives 0.9. The clamp keeps a rating
    // above 5 at a full bar.
    rateMat = std::clamp(ad->starRating / 5.0f, 0.0f, 1.0f);
    if (Image* rate = rateImage.Get()) {
        rate->type = ImageType::Filled;
        rate->fillAmount = rateMat;
    }
    Log::Info("[NativeAds] " + ad->headline + " | " + ad->body + " | " + ad->callToAction + " | " + ad->price);
    kit->RegisterNativeView();
    // Consuming comes last, after every read through the ad pointer and after the view is
    // registered.
    kit->ConsumeNative();
}

void NativeAds::OnAdClicked() {
    // The flag is set in Update, so a tap before the first ad has been filled in does not reach
    // the kit.
    if (!_showing) return;
    if (AdKit* kit = AdKit::Get()) kit->ClickNative();
}

}  // namespace meadow
