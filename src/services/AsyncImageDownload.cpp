/*
 * Puts the picture of a URL on an image from the first source that has it: the sprite in memory,
 * the PNG on disk, or a download. SetAsyncImage picks the source, and OnDownloaded checks the
 * answer, stores it and hands the sprite to the images that waited. Bytes from disk and from the
 * network both pass DecodeChecked. The maps share the URL as key, and the sprite in memory is used
 * only while its cache file exists.
 */
#include "services/AsyncImageDownload.h"

#include <algorithm>
#include <chrono>

#include "platform/device/Settings.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/net/Digest.h"
#include "platform/net/WebRequests.h"
#include "platform/render/Texture.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "services/HttpHelper.h"

namespace meadow {
namespace {

// A steady clock, so setting the device's time neither shortens nor stretches the retry delay.
double RealSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Each byte is widened before its shift; a first byte of 0x80 or more would not fit an int shifted
// by 24.
uint32_t BigEndian32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Width and height from a PNG or JPEG header, without decoding; false for anything else.
bool PictureSize(std::string_view bytes, int& w, int& h) {
    auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // 24 bytes cover the signature (8), the first chunk's length and type (4 each), and width and
    // height (4 each).
    if (n >= 24 && std::equal(png, png + 8, p)) {
        if (std::string_view(bytes.data() + 12, 4) != "IHDR") return false;
        uint32_t pw = BigEndian32(p + 16), ph = BigEndian32(p + 20);
        // Bounded before the casts to int; a zero side still passes here and is refused by
        // DecodeChecked.
        if (pw > 1u << 20 || ph > 1u << 20) return false;
        w = int(pw);
        h = int(ph);
        return true;
    }
    if (n >= 4 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) {
        size_t i = 2;
        // The bound keeps the furthest read below, p[i + 8], inside the bytes.
        while (i + 9 < n) {
            if (p[i] != 0xFF) return false;
            unsigned char marker = p[i + 1];
            // Extra 0xFF bytes may pad the space before a marker, so step one byte and look again.
            if (marker == 0xFF) {
                ++i;
                continue;
            }
            size_t len = size_t(p[i + 2]) << 8 | p[i + 3];
            // C4, C8 and CC lie in the frame range but do not start a frame, so their bytes hold
            // no picture size.
            bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame) {
                // Height comes before width: bytes 01 E0 02 80 give h = 480 and w = 640.
                h = int(p[i + 5]) << 8 | p[i + 6];
                w = int(p[i + 7]) << 8 | p[i + 8];
                return true;
            }
            // The length counts its own two bytes but not the marker: a length of 16 moves i by
            // 18.
            if (len < 2) return false;
            i += 2 + len;
        }
    }
    return false;
}

}  // namespace

AsyncImageDownload* AsyncImageDownload::Get() {
    if (AsyncImageDownload* d = Instance()) return d;
    if (!Engine::Current()) return nullptr;
    GameObject* go = GameObject::Create("AsyncImageLoad");
    GameObject::DontDestroyOnLoad(go);
    return go->AddComponent<AsyncImageDownload>();
}

void AsyncImageDownload::OnSingletonAwake() {
    timeoutSeconds = float(std::clamp(Settings::GetDouble("crossPromotion.imageTimeoutSeconds", 20), 1.0, 120.0));
    if (!AtomicFile::CreateDirectories(CacheFolder())) Log::Error("[ImageCache] the cache folder cannot be made");
}

std::string AsyncImageDownload::CacheFolder() { return DataFolder::Path() + "/ImageCache"; }

std::string AsyncImageDownload::CachePath(const std::string& url) {
    return CacheFolder() + "/" + Digest::Sha256Hex(url) + ".png";
}

std::shared_ptr<Texture> AsyncImageDownload::DecodeChecked(std::string_view bytes) {
    int w = 0, h = 0;
    // The header's size is judged before decoding, because a small file can declare a picture that
    // needs a huge pixel buffer.
    if (bytes.empty() || bytes.size() > MaxBytes || !PictureSize(bytes, w, h)) return nullptr;
    if (w <= 0 || h <= 0 || w > MaxSide || h > MaxSide) return nullptr;
    auto texture = std::make_shared<Texture>();
    if (!texture->LoadImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) return nullptr;
    // The limits were tested on the header's numbers, so the decoded picture must agree with them.
    if (texture->width() != w || texture->height() != h) return nullptr;
    return texture;
}

void AsyncImageDownload::Show(const std::shared_ptr<Sprite>& sprite, Image* image) {
    if (!image || !sprite) return;
    image->sprite = sprite;
    image->color = Color::White();
}

void AsyncImageDownload::SetAsyncImage(const std::string& url, Image* image) {
    if (url.empty()) return;  // an offer without a picture keeps the placeholder
    if (!WebRequests::IsHttps(url)) {
        Log::Warning("[ImageCache] a picture that is not https is not fetched");
        return;
    }
    std::string path = CachePath(url);
    if (AtomicFile::Exists(path)) {
        auto cached = _sprites.find(url);
        if (cached != _sprites.end()) {
            Show(cached->second, image);
            return;
        }
        std::string bytes;
        ++_fileReads;
        if (AtomicFile::ReadAll(path, bytes, MaxBytes * 4)) {
            if (auto texture = DecodeChecked(bytes)) {
                auto sprite = Sprite::Create(texture);
                _sprites[url] = sprite;
                Show(sprite, image);
                return;
            }
        }
        Log::Warning("[ImageCache] a damaged cache file is fetched again");
        AtomicFile::Remove(path);
        _sprites.erase(url);
    }
    auto waiting = _waiting.find(url);
    // A request for this URL is already running; the image joins its list and no second one
    // starts.
    if (waiting != _waiting.end()) {
        waiting->second.emplace_back(image);
        return;
    }
    auto failed = _failedAt.find(url);
    // After a failure at second 100, an ask at 159 is dropped without queueing the image, and one
    // at 160 downloads.
    if (failed != _failedAt.end() && RealSeconds() - failed->second < RetrySeconds) return;
    Log::Info("downloading new image :" + path);
    _waiting[url].emplace_back(image);
    ++_downloads;
    HttpOptions options;
    options.maxBytes = MaxBytes;
    options.timeoutSeconds = timeoutSeconds;
    Ref<AsyncImageDownload> self(this);
    HttpHelper::Request(
        url, "get", {},
        [self, url](const HttpAnswer& answer) {
            if (AsyncImageDownload* d = self.Get()) d->OnDownloaded(url, !answer.isError, answer.data);
        },
        "byte", this, options);
}

void AsyncImageDownload::OnDownloaded(const std::string& url, bool ok, const std::string& bytes) {
    // The list is taken out before the result is judged, so after a failure no leftover entry
    // blocks a later attempt.
    std::vector<Ref<Image>> images = std::move(_waiting[url]);
    _waiting.erase(url);
    std::shared_ptr<Texture> texture = ok ? DecodeChecked(bytes) : nullptr;
    if (!texture) {
        Log::Warning(ok ? "[ImageCache] the download is not a usable picture" : "[ImageCache] the download failed");
        _failedAt[url] = RealSeconds();
        return;
    }
    _failedAt.erase(url);
    std::vector<uint8_t> png = texture->EncodePNG();
    // A failed write does not stop the picture from being shown now, but the next ask downloads it
    // again.
    if (AtomicFile::CreateDirectories(CacheFolder()))
        AtomicFile::WriteAtomic(CachePath(url), std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    auto sprite = Sprite::Create(texture);
    _sprites[url] = sprite;
    for (auto& ref : images) Show(sprite, ref.Get());
}

void AsyncImageDownload::ClearAllSprite() { _sprites.clear(); }

}  // namespace meadow
