#pragma once
// HttpHelperItem: one reusable request object of HttpHelper, on a persistent
// object named "HttpHelperItem". It carries one request at a time and is free
// again once the answer was handed over (or the request was cancelled).
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/net/WebRequests.h"

namespace meadow {

// What a request hands back: the body (text or bytes alike), or "error" with
// the reason when the transfer did not end in a 2xx answer.
struct HttpAnswer {
    bool isError = true;
    std::string data = "error";
    WebResult reason = WebResult::ConnectionError;
};
using HttpCallback = std::function<void(const HttpAnswer& answer)>;

// Limits of one request; real time in seconds, sizes in bytes.
struct HttpOptions {
    float timeoutSeconds = 10;
    float connectTimeoutSeconds = 5;
    size_t maxBytes = 256 * 1024;
};

class HttpHelperItem : public Component {
public:
    // True when no request is under way.
    bool isDone() const;
    // Starts the request; the callback is dropped when `owner` (if any) goes first.
    void Send(WebRequest request, Component* owner, HttpCallback callback);
    void Cancel();

protected:
    void OnDestroy() override;

private:
    WebRequestId _id = 0;
};

}  // namespace meadow
