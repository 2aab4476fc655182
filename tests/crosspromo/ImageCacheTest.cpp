// Offer pictures: only a real picture of a sane size is cached, under the
// cache folder and nowhere else; a damaged file is fetched again; the memory
// copy spares the file; and leaving the scene or quitting mid-download
// touches no destroyed widget.
#include "crosspromo/CrossPromoSupport.h"

#include <set>

#include "platform/net/Digest.h"
#include "platform/storage/AtomicFile.h"
#include "platform/ui/Image.h"
#include "services/AsyncImageDownload.h"

namespace meadow::test {
namespace {

// Every file below the data folder, relative to it, except the preference store's.
std::set<std::string> FilesIn(const fs::path& dir) {
    std::set<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().filename().string().rfind("prefs.db", 0) != 0)
            out.insert(fs::relative(e.path(), dir).string());
    return out;
}

class ImageCacheTest : public CrossPromoTest {
protected:
    void SetUp() override {
        CrossPromoTest::SetUp();
        Settings::Set("crossPromotion.normalRequestUrl", "");
        engine = std::make_unique<Engine>();
        // The client trusts the test's authority through the controller's settings.
        Settings::Set("crossPromotion.normalRequestUrl", server.Url("/offers"));
        server.Route("/offers", HttpReply::Json("[]"));
        GameObject::Create("CtavixCPE")->AddComponent<CtavixCPE>();
        images = AsyncImageDownload::Get();
        target = GameObject::Create("Picture")->AddComponent<Image>();
    }

    AsyncImageDownload* images = nullptr;
    Image* target = nullptr;
};

TEST_F(ImageCacheTest, OnlyPicturesOfASaneSizeAreCached) {
    std::string fakeHuge = Png(4, 4);
    fakeHuge[16] = 0, fakeHuge[17] = 0, fakeHuge[18] = 0x13, fakeHuge[19] = 0x88;  // header says 5000 wide
    struct Case {
        const char* name;
        HttpReply reply;
    };
    const Case cases[] = {
        {"error page", HttpReply::Status(404, "<html>gone</html>")},
        {"error page with a picture", HttpReply::Status(500, Png(8, 8), "image/png")},
        {"zero bytes", HttpReply::Status(200, "", "image/png")},
        {"not a picture", HttpReply::Status(200, "GIF89a this is no png", "image/png")},
        {"truncated picture", HttpReply::Status(200, Png(32, 32).substr(0, 60), "image/png")},
        {"huge picture", HttpReply::Status(200, Png(2100, 4), "image/png")},
        {"header lies about the size", HttpReply::Status(200, fakeHuge, "image/png")},
        {"too many bytes", HttpReply::Stream(3 * 1024 * 1024)},
        {"redirect to plain http", HttpReply::Redirect("http://127.0.0.1:1/x.png")},
        {"never answers", HttpReply::Stall()},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = "/bad" + std::to_string(n++) + ".png";
        server.Route(path, c.reply);
        int started = images->downloadsStarted();
        images->SetAsyncImage(server.Url(path), target);
        ASSERT_EQ(images->downloadsStarted(), started + 1);
        Pump(0.3);
        ASSERT_TRUE(PumpUntil([&] { return WebRequests::Get()->pendingCount() == 0; }, 25));
        EXPECT_EQ(target->sprite, nullptr);
        EXPECT_FALSE(AtomicFile::Exists(AsyncImageDownload::CachePath(server.Url(path))));
        // A failed picture is not asked for again at once.
        images->SetAsyncImage(server.Url(path), target);
        EXPECT_EQ(images->downloadsStarted(), started + 1);
    }
    images->SetAsyncImage("http://127.0.0.1:1/plain.png", target);
    images->SetAsyncImage("file:///etc/passwd", target);

    server.Route("/good.png", HttpReply::Status(200, Png(40, 30), "image/png"));
    images->SetAsyncImage(server.Url("/good.png"), target);
    ASSERT_TRUE(PumpUntil([&] { return target->sprite != nullptr; }));
    EXPECT_EQ(target->sprite->texture->width(), 40);
    std::string name = "ImageCache/" + Digest::Sha256Hex(server.Url("/good.png")) + ".png";
    EXPECT_EQ(FilesIn(dir), (std::set<std::string>{name})) << "one file, in the cache folder";
}

TEST_F(ImageCacheTest, TheCacheServesRepeatsAndHealsDamage) {
    server.Route("/p.png", HttpReply::Status(200, Png(20, 10), "image/png"));
    std::string url = server.Url("/p.png");
    images->SetAsyncImage(url, target);
    ASSERT_TRUE(PumpUntil([&] { return target->sprite != nullptr; }));
    EXPECT_EQ(server.SeenCount("/p.png"), 1u);

    // A second image of the same picture: the memory copy, no file read, no download.
    Image* second = GameObject::Create("Second")->AddComponent<Image>();
    int reads = images->fileReads();
    images->SetAsyncImage(url, second);
    EXPECT_EQ(second->sprite, target->sprite);
    EXPECT_EQ(images->fileReads(), reads);

    // Without the memory copy, the file.
    images->ClearAllSprite();
    Image* third = GameObject::Create("Third")->AddComponent<Image>();
    images->SetAsyncImage(url, third);
    ASSERT_NE(third->sprite, nullptr);
    EXPECT_EQ(images->fileReads(), reads + 1);
    EXPECT_EQ(server.SeenCount("/p.png"), 1u);

    // A damaged file is fetched again and replaced by a good one.
    images->ClearAllSprite();
    ASSERT_TRUE(AtomicFile::WriteAtomic(AsyncImageDownload::CachePath(url), "\x89PNG broken"));
    Image* fourth = GameObject::Create("Fourth")->AddComponent<Image>();
    images->SetAsyncImage(url, fourth);
    ASSERT_TRUE(PumpUntil([&] { return fourth->sprite != nullptr; }));
    EXPECT_EQ(server.SeenCount("/p.png"), 2u);
    std::string bytes;
    ASSERT_TRUE(AtomicFile::ReadAll(AsyncImageDownload::CachePath(url), bytes));
    EXPECT_NE(AsyncImageDownload::DecodeChecked(bytes), nullptr);
}

TEST_F(ImageCacheTest, LeavingTheSceneOrQuittingMidDownloadIsClean) {
    server.Route("/slow.png", [](const HttpSeen&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return HttpReply::Status(200, Png(16, 16), "image/png");
    });
    server.Route("/never.png", HttpReply::Stall());
    engine->RegisterScene("Next", [](Scene&) {});
    images->SetAsyncImage(server.Url("/slow.png"), target);
    images->SetAsyncImage(server.Url("/never.png"), target);
    engine->LoadScene("Next");  // the image goes with its scene
    ASSERT_TRUE(PumpUntil([&] { return AtomicFile::Exists(AsyncImageDownload::CachePath(server.Url("/slow.png"))); }));
    EXPECT_EQ(images->spriteCount(), 1u) << "the picture is cached for the next scene that shows it";
    engine.reset();  // quit with the other download hanging
}

}  // namespace
}  // namespace meadow::test
