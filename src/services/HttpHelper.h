#pragma once
// HttpHelper: the small web client of the services. It keeps a pool of
// request objects (HttpHelperItem) and reuses the first free one. "get" adds
// the form fields to the URL's query (encoded, after "?" or "&"); "post" sends
// them as an encoded form. Only https is fetched. The callback runs in a later
// frame with the body ("text" and "byte" alike: the bytes as they came) or
// "error"; it never runs once `owner` is destroyed, and a transfer for an owner
// in a scene is cancelled when that scene is torn down.
#include <string>

#include "services/HttpHelperItem.h"

namespace meadow {

class HttpHelper {
public:
    // The item that carries the request (null without an engine).
    static HttpHelperItem* Request(const std::string& url, const std::string& method, const FormFields& formData,
                                   HttpCallback callback, const std::string& responseType = "text",
                                   Component* owner = nullptr, const HttpOptions& options = {});
    // Request objects made so far (living ones).
    static size_t PoolSize();
};

}  // namespace meadow
