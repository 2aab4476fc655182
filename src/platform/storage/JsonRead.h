#pragma once
// JsonRead: the checks every reader of JSON from outside the program needs
// (answers of servers, saves, caches, data files): a parse that reports damage
// instead of throwing, and typed reads of single values that refuse what the
// wanted type cannot hold instead of wrapping or truncating it.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace meadow {

struct Color;

namespace JsonRead {

// Parses a whole text into `out`. False, with `out` discarded, for any damage:
// bad syntax, bytes after the value, text that is not UTF-8, a number past the
// range of a double ("1e999").
bool Parse(std::string_view text, nlohmann::json& out);

// A JSON whole number (written without a fraction or an exponent) in
// [min, max]. False for any other kind of value and for one outside the range,
// however large: 18446744073709551615 is not -1.
bool Whole(const nlohmann::json& value, std::int64_t min, std::int64_t max, std::int64_t& out);
bool Whole(const nlohmann::json& value, int min, int max, int& out);

// A text member: true with `out` set when `key` holds a text, true with `out`
// left alone when `key` is missing, false when it holds anything else.
bool OptionalText(const nlohmann::json& object, const char* key, std::string& out);

// A colour written "#rrggbb" (hex digits of either case, nothing else).
bool HexColor(const nlohmann::json& value, Color& out);

}  // namespace JsonRead
}  // namespace meadow
