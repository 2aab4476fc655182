/*
 * Turns a URL, a method name and form fields into a web request and hands it to a pooled item that
 * carries it. Request prepares everything first and picks the item last; an item whose request has
 * ended is taken again before a new one is made.
 */
#include "services/HttpHelper.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace meadow {
namespace {

std::vector<Ref<HttpHelperItem>>& Pool() {
    static std::vector<Ref<HttpHelperItem>> pool;
    return pool;
}

HttpHelperItem* FreeItem() {
    auto& pool = Pool();
    // Refs to destroyed items read as empty and are dropped before the search, so the loop below
    // can dereference each entry.
    pool.erase(std::remove_if(pool.begin(), pool.end(), [](const Ref<HttpHelperItem>& r) { return !r; }), pool.end());
    // The pool grows with overlap alone: two requests under way at once need two items, and a
    // third made after one has ended reuses that item.
    for (auto& r : pool)
        if (r->isDone()) return r.Get();
    GameObject* go = GameObject::Create("HttpHelperItem");
    GameObject::DontDestroyOnLoad(go);
    HttpHelperItem* item = go->AddComponent<HttpHelperItem>();
    pool.emplace_back(item);
    return item;
}

}  // namespace

HttpHelperItem* HttpHelper::Request(const std::string& url, const std::string& method, const FormFields& formData,
                                    HttpCallback callback, const std::string& responseType, Component* owner,
                                    const HttpOptions& options) {
    if (!Engine::Current()) return nullptr;
    WebRequest request;
    if (method == "post") {
        request.method = WebMethod::Post;
        request.url = url;
        request.form = formData;
    } else {
        if (method != "get") Log::Warning("[HttpHelper] unknown method, sent as get");
        request.url = WebRequests::AppendQuery(url, formData);
    }
    if (responseType != "text" && responseType != "byte") Log::Warning("[HttpHelper] unknown response type");
    request.timeoutSeconds = options.timeoutSeconds;
    request.connectTimeoutSeconds = options.connectTimeoutSeconds;
    request.maxBytes = options.maxBytes;
    HttpHelperItem* item = FreeItem();
    item->Send(std::move(request), owner, std::move(callback));
    // The item may carry someone else's request once this one has ended, so callers must not keep
    // the pointer for a late Cancel.
    return item;
}

size_t HttpHelper::PoolSize() {
    auto& pool = Pool();
    return size_t(std::count_if(pool.begin(), pool.end(), [](const Ref<HttpHelperItem>& r) { return bool(r); }));
}

}  // namespace meadow
