/*
 * Carries https requests from the frame thread to one worker thread that drives libcurl, and
 * brings the answers back. Send stores the callback in _pending and queues a Job under the
 * worker's mutex. The worker runs it as a Transfer, adds the response to `done` and raises
 * hasDone. Deliver, on the frame thread, matches each answer's id to its pending entry and calls
 * back. Callbacks stay on the frame thread, and an answer whose id has left _pending is dropped,
 * which is how a cancellation wins over an answer already on its way.
 */
#include "platform/net/WebRequests.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <unordered_map>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"

namespace meadow {
namespace {

// libcurl is opened with the first request rather than with the program: it
// and the libraries it needs (TLS, Kerberos, LDAP, SSH, ...) are then not
// loaded and bound on the way to the first frame of a run that fetches
// nothing yet. Without it every request fails as a connection error.
struct Curl {
    // decltype only names the type of each function from curl's header, so the program gains no
    // link-time need for the library.
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
    // True only when every symbol was found and curl_global_init succeeded; the worker tests it
    // before it makes a multi handle.
    bool loaded = false;
};

// The local static is filled by the first call, and the language makes any concurrent caller wait
// until it is complete. The library is never closed, so the pointers stay valid for the rest of
// the process.
const Curl& Api() {
    static const Curl api = [] {
        Curl c;
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            Log::Error(std::string("net: libcurl does not load: ") + dlerror());
            return c;
        }
        bool ok = true;
        // The cast takes its type from the slot itself, so a symbol always gets the signature
        // declared for its field. One missing symbol leaves ok false for good.
        auto find = [&](auto& slot, const char* name) {
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(lib, name));
            ok = ok && slot != nullptr;
        };
        find(c.easy_cleanup, "curl_easy_cleanup");
        find(c.easy_getinfo, "curl_easy_getinfo");
        find(c.easy_init, "curl_easy_init");
        find(c.easy_setopt, "curl_easy_setopt");
        find(c.global_init, "curl_global_init");
        find(c.multi_add_handle, "curl_multi_add_handle");
        find(c.multi_cleanup, "curl_multi_cleanup");
        find(c.multi_info_read, "curl_multi_info_read");
        find(c.multi_init, "curl_multi_init");
        find(c.multi_perform, "curl_multi_perform");
        find(c.multi_poll, "curl_multi_poll");
        find(c.multi_remove_handle, "curl_multi_remove_handle");
        find(c.multi_wakeup, "curl_multi_wakeup");
        if (!ok) {
            Log::Error("net: libcurl lacks an entry point the game uses");
            // An empty table instead of a half-filled one: loaded stays false and the worker goes
            // to RunWithoutCurl.
            return Curl{};
        }
        c.loaded = c.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        return c;
    }();
    return api;
}


bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// What the worker needs of a request (the callback stays on the frame thread).
struct Job {
    WebRequestId id;
    WebRequest request;
    // A copy taken in Send, so a later SetTrustedAuthorities neither changes a queued job nor
    // touches a string the worker is reading.
    std::string authorities;
};

// One transfer on the worker.
struct Transfer {
    WebRequestId id = 0;
    // The handle keeps this Transfer's address (see MakeEasy), so the object must not move while
    // the handle lives; Run holds it through a unique_ptr for that reason.
    CURL* easy = nullptr;
    std::string body;
    size_t cap = 0;
    // Tells an abort by OnBody from other write errors, since both end as CURLE_WRITE_ERROR.
    bool tooLarge = false;
};

// Called by libcurl on the worker for each piece of the body. The cap is tested before appending,
// so body never grows past it: with a cap of 1000 and 900 bytes held, a piece of 100 fits and a
// piece of 101 ends the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > t->cap) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

// Needs the easy handle still alive, because the status is read from it. A transfer that curl
// calls complete is a Success only for 200 to 299, so 204 succeeds and 404 becomes HttpError. The
// body is moved out of the Transfer on Success and left behind otherwise.
WebResponse Finish(Transfer& t, CURLcode code) {
    WebResponse r;
    long status = 0;
    Api().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = status;
    switch (code) {
        case CURLE_OK:
            r.result = status >= 200 && status < 300 ? WebResult::Success : WebResult::HttpError;
            break;
        case CURLE_OPERATION_TIMEDOUT: r.result = WebResult::Timeout; break;
        case CURLE_FILESIZE_EXCEEDED: r.result = WebResult::TooLarge; break;
        case CURLE_WRITE_ERROR: r.result = t.tooLarge ? WebResult::TooLarge : WebResult::ConnectionError; break;
        // A redirect to another scheme ends here too, through the protocol limits set in MakeEasy.
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT: r.result = WebResult::Refused; break;
        default: r.result = WebResult::ConnectionError; break;
    }
    if (r.result == WebResult::Success) r.body = std::move(t.body);
    return r;
}

// The handle keeps the address of t, which must outlive it. The job may go after this call, since
// libcurl copies the strings it is given as options. Null means no handle could be made.
CURL* MakeEasy(Job& job, Transfer& t) {
    CURL* e = Api().easy_init();
    if (!e) return nullptr;
    const WebRequest& q = job.request;
    // curl_easy_setopt is variadic, so nothing converts its argument: numbers must already be long
    // or curl_off_t as the option expects, hence the L suffixes and casts below.
    Api().easy_setopt(e, CURLOPT_URL, q.url.c_str());
    Api().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
    Api().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    Api().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    Api().easy_setopt(e, CURLOPT_MAXREDIRS, 3L);
    // libcurl asks this of threaded programs, as it may otherwise use signals to time out name
    // lookups.
    Api().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    Api().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    Api().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // The floor matters because libcurl reads 0 as no time limit: 0 or a negative value becomes 50
    // ms, while 10 gives 10000 ms.
    Api().easy_setopt(e, CURLOPT_TIMEOUT_MS, long(std::max(0.05f, q.timeoutSeconds) * 1000));
    Api().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(std::max(0.05f, q.connectTimeoutSeconds) * 1000));
    // Stops early when the server announces a length over the cap; OnBody catches answers that
    // announce none.
    Api().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(q.maxBytes));
    Api().easy_setopt(e, CURLOPT_USERAGENT, "Meadow/1.0");
    Api().easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    Api().easy_setopt(e, CURLOPT_WRITEDATA, &t);
    // Read back in Run to get from a finished handle to its Transfer.
    Api().easy_setopt(e, CURLOPT_PRIVATE, &t);
    if (!job.authorities.empty()) {
        Api().easy_setopt(e, CURLOPT_CAINFO, job.authorities.c_str());
        // Without this the default certificate directory could still add authorities beside those
        // in the file.
        Api().easy_setopt(e, CURLOPT_CAPATH, nullptr);
    }
    if (q.method == WebMethod::Post) {
        std::string fields = WebRequests::EncodeForm(q.form);
        // The size must be set before the fields, as libcurl copies that many bytes when it gets
        // them. The copy is needed because `fields` dies at the end of this block; setting it also
        // makes the request a POST.
        Api().easy_setopt(e, CURLOPT_POSTFIELDSIZE, long(fields.size()));
        Api().easy_setopt(e, CURLOPT_COPYPOSTFIELDS, fields.c_str());
    }
    return e;
}

}  // namespace

const char* WebResultName(WebResult result) {
    switch (result) {
        case WebResult::Success: return "success";
        case WebResult::HttpError: return "http error";
        case WebResult::Timeout: return "timeout";
        case WebResult::TooLarge: return "too large";
        case WebResult::Refused: return "refused";
        case WebResult::ConnectionError: return "connection error";
        case WebResult::Cancelled: return "cancelled";
    }
    // Reached only by a value outside the enum.
    return "?";
}

// The worker thread and what it shares with the frame thread (under `mutex`).
struct WebRequests::Worker {
    std::mutex mutex;
    std::vector<Job> incoming;
    std::vector<WebRequestId> cancels;
    std::vector<std::pair<WebRequestId, WebResponse>> done;
    // Lets the frame thread look for answers without taking the mutex.
    std::atomic<bool> hasDone{false};
    bool stop = false;
    // Written once by the worker under the mutex because Wake reads it from the frame thread. It
    // stays null when libcurl cannot be used.
    CURLM* multi = nullptr;
    std::thread thread;

    std::condition_variable idle;  // the worker without libcurl waits on it

    // libcurl is loaded and its handle made on the worker, so the frame thread never waits for them.
    Worker() {
        // Started in the constructor's body, so that all members exist before the thread uses
        // them, including `idle`, which is declared after `thread`.
        thread = std::thread([this] {
            // Done without the lock, since loading can be slow and Send needs the mutex meanwhile.
            // Jobs sent before the handle exists wait in `incoming`, which both loops look at
            // before they sleep.
            CURLM* made = Api().loaded ? Api().multi_init() : nullptr;
            {
                std::lock_guard<std::mutex> lock(mutex);
                multi = made;
            }
            if (made) Run();
            else RunWithoutCurl();
        });
    }
    // The multi handle is freed only after the join, because Run still detaches its easy handles
    // from it on the way out.
    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        Wake();
        thread.join();
        if (multi) Api().multi_cleanup(multi);
    }
    // Takes the mutex itself, so call it without holding it. It signals both kinds of wait, as the
    // caller does not know which loop runs. A curl wakeup sent while the worker is not polling
    // makes its next poll return at once, so it is not lost.
    void Wake() {
        std::lock_guard<std::mutex> lock(mutex);
        if (multi) Api().multi_wakeup(multi);
        idle.notify_all();
    }

    // Without libcurl every request fails at once, as with no connection.
    void RunWithoutCurl() {
        std::vector<Job> jobs;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                idle.wait(lock, [this] { return stop || !incoming.empty(); });
                if (stop) break;
                jobs.swap(incoming);
                // Cancelled ids need no work here: Deliver finds no pending entry for them.
                cancels.clear();
            }
            // A default WebResponse already says ConnectionError. Publish locks the mutex, so this
            // runs after the block above has released it.
            for (Job& job : jobs) Publish(job.id, WebResponse{});
            jobs.clear();
        }
    }

    // Each round takes over new jobs and cancellations, lets libcurl advance the transfers,
    // publishes the finished ones and sleeps. While it runs, curl_multi_wakeup is the only curl
    // call the frame thread makes on the handle.
    void Run() {
        std::unordered_map<WebRequestId, std::unique_ptr<Transfer>> transfers;
        std::vector<Job> jobs;
        std::vector<WebRequestId> drops;
        // The order is fixed: detach from the multi handle, free the easy handle, then free the
        // Transfer it points to. An unknown id is normal, as a cancellation can come after the
        // transfer has ended.
        auto remove = [&](WebRequestId id) {
            auto it = transfers.find(id);
            if (it == transfers.end()) return;
            Api().multi_remove_handle(multi, it->second->easy);
            Api().easy_cleanup(it->second->easy);
            transfers.erase(it);
        };
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stop) break;
                // Both local vectors are empty at this point, so the swaps empty the shared ones
                // and hold the lock only briefly.
                jobs.swap(incoming);
                drops.swap(cancels);
            }
            for (Job& job : jobs) {
                auto t = std::make_unique<Transfer>();
                t->id = job.id;
                t->cap = job.request.maxBytes;
                t->easy = MakeEasy(job, *t);
                if (!t->easy) {
                    Publish(job.id, WebResponse{});
                    continue;
                }
                Api().multi_add_handle(multi, t->easy);
                transfers.emplace(job.id, std::move(t));
            }
            jobs.clear();
            // Cancellations come after the new jobs, so a request sent and cancelled before the
            // same round is found and removed.
            for (WebRequestId id : drops) remove(id);
            drops.clear();

            int running = 0;
            Api().multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = Api().multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* t = nullptr;
                Api().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
                if (!t) continue;
                // The id is copied because remove frees t, and the message must not be read after
                // its handle is detached; publishing therefore comes first.
                WebRequestId id = t->id;
                Publish(id, Finish(*t, msg->data.result));
                remove(id);
            }
            // Sleeps until a socket is ready, Wake is called or a second has passed, and less when
            // libcurl has a timer of its own due.
            Api().multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Transfers still under way at stop are given up without an answer.
        for (auto& [id, t] : transfers) {
            Api().multi_remove_handle(multi, t->easy);
            Api().easy_cleanup(t->easy);
        }
    }

    // The flag is raised after the lock is let go, so the frame thread that
    // sees it never waits for the worker.
    void Publish(WebRequestId id, WebResponse response) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            done.emplace_back(id, std::move(response));
        }
        hasDone.store(true, std::memory_order_release);
    }
};

struct WebRequests::Pending {
    WebRequestId id;
    // Tells a request sent without an owner from one whose owner is gone; `owner` tests as null in
    // both cases.
    bool hasOwner;
    Ref<Component> owner;
    WebCallback callback;
};

WebRequests::WebRequests() = default;

WebRequests::~WebRequests() {
    // Stops and joins the worker before the callbacks (and what they hold) go.
    _worker.reset();
    _pending.clear();
}

WebRequests* WebRequests::Get() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<WebRequests>() : nullptr;
}

// Ids count up from 1. The pending entry is made before the worker hears of the job, and for a
// refused URL as well, so IsPending holds until Deliver takes the answer. A refused URL never
// reaches or starts the worker.
WebRequestId WebRequests::Send(WebRequest request, Component* owner, WebCallback callback) {
    WebRequestId id = _nextId++;
    _pending.push_back(std::make_unique<Pending>(Pending{id, owner != nullptr, Ref<Component>(owner), std::move(callback)}));
    if (!IsHttps(request.url)) {
        _refused.push_back(id);
        return id;
    }
    if (!_worker) _worker = std::make_unique<Worker>();
    {
        std::lock_guard<std::mutex> lock(_worker->mutex);
        _worker->incoming.push_back(Job{id, std::move(request), _authorities});
    }
    _worker->Wake();
    return id;
}

// Erasing the entry is what stops the callback; telling the worker only ends the transfer sooner.
// Inside its own callback a request is no longer pending, so cancelling it there does nothing.
void WebRequests::Cancel(WebRequestId id) {
    auto it = std::find_if(_pending.begin(), _pending.end(), [id](auto& p) { return p->id == id; });
    if (it == _pending.end()) return;
    _pending.erase(it);
    if (_worker) {
        {
            std::lock_guard<std::mutex> lock(_worker->mutex);
            _worker->cancels.push_back(id);
        }
        _worker->Wake();
    }
}

bool WebRequests::IsPending(WebRequestId id) const {
    return std::any_of(_pending.begin(), _pending.end(), [id](auto& p) { return p->id == id; });
}

size_t WebRequests::pendingCount() const { return _pending.size(); }

void WebRequests::SetTrustedAuthorities(std::string pemFile) { _authorities = std::move(pemFile); }

void WebRequests::OnFrameStart() { Deliver(); }

bool WebRequests::hasArrivals() const {
    return !_refused.empty() || (_worker && _worker->hasDone.load(std::memory_order_acquire));
}

// Moves the answers into a local list and empties _refused before calling anyone, and holds no
// lock during callbacks. A callback may therefore Send or Cancel: a new refusal waits for the next
// call, and cancelling a later answer of this batch still suppresses it.
void WebRequests::Deliver() {
    if (!hasArrivals()) return;
    std::vector<std::pair<WebRequestId, WebResponse>> arrived;
    if (_worker && _worker->hasDone.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(_worker->mutex);
        arrived.swap(_worker->done);
        // An answer is added before its flag is raised, so clearing here loses none. A worker
        // caught between the two steps raises the flag again, which costs one pass over an empty
        // list.
        _worker->hasDone.store(false, std::memory_order_relaxed);
    }
    for (WebRequestId id : _refused) {
        WebResponse r;
        r.result = WebResult::Refused;
        arrived.emplace_back(id, std::move(r));
    }
    _refused.clear();
    for (auto& [id, response] : arrived) {
        auto it = std::find_if(_pending.begin(), _pending.end(), [id = id](auto& p) { return p->id == id; });
        if (it == _pending.end()) continue;  // cancelled meanwhile
        // Taken out before the call, because a callback that sends can reallocate _pending and
        // invalidate the iterator.
        std::unique_ptr<Pending> p = std::move(*it);
        _pending.erase(it);
        if (p->hasOwner && !p->owner) continue;
        if (p->callback) p->callback(response);
    }
}

// Ids are gathered first because Cancel erases from _pending, which would upset the loop. Entries
// whose owner or its object is already gone are dropped too; requests without an owner outlive the
// scene.
void WebRequests::OnSceneUnloading(Scene& scene) {
    std::vector<WebRequestId> drop;
    for (auto& p : _pending) {
        if (!p->hasOwner) continue;
        Component* c = p->owner.Get();
        if (!c || !c->gameObject() || c->gameObject()->scene() == &scene) drop.push_back(p->id);
    }
    for (WebRequestId id : drop) Cancel(id);
}

// Works byte by byte: "a b" becomes "a%20b", and a two-byte UTF-8 character becomes two escapes.
// The bytes are read as unsigned so that values above 127 index the hex table correctly.
std::string WebRequests::Encode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(char(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

// The pairs (q, a&b) and (n, 1) give "q=a%26b&n=1". Even an empty pair leaves a "=", so the test
// for a separator holds from the second pair on.
std::string WebRequests::EncodeForm(const FormFields& form) {
    std::string out;
    for (const auto& [key, value] : form) {
        if (!out.empty()) out.push_back('&');
        out += Encode(key);
        out.push_back('=');
        out += Encode(value);
    }
    return out;
}

std::string WebRequests::AppendQuery(std::string_view url, const FormFields& form) {
    if (form.empty()) return std::string(url);
    size_t hash = url.find('#');
    std::string_view base = url.substr(0, hash);
    std::string out(base);
    size_t q = base.find('?');
    if (q == std::string_view::npos) out.push_back('?');
    else if (q + 1 < base.size() && base.back() != '&') out.push_back('&');
    out += EncodeForm(form);
    if (hash != std::string_view::npos) out += url.substr(hash);
    return out;
}

// Blanks and line breaks are rejected anywhere in the URL, not just in the host.
bool WebRequests::IsHttps(std::string_view url) {
    if (!StartsWithNoCase(url, "https://")) return false;
    if (url.find_first_of(" \t\r\n") != std::string_view::npos) return false;
    return !HostOf(url).empty();
}

std::string WebRequests::HostOf(std::string_view url) {
    size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return {};
    std::string_view rest = url.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    size_t at = rest.rfind('@');
    if (at != std::string_view::npos) rest = rest.substr(at + 1);
    if (!rest.empty() && rest.front() == '[') {
        size_t close = rest.find(']');
        rest = close == std::string_view::npos ? std::string_view{} : rest.substr(0, close + 1);
    } else {
        rest = rest.substr(0, rest.find(':'));
    }
    std::string host(rest);
    for (char& c : host) c = char(std::tolower(static_cast<unsigned char>(c)));
    return host;
}

}  // namespace meadow
