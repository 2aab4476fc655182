// The web client against a real local HTTPS server: answers arrive in a later
// frame on the frame thread, every hostile answer fails cleanly, and
// cancelled, orphaned or quitting requests never call back.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/net/WebRequests.h"
#include "support/HttpsTestServer.h"

namespace meadow {
namespace {

using test::HttpReply;
using test::HttpsTestServer;
using Clock = std::chrono::steady_clock;

// Fields not passed here, such as the timeout, keep WebRequest's defaults; a test that needs
// another value sets it on the result.
WebRequest Req(std::string url, WebMethod method = WebMethod::Get, FormFields form = {}) {
    WebRequest q;
    q.url = std::move(url);
    q.method = method;
    q.form = std::move(form);
    return q;
}

// Adds nothing to Component: it gives a request an owner whose life a test can end.
class Holder : public Component {};

// Gives a test its own server and engine. Frames advance only when a test pumps them, so a test
// decides what happens before an answer can be delivered.
class WebRequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        engine = std::make_unique<Engine>();
        web = WebRequests::Get();
        // The server's certificate is vouched for by its own authority file, so without this call
        // the https requests would fail as they do in AnUntrustedCertificateIsRefused.
        web->SetTrustedAuthorities(server.authorityFile());
    }
    void TearDown() override {
        // The engine goes while the server is still up, since the server is a member and outlives
        // TearDown. After the quitting test this resets an already empty pointer, which does
        // nothing.
        engine.reset();
        Log::SetQuiet(false);
    }

    // Runs frames until `done` holds or `seconds` of real time passed.
    template <class F>
    bool PumpUntil(F done, double seconds = 5) {
        // The limit is real time because the server answers in real time, however many fixed 1/60
        // s steps the engine has been given.
        auto end = Clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the clock, so one that already holds returns true without
        // running a frame.
        while (!done()) {
            if (Clock::now() > end) return false;
            engine->Frame(1.0f / 60);
            // Yields between frames so the loop does not spin while the answer is under way.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Sends without an owner and pumps frames for up to 8 s. An empty result means no callback
    // came; a failed request still returns a response, with the reason in its result.
    std::optional<WebResponse> Fetch(WebRequest request) {
        std::optional<WebResponse> got;
        web->Send(std::move(request), nullptr, [&](WebResponse& r) { got = r; });
        PumpUntil([&] { return got.has_value(); }, 8);
        return got;
    }

    // Declared before the engine so that it is destroyed after it.
    HttpsTestServer server;
    std::unique_ptr<Engine> engine;
    WebRequests* web = nullptr;
};

TEST_F(WebRequestsTest, FormsAreEncodedAndTheAnswerArrivesInALaterFrame) {
    server.Route("/offers", HttpReply::Json("{\"ads\":[]}"));
    // libcurl is loaded with the first request, not with the program or the client.
    const bool loadedBefore = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD) != nullptr;
    // RTLD_NOLOAD finds a library only if it is already in the process, so a request sent earlier
    // in the same process could make this fail.
    EXPECT_FALSE(loadedBefore);
    std::optional<WebResponse> got;
    // Covers the characters that would break a form apart: the space becomes %20, & becomes %26
    // and = becomes %3D. The seven Cyrillic letters take two UTF-8 bytes apiece, hence fourteen
    // escapes in the expected body.
    WebRequest post = Req(server.Url("/offers"), WebMethod::Post, {{"deviceid", "a b&c=d"}, {"language", "Русский"}});
    web->Send(post, nullptr, [&](WebResponse& r) { got = r; });
    EXPECT_FALSE(got) << "never answers inside Send";
    ASSERT_TRUE(PumpUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->result, WebResult::Success);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "{\"ads\":[]}");
    void* loaded = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(loaded, nullptr);
    // A successful dlopen adds a reference even with RTLD_NOLOAD, so it is given back here.
    if (loaded) dlclose(loaded);

    WebRequest get = Req(WebRequests::AppendQuery(server.Url("/offers?v=1"), {{"k", "x/y?"}}));
    ASSERT_TRUE(Fetch(get));
    auto seen = server.Seen();
    // Must stop the test on a mismatch, because the lines below index both entries.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, "deviceid=a%20b%26c%3Dd&language=%D0%A0%D1%83%D1%81%D1%81%D0%BA%D0%B8%D0%B9");
    EXPECT_EQ(seen[1].method, "GET");
    EXPECT_EQ(seen[1].target, "/offers?v=1&k=x%2Fy%3F");
    EXPECT_EQ(web->pendingCount(), 0u);
}

TEST_F(WebRequestsTest, HostileAnswersFailWithTheirReason) {
    server.Route("/error", HttpReply::Status(500, "<html>oops</html>"));
    server.Route("/big", HttpReply::Json(std::string(300 * 1024, ' ')));
    // With no length announced, the client can find the excess only by counting the bytes as they
    // arrive, unlike /big.
    server.Route("/stream", HttpReply::Stream(8 * 1024 * 1024));
    server.Route("/toplain", HttpReply::Redirect("http://127.0.0.1:" + std::to_string(server.port()) + "/ok"));
    server.Route("/tohttps", HttpReply::Redirect(server.Url("/ok")));
    server.Route("/ok", HttpReply::Json("fine"));
    server.Route("/never", HttpReply::Stall());
    struct Case {
        const char* name;
        std::string url;
        WebResult result;
        // Rows that leave this out wait up to 10 s; the stalled row sets 0.4 s, well inside the 8
        // s that Fetch pumps.
        float timeout = 10;
    };
    const Case cases[] = {
        {"server error", server.Url("/error"), WebResult::HttpError},
        {"length over the cap", server.Url("/big"), WebResult::TooLarge},
        {"endless body without a length", server.Url("/stream"), WebResult::TooLarge},
        {"redirect to plain http", server.Url("/toplain"), WebResult::Refused},
        {"redirect to https", server.Url("/tohttps"), WebResult::Success},
        {"plain http", "http://127.0.0.1:" + std::to_string(server.port()) + "/ok", WebResult::Refused},
        {"file scheme", "file:///etc/passwd", WebResult::Refused},
        {"server that never answers", server.Url("/never"), WebResult::Timeout, 0.4f},
    };
    for (const Case& c : cases) {
        WebRequest q = Req(c.url);
        q.timeoutSeconds = c.timeout;
        auto got = Fetch(q);
        ASSERT_TRUE(got) << c.name;
        EXPECT_EQ(got->result, c.result) << c.name << ": " << WebResultName(got->result);
        // A failure must not hand over what was received: the 500 row's HTML page, for one, has to
        // be dropped.
        if (c.result != WebResult::Success) {
            EXPECT_TRUE(got->body.empty()) << c.name;
        }
    }
    EXPECT_EQ(server.SeenCount("/ok"), 1u) << "only the https redirect reached /ok";
}

TEST_F(WebRequestsTest, AnUntrustedCertificateIsRefused) {
    server.Route("/ok", HttpReply::Json("fine"));
    web->SetTrustedAuthorities("");  // the system's authorities do not know the test's certificate
    auto got = Fetch(Req(server.Url("/ok")));
    ASSERT_TRUE(got);
    // A failed certificate check counts as a connection failure; Refused is what the table above
    // expects for a URL or redirect that is not https.
    EXPECT_EQ(got->result, WebResult::ConnectionError);
}

TEST_F(WebRequestsTest, CancelledAndOrphanedRequestsNeverCallBack) {
    // The 150 ms delay holds the answer back long enough for the cancel, the destroy or the scene
    // switch to come first.
    server.Route("/slow", [](const test::HttpSeen&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return HttpReply::Json("late");
    });
    server.Route("/never", HttpReply::Stall());
    // Shared by the three requests that must stay silent, so a single late callback from any of
    // them fails the final check.
    int calls = 0;
    auto count = [&](WebResponse&) { ++calls; };

    // Cancelled by id.
    WebRequestId a = web->Send(Req(server.Url("/slow")), nullptr, count);
    web->Cancel(a);
    EXPECT_FALSE(web->IsPending(a));

    // The owner is destroyed while the answer is on its way.
    GameObject* go = GameObject::Create("owner");
    Holder* holder = go->AddComponent<Holder>();
    web->Send(Req(server.Url("/slow")), holder, count);
    GameObject::Destroy(go);

    // The owner's scene is torn down: the stalled transfer is dropped at once.
    engine->RegisterScene("Next", [](Scene&) {});
    GameObject* inScene = GameObject::Create("scene owner");
    WebRequestId stalled = web->Send(Req(server.Url("/never")), inScene->AddComponent<Holder>(), count);
    engine->LoadScene("Next");
    // The route never answers and no frame is pumped after the switch, so the request can have
    // left the pending list only through LoadScene.
    EXPECT_FALSE(web->IsPending(stalled));

    // A persistent owner keeps its request across the switch.
    bool kept = false;
    GameObject* persistent = GameObject::Create("persistent owner");
    // Has to come before LoadScene, or the owner would go with its scene and take the request
    // along.
    GameObject::DontDestroyOnLoad(persistent);
    web->Send(Req(server.Url("/slow")), persistent->AddComponent<Holder>(), [&](WebResponse& r) { kept = r.ok(); });
    engine->LoadScene("Next");
    ASSERT_TRUE(PumpUntil([&] { return kept; }));
    // The condition never holds, so this runs frames for the full 0.4 s, and its false result is
    // expected.
    PumpUntil([] { return false; }, 0.4);  // time for the orphan's answer to arrive too
    EXPECT_EQ(calls, 0);
}

TEST_F(WebRequestsTest, QuittingWithATransferInFlightDoesNotWaitOrCallBack) {
    server.Route("/never", HttpReply::Stall());
    bool called = false;
    web->Send(Req(server.Url("/never")), nullptr, [&](WebResponse&) { called = true; });
    // Waits until the server has seen the request, so that the quit meets a transfer really in
    // flight and not one still to start.
    ASSERT_TRUE(PumpUntil([&] { return server.SeenCount("/never") == 1; }));
    auto start = Clock::now();
    engine.reset();
    // The route stalls for good, so a quit that waited for the answer would overrun this bound.
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 2.0);
    EXPECT_FALSE(called);
}

// Needs no engine or server, as these are static functions on strings. The rows show the joining
// rule: ? starts a query, & extends one, a trailing ? or & is not doubled, the pairs go in before
// a #fragment, and an empty form leaves the URL as it was.
TEST(WebRequestsUrl, QueriesJoinAndEncodeOnce) {
    struct Case {
        const char* url;
        FormFields form;
        const char* want;
    };
    const Case cases[] = {
        {"https://h/p", {{"a", "1"}}, "https://h/p?a=1"},
        {"https://h/p?x=2", {{"a", "1"}}, "https://h/p?x=2&a=1"},
        {"https://h/p?", {{"a", "1"}}, "https://h/p?a=1"},
        {"https://h/p?x=2&", {{"a", "1"}}, "https://h/p?x=2&a=1"},
        {"https://h/p#top", {{"a b", "&="}}, "https://h/p?a%20b=%26%3D#top"},
        {"https://h/p", {}, "https://h/p"},
    };
    for (const Case& c : cases) EXPECT_EQ(WebRequests::AppendQuery(c.url, c.form), c.want) << c.url;

    // The scheme matches in any letter case, but a URL without a host or with a space in it does
    // not count as https.
    EXPECT_TRUE(WebRequests::IsHttps("HTTPS://Example.com/x"));
    EXPECT_FALSE(WebRequests::IsHttps("http://example.com/"));
    EXPECT_FALSE(WebRequests::IsHttps("https:///nohost"));
    EXPECT_FALSE(WebRequests::IsHttps("https://a.com/ x"));
    // The host comes back in lower case without the user name, port or path. In the next case the
    // backslash does not end the host part, so what precedes the @ is still user info.
    EXPECT_EQ(WebRequests::HostOf("https://user@Shop.Example.com:8443/a?b"), "shop.example.com");
    EXPECT_EQ(WebRequests::HostOf("https://evil.com\\@good.com/"), "good.com");
}

}  // namespace
}  // namespace meadow
