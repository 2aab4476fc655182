/*
 * Supplies the fallback for bridge operations a platform does not override, each ending in the
 * same warning, and the text form in which event maps reach the SDK. AppendSegmentation builds
 * that text entry by entry and runs both key and value through Clean, so the separators cannot
 * occur inside them.
 */
#include "services/tavix/tavixTrace.h"

#include "platform/engine/Log.h"

namespace meadow {

void tavixTrace::NotImplemented() { Log::Warning("Not Implement!!! Ignore it, if you are in editor"); }

void tavixTrace::RecordEvent(const std::string&) { NotImplemented(); }
void tavixTrace::RecordEvent(const std::string&, int) { NotImplemented(); }
void tavixTrace::RecordEvent(const std::string&, double) { NotImplemented(); }
void tavixTrace::RecordEventDuration(const std::string&, int) { NotImplemented(); }
void tavixTrace::RecordEvent(const std::string&, int, double) { NotImplemented(); }
void tavixTrace::RecordEvent(const std::string&, const EventMap&) { NotImplemented(); }
void tavixTrace::RecordEvent(const std::string&, const EventMap&, int) { NotImplemented(); }
void tavixTrace::RecordEvent(const std::string&, const EventMap&, int, double) { NotImplemented(); }
void tavixTrace::RecordEvent(const std::string&, const EventMap&, int, double, int) { NotImplemented(); }
void tavixTrace::StartEvent(const std::string&) { NotImplemented(); }
void tavixTrace::EndEvent(const std::string&) { NotImplemented(); }
void tavixTrace::EndEvent(const std::string&, const EventMap&, int, double) { NotImplemented(); }
void tavixTrace::CancelEvent(const std::string&) { NotImplemented(); }

std::string tavixTrace::GetChannel() {
    NotImplemented();
    return {};
}

// Separators are removed before the length is measured, so the 64 bytes count only what is kept.
std::string tavixTrace::Clean(std::string_view text) {
    constexpr size_t kMax = 64;
    std::string out;
    out.reserve(std::min(text.size(), kMax));
    for (char c : text) {
        if (c == ';' || c == '=') continue;
        out.push_back(c);
    }
    if (out.size() > kMax) {
        // out[cut] is the first byte to go. While it is a UTF-8 continuation byte, the cut moves
        // back to the start of that character: with 63 ASCII bytes and then a two-byte character,
        // cut goes from 64 to 63 and the whole character is dropped.
        size_t cut = kMax;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
    }
    return out;
}

// Appends without clearing, and a null map adds nothing. The entries a to "1;2" and b to "x" give
// "a=12;b=x;".
void tavixTrace::AppendSegmentation(std::string& out, const EventMap* dic) {
    if (!dic) return;
    for (const auto& [key, value] : *dic) {
        out += Clean(key);
        out += '=';
        out += Clean(value);
        out += ';';
    }
}

std::string tavixTrace::Segmentation(const EventMap* dic) {
    std::string out;
    AppendSegmentation(out, dic);
    return out;
}

}  // namespace meadow
