#include "platform/engine/CachedCast.h"

#include <pthread.h>

#include <atomic>

namespace meadow::cast_cache {
namespace {

std::atomic<std::size_t> gNextSite{0};

// Frees a thread's lists when it ends. The main thread's are never freed: it ends
// with the process.
pthread_key_t SitesKey() {
    static const pthread_key_t key = [] {
        pthread_key_t k{};
        pthread_key_create(&k, [](void* sites) { delete static_cast<Sites*>(sites); });
        return k;
    }();
    return key;
}

}  // namespace

constinit thread_local Sites* tSites = nullptr;

std::size_t NewSite() { return gNextSite.fetch_add(1, std::memory_order_relaxed); }

Sites& MakeSites() {
    auto* sites = new Sites;
    pthread_setspecific(SitesKey(), sites);
    tSites = sites;
    return *sites;
}

}  // namespace meadow::cast_cache
