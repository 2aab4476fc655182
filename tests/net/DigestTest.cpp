/*
 * Hashes a table of inputs with Digest::Sha256Hex and compares the results with fixed lowercase
 * hex digests.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/net/Digest.h"

namespace meadow {
namespace {

// Known digests, with lengths either side of the block and padding boundaries
// (55 bytes fit one padded block, 56 need two; 64 is one whole block).
TEST(DigestTest, Sha256MatchesKnownDigests) {
    // Holds the byte values 0 to 255 in order, so the digest must take zero bytes and bytes above
    // 127 as data; the explicit length keeps the leading zero from ending the string.
    std::string all(256, '\0');
    for (int i = 0; i < 256; ++i) all[size_t(i)] = char(i);
    const struct {
        std::string bytes;
        const char* hex;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
        {all, "40aff2e9d2d8922e47afd4648e6967497158785fbd1da870e7110266bf944880"},
    };
    // A mismatch does not stop the loop, so one run shows which of the lengths fail, say 56 but
    // not 55.
    for (const auto& c : cases) EXPECT_EQ(Digest::Sha256Hex(c.bytes), c.hex) << c.bytes.size() << " bytes";
}

}  // namespace
}  // namespace meadow
