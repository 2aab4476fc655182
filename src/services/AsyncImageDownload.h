#pragma once
// AsyncImageDownload: offer pictures, fetched once and kept in the cache
// folder "ImageCache" of the persistent data folder, one PNG per picture URL
// named by the URL's SHA-256 (hex). A download is kept only when it is a PNG
// or JPEG of at most MaxBytes and MaxSide pixels a side that decodes; it is
// written as PNG through a temporary file. A damaged cache file is deleted
// and fetched again. Until a picture is there the image keeps what it shows;
// a URL that failed is not asked again for RetrySeconds (real time).
//
// Made on first use (Get) on a persistent object named "AsyncImageLoad".
// Images are held by checked references: an image destroyed meanwhile (its
// scene was left) is simply not updated.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class Image;
struct Sprite;
class Texture;

class AsyncImageDownload : public Singleton<AsyncImageDownload> {
public:
    static constexpr size_t MaxBytes = 2 * 1024 * 1024;
    static constexpr int MaxSide = 2048;
    static constexpr double RetrySeconds = 60;

    // The instance, made when missing (null without an engine).
    static AsyncImageDownload* Get();

    // Shows the picture of `url` on `image` now (cached) or once downloaded.
    void SetAsyncImage(const std::string& url, Image* image);
    // Forgets the in-memory sprites (the files stay).
    void ClearAllSprite();

    // The cache folder and the file of a URL.
    static std::string CacheFolder();
    static std::string CachePath(const std::string& url);
    // The texture of downloaded bytes when they are an acceptable picture, else null.
    static std::shared_ptr<Texture> DecodeChecked(std::string_view bytes);

    // Time allowed for one download (real seconds; "crossPromotion.imageTimeoutSeconds").
    float timeoutSeconds = 20;

    size_t spriteCount() const { return _sprites.size(); }
    int fileReads() const { return _fileReads; }
    int downloadsStarted() const { return _downloads; }

protected:
    void OnSingletonAwake() override;

private:
    void Show(const std::shared_ptr<Sprite>& sprite, Image* image);
    void OnDownloaded(const std::string& url, bool ok, const std::string& bytes);

    std::unordered_map<std::string, std::shared_ptr<Sprite>> _sprites;  // by URL
    std::unordered_map<std::string, std::vector<Ref<Image>>> _waiting;  // downloads under way, by URL
    std::unordered_map<std::string, double> _failedAt;                  // real time of the last failure
    int _fileReads = 0;
    int _downloads = 0;
};

}  // namespace meadow
