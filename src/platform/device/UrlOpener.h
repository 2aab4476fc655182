#pragma once
// UrlOpener: opens a link in the system's browser or the app registered for
// its scheme (SDL's URL opener: no shell is involved). Callers check the link
// first; this only refuses empty links and links with control characters.
// Tests install a handler that records the links instead of opening them.
#include <functional>
#include <string>

namespace meadow {

class UrlOpener {
public:
    // True when the system accepted the link.
    static bool Open(const std::string& url);
    // Replaces the system opener (null restores it).
    static void SetHandler(std::function<bool(const std::string&)> handler);
};

}  // namespace meadow
