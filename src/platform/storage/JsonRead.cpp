/*
 * Guards the step from untrusted JSON text to typed values. Parse comes first and its result must
 * be checked; the other functions then each test one value's kind and range before converting it.
 * They report failure by returning false and write their output only once every check has passed,
 * so a default placed there beforehand survives.
 */
#include "platform/storage/JsonRead.h"

#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/Math.h"

namespace meadow::JsonRead {

bool Parse(std::string_view text, nlohmann::json& out) {
    try {
        out = nlohmann::json::parse(text, nullptr, false);
    } catch (const nlohmann::json::exception&) {
        // Asked not to throw, the parser reports damage as a discarded value;
        // should a library build throw all the same, that is damage too.
        out = nlohmann::json(nlohmann::json::value_t::discarded);
    }
    return !out.is_discarded();
}

bool Whole(const nlohmann::json& value, std::int64_t min, std::int64_t max, std::int64_t& out) {
    std::int64_t v = 0;
    // This test must come first, because is_number_integer() is also true for unsigned values.
    if (value.is_number_unsigned()) {
        // Held as unsigned: past INT64_MAX it must not be read as a negative number.
        std::uint64_t u = value.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return false;
        v = std::int64_t(u);
    } else if (value.is_number_integer()) {
        v = value.get<std::int64_t>();
    } else {
        return false;
    }
    if (v < min || v > max) return false;
    out = v;
    return true;
}

bool Whole(const nlohmann::json& value, int min, int max, int& out) {
    std::int64_t v = 0;
    // The int bounds guarantee that the narrowing below loses nothing.
    if (!Whole(value, std::int64_t(min), std::int64_t(max), v)) return false;
    out = int(v);
    return true;
}

bool OptionalText(const nlohmann::json& object, const char* key, std::string& out) {
    // On a value that is not an object, find() gives end(), so it counts as a missing key; an
    // explicit null is present and fails the text check.
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

bool HexColor(const nlohmann::json& value, Color& out) {
    if (!value.is_string()) return false;
    const std::string& s = value.get_ref<const std::string&>();
    if (s.size() != 7 || s[0] != '#') return false;
    unsigned v = 0;
    for (size_t i = 1; i < 7; ++i) {
        char c = s[i];
        int d = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                         : -1;
        if (d < 0) return false;
        v = v * 16 + unsigned(d);
    }
    // Six digits fill 24 bits: "#ff8000" gives v = 0xff8000, split into 255, 128 and 0.
    out = Color::Bytes(int(v >> 16) & 255, int(v >> 8) & 255, int(v) & 255);
    return true;
}

}  // namespace meadow::JsonRead
