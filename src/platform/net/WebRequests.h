#pragma once
// WebRequests: the engine's web client. Transfers run on one worker thread
// (libcurl); their answers are handed to the callbacks on the frame thread at
// the start of a later frame, never inside another hook. Only https is spoken,
// redirects included; every transfer has a total and a connect timeout and a
// cap on the answer's size, so a slow, dead or hostile server costs the frame
// nothing but a flag test.
//
// A request made for a component is tied to it: its callback never runs once
// the component is destroyed, and the transfer is cancelled when the scene
// holding the component is torn down. Destroying the engine (quit) stops
// every transfer without calling back.
//
// Reach it through WebRequests::Get() (the current engine's system, made on
// first use).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/EngineSystem.h"

namespace meadow {

class Component;

using FormFields = std::vector<std::pair<std::string, std::string>>;

enum class WebMethod : uint8_t { Get, Post };

enum class WebResult : uint8_t {
    Success,          // a 2xx answer, body complete
    HttpError,        // the server answered with another status (body dropped)
    Timeout,          // no complete answer within the time allowed
    TooLarge,         // the answer was longer than the cap (body dropped)
    Refused,          // not https (the URL or a redirect), or a malformed URL
    ConnectionError,  // no connection, TLS or certificate failure, broken transfer
    Cancelled,        // only seen by IsPending callers; cancelled requests never call back
};

const char* WebResultName(WebResult result);

struct WebRequest {
    std::string url;
    WebMethod method = WebMethod::Get;
    FormFields form;  // Post: sent as an url-encoded form body
    float timeoutSeconds = 10;         // real time, whole transfer
    float connectTimeoutSeconds = 5;   // real time
    size_t maxBytes = 256 * 1024;      // answers longer than this fail with TooLarge
};

struct WebResponse {
    WebResult result = WebResult::ConnectionError;
    long status = 0;   // HTTP status when the server answered
    std::string body;  // the answer on Success, empty otherwise
    bool ok() const { return result == WebResult::Success; }
};

using WebCallback = std::function<void(WebResponse& response)>;
using WebRequestId = uint64_t;

class WebRequests : public EngineSystem {
public:
    WebRequests();
    ~WebRequests() override;

    // The current engine's client (null without an engine).
    static WebRequests* Get();

    // Starts a transfer; `callback` runs on the frame thread when it ends,
    // unless `owner` was given and is destroyed by then. Never calls back
    // from inside Send: a refused URL answers Refused in the next frame.
    WebRequestId Send(WebRequest request, Component* owner, WebCallback callback);
    // Drops a request: its callback never runs. Unknown or finished ids are ignored.
    void Cancel(WebRequestId id);
    bool IsPending(WebRequestId id) const;
    size_t pendingCount() const;

    // A PEM file of the only authorities trusted for every later transfer
    // (empty: the system's store).
    void SetTrustedAuthorities(std::string pemFile);

    // Percent-encodes everything but the unreserved characters (A-Z a-z 0-9 - . _ ~).
    static std::string Encode(std::string_view text);
    // key=value&key=value, both sides encoded.
    static std::string EncodeForm(const FormFields& form);
    // The URL with the fields added to its query ("?" or "&" as needed, before any fragment).
    static std::string AppendQuery(std::string_view url, const FormFields& form);
    // True for an absolute https URL with a host.
    static bool IsHttps(std::string_view url);
    // The host of an absolute URL (lower case, no port, no user part), empty when none.
    static std::string HostOf(std::string_view url);

    int order() const override { return -100; }
    void OnFrameStart() override;
    void OnSceneUnloading(Scene& scene) override;

    // Hands over the answers that arrived (the frame does this itself; benchmarks call it).
    void Deliver();
    // Answers are waiting to be handed over.
    bool hasArrivals() const;

private:
    struct Worker;
    struct Pending;

    std::unique_ptr<Worker> _worker;
    std::vector<std::unique_ptr<Pending>> _pending;  // frame thread only
    std::vector<WebRequestId> _refused;              // answered Refused next frame
    WebRequestId _nextId = 1;
    std::string _authorities;
};

}  // namespace meadow
