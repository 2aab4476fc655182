/*
 * Turns font names and characters into opened fonts, doing each costly step on first need. A name
 * goes to Get, which resolves aliases, tries the cache, has FindFile search an index of the font
 * folders, then opens the file. Pick weighs the preferred font, the font of the run and two
 * fallback lists that are themselves filled through Get. Failed lookups are cached like successful
 * ones and the folders are indexed once, so a file installed later goes unnoticed; Register can
 * still add a font at any time.
 */
#include "platform/ui/FontLibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/engine/Log.h"
#include "platform/ui/Font.h"

namespace meadow {

namespace {
// `face` is the index inside a collection file: the three Noto entries share one file and differ
// in this number.
struct KnownFont {
    const char* name;
    const char* file;
    int face;
};
// File names as the Debian packages install them (any folder below the search roots).
const KnownFont Known[] = {
    {"DejaVuSans", "DejaVuSans.ttf", 0},
    {"DejaVuSans-Bold", "DejaVuSans-Bold.ttf", 0},
    {"WenQuanYiMicroHei", "wqy-microhei.ttc", 0},
    {"DroidSansFallback", "DroidSansFallbackFull.ttf", 0},
};
// The display family: not among the general fallbacks, so plain text keeps its look.
const KnownFont DisplayFamily[] = {
    {"Comfortaa-Bold", "Comfortaa-Bold.ttf", 0},
    {"NotoSansCJK-Bold-JP", "NotoSansCJK-Bold.ttc", 0},
    {"NotoSansCJK-Bold-KR", "NotoSansCJK-Bold.ttc", 1},
    {"NotoSansCJK-Bold-SC", "NotoSansCJK-Bold.ttc", 2},
};
struct Alias {
    const char* alias;
    const char* name;
};
const Alias Aliases[] = {
    {"default", "DejaVuSans"}, {"bold", "DejaVuSans-Bold"}, {"cjk", "WenQuanYiMicroHei"}, {"arabicfont", "DejaVuSans"},
    {"display", "Comfortaa-Bold"}};
}  // namespace

FontLibrary& FontLibrary::Instance() {
    static FontLibrary library;
    return library;
}

// Earlier folders override later ones, because ScanFolders keeps the first path it meets for a
// file name. A variable set to an empty string counts as unset; otherwise an empty XDG_DATA_HOME
// would add "/fonts".
std::vector<std::string> FontLibrary::SearchFolders() {
    std::vector<std::string> out;
    if (const char* dir = std::getenv("MEADOW_FONT_DIR"); dir && *dir) out.emplace_back(dir);
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) out.push_back(std::string(data) + "/fonts");
    if (const char* home = std::getenv("HOME"); home && *home) {
        out.push_back(std::string(home) + "/.local/share/fonts");
        out.push_back(std::string(home) + "/.fonts");
    }
    out.emplace_back("/usr/local/share/fonts");
    out.emplace_back("/usr/share/fonts");
    return out;
}

void FontLibrary::ScanFolders() {
    _scanned = true;
    namespace fs = std::filesystem;
    for (const std::string& folder : SearchFolders()) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) continue;
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
        // Errors land in `ec` instead of throwing. A failed increment ends the walk of this folder
        // only and keeps the files found so far; a failed is_regular_file skips one entry, since
        // increment sets `ec` anew before the loop tests it.
        for (; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            std::string file = it->path().filename().string();
            _files.emplace(file, it->path().string());  // the first folder wins
        }
    }
}

std::string FontLibrary::FindFile(std::string_view fileName) {
    if (!_scanned) ScanFolders();
    auto it = _files.find(std::string(fileName));
    return it == _files.end() ? std::string() : it->second;
}

// Stores under the exact name given, without following aliases: registering "default" redirects
// Get("default") but leaves "DejaVuSans" as it was.
void FontLibrary::Register(const std::string& name, std::shared_ptr<Font> font) {
    ++_changes;
    _fonts[name] = std::move(font);
    _missing.erase(name);
}

std::shared_ptr<Font> FontLibrary::Get(std::string_view nameView) {
    std::string name(nameView);
    // An alias is followed only while no font is stored under the alias itself. Resolving it first
    // lets "cjk" and "WenQuanYiMicroHei" share one Font and one error line.
    for (const Alias& a : Aliases)
        if (name == a.alias && !_fonts.count(name)) {
            name = a.name;
            break;
        }
    if (auto it = _fonts.find(name); it != _fonts.end()) return it->second;
    if (_missing.count(name)) return nullptr;
    auto known = [&](const KnownFont& k) { return name == k.name; };
    const KnownFont* found = nullptr;
    for (const KnownFont& k : Known)
        if (known(k)) found = &k;
    for (const KnownFont& k : DisplayFamily)
        if (known(k)) found = &k;
    // Runs at most once. An unknown name, an absent file and a file that does not open all end at
    // the missing mark below.
    for (const KnownFont* kp = found; kp; kp = nullptr) {
        const KnownFont& k = *kp;
        std::string path = FindFile(k.file);
        std::shared_ptr<Font> font = path.empty() ? nullptr : Font::Open(path, k.face, k.name);
        if (font) {
            _fonts[name] = font;
            return font;
        }
        break;
    }
    _missing.insert(name);
    Log::Error("ui: font " + name + " is not installed (looked in the system font folders)");
    return nullptr;
}

std::shared_ptr<Font> FontLibrary::Display() {
    if (auto display = Get("display")) return display;
    return Bold();
}

// Only marks the display list stale; the next Pick that needs it rebuilds it. Repeating the
// current code leaves changes() alone.
void FontLibrary::PreferLanguage(const std::string& languageCode) {
    if (languageCode == _language) return;
    ++_changes;
    _language = languageCode;
    _displayMade = false;
}

void FontLibrary::MakeDisplayFallbacks() {
    _displayMade = true;
    _displayFallbacks.clear();
    const char* first = _language == "zh-CHS" ? "NotoSansCJK-Bold-SC"
                        : _language == "ko"   ? "NotoSansCJK-Bold-KR"
                                              : "NotoSansCJK-Bold-JP";
    // The language's face leads, and the duplicate test drops its second mention: "ko" gives KR,
    // SC, JP, then DejaVuSans-Bold.
    for (const char* name : {first, "NotoSansCJK-Bold-SC", "NotoSansCJK-Bold-JP", "NotoSansCJK-Bold-KR",
                             "DejaVuSans-Bold"}) {
        auto same = [&](const LazyFont& f) { return f.name == name; };
        if (std::find_if(_displayFallbacks.begin(), _displayFallbacks.end(), same) == _displayFallbacks.end())
            _displayFallbacks.push_back({name});
    }
}

const std::vector<Font*>& FontLibrary::Fallbacks() {
    if (!_fallbacksMade) {
        // Set even if no font turns up, so the list is built once, in the order of `Known`.
        _fallbacksMade = true;
        for (const KnownFont& k : Known)
            if (auto f = Get(k.name)) _fallbacks.push_back(f.get());
    }
    return _fallbacks;
}

namespace {
// Spaces, punctuation and digits: they take the font of the run they stand in
// when it has them, so "中文：1" keeps one font and one spacing.
bool IsNeutral(char32_t cp) {
    // Or-ing 0x20 folds capitals onto small letters: 'A' (0x41) becomes 0x61 and is not neutral,
    // while '1' stays 0x31 and is. The gaps between the last three ranges leave out the full-width
    // letters.
    return (cp < 0x80 && !((cp | 0x20) >= 'a' && (cp | 0x20) <= 'z')) || (cp >= 0x2000 && cp <= 0x206F) ||
           (cp >= 0x3000 && cp <= 0x303F) || (cp >= 0xFF00 && cp <= 0xFF20) || (cp >= 0xFF3B && cp <= 0xFF40) ||
           (cp >= 0xFF5B && cp <= 0xFF65);
}
}  // namespace

Font* FontLibrary::Pick(Font* preferred, Font* previous, char32_t cp) {
    // Neutral characters ask the run's font before the preferred one. Others ask in the reverse
    // order, so a Latin letter after Chinese text returns to `preferred` if that has it.
    if (previous && previous != preferred && IsNeutral(cp) && previous->HasGlyph(cp)) return previous;
    if (preferred && preferred->HasGlyph(cp)) return preferred;
    if (previous && previous != preferred && previous->HasGlyph(cp)) return previous;
    // Text in the display font falls back to the bold faces first.
    auto display = _fonts.find("Comfortaa-Bold");
    // The display font is looked up with find, not Get, so that text in another font never opens
    // it or logs its absence.
    if (preferred && display != _fonts.end() && preferred == display->second.get()) {
        if (!_displayMade) MakeDisplayFallbacks();
        for (LazyFont& f : _displayFallbacks) {
            if (!f.opened) {
                // Marked even when Get gives null, so an absent face is requested once per list.
                f.opened = true;
                f.font = Get(f.name).get();
            }
            if (f.font && f.font->HasGlyph(cp)) return f.font;
        }
    }
    for (Font* f : Fallbacks())
        if (f->HasGlyph(cp)) return f;
    if (_reportedMissing.insert(cp).second) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "U+%04X", unsigned(cp));
        Log::Warning(std::string("ui: no installed font has a glyph for ") + hex);
    }
    // Null only when there is no preferred font and no general fallback could be opened.
    return preferred ? preferred : (Fallbacks().empty() ? nullptr : Fallbacks().front());
}

}  // namespace meadow
