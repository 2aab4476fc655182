#pragma once
// Utf8: conversion between UTF-8 text (what strings hold everywhere in the
// game) and UTF-32 code points (what layout and fonts work on). Bad bytes
// become U+FFFD instead of failing, so any text can be shown.
#include <string>
#include <string_view>

namespace meadow {

class Utf8 {
public:
    static std::u32string Decode(std::string_view text);
    static std::string Encode(std::u32string_view text);
    static void Append(std::string& out, char32_t codepoint);
};

}  // namespace meadow
