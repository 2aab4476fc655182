#pragma once
// FontLibrary: the fonts of the program. It finds the system fonts (DejaVu
// Sans and Sans Bold for Latin, Cyrillic and Arabic; WenQuanYi Micro Hei for
// Chinese, Japanese and Korean; Droid Sans Fallback as a last resort) in the
// standard font folders, gives them names, and picks for each character the
// font that has it, so no text shows the missing-glyph box.
//
// The display font of the HUD, titles and buttons is Comfortaa Bold (rounded,
// Latin and Cyrillic); characters it lacks come from Noto Sans CJK Bold in the
// face of the player's language (simplified Chinese, Japanese or Korean forms),
// then from DejaVu Sans Bold, so a bold label stays bold in every script.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace meadow {

class Font;

class FontLibrary {
public:
    static FontLibrary& Instance();

    // Folders searched (recursively) for font files: $MEADOW_FONT_DIR, the
    // user's font folders, then /usr/local/share/fonts and /usr/share/fonts.
    static std::vector<std::string> SearchFolders();
    // The full path of a font file by its file name, or "" when none of the folders has it.
    std::string FindFile(std::string_view fileName);

    // Fonts by name: "DejaVuSans", "DejaVuSans-Bold", "WenQuanYiMicroHei",
    // "DroidSansFallback" and the aliases "default", "bold", "cjk", "arabicfont".
    // Null (logged once per name) when the font is not on this machine.
    std::shared_ptr<Font> Get(std::string_view name);
    std::shared_ptr<Font> Default() { return Get("default"); }
    std::shared_ptr<Font> Bold() { return Get("bold"); }
    // The display font ("display"), or the bold font when it is not installed.
    std::shared_ptr<Font> Display();
    // The language whose CJK forms the display font's fallback draws ("zh-CHS", "ja", "ko"; others: Japanese).
    void PreferLanguage(const std::string& languageCode);
    // Adds or replaces a named font (for fonts shipped with the game data).
    void Register(const std::string& name, std::shared_ptr<Font> font);
    // Moves whenever a font is registered or the preferred language changes,
    // that is whenever a text might pick other fonts than before.
    uint64_t changes() const { return _changes; }

    // Fonts tried, in order, for a character the chosen font lacks.
    const std::vector<Font*>& Fallbacks();

    // The font that draws `codepoint`: `preferred` when it has the glyph, else
    // `previous` (the font of the run so far) when it has it, else the first
    // fallback that has it; `preferred` when no font has it (logged once).
    // Spaces, digits and punctuation stay in `previous` when it has them.
    Font* Pick(Font* preferred, Font* previous, char32_t codepoint);

private:
    FontLibrary() = default;
    void ScanFolders();

    bool _scanned = false;
    std::unordered_map<std::string, std::string> _files;  // file name -> path
    std::unordered_map<std::string, std::shared_ptr<Font>> _fonts;
    std::unordered_set<std::string> _missing;
    std::vector<Font*> _fallbacks;
    bool _fallbacksMade = false;
    // For text in the display font: the bold CJK face of the language, the other
    // CJK faces, DejaVu Sans Bold; each opened when the ones before it lack a
    // character (a CJK face holds megabytes once open).
    struct LazyFont {
        std::string name;
        Font* font = nullptr;
        bool opened = false;
    };
    std::vector<LazyFont> _displayFallbacks;
    std::string _language;
    bool _displayMade = false;
    void MakeDisplayFallbacks();
    std::unordered_set<char32_t> _reportedMissing;
    uint64_t _changes = 1;
};

}  // namespace meadow
