#pragma once
// Digest: stable content digests (file names of caches, checks of downloads).
#include <string>
#include <string_view>

namespace meadow {

class Digest {
public:
    // SHA-256 of the bytes as 64 lower-case hex digits.
    static std::string Sha256Hex(std::string_view bytes);
};

}  // namespace meadow
