#pragma once
// Localization: the game's text tables, one per language, read from the data
// folder (localization/<code>.json, a flat object key -> text) together with the
// list of available languages (localization/languages.json). An area of the
// game may keep its texts apart in a subfolder (localization/jump/<code>.json);
// a language's texts are the main table's and every area's together, and a key
// lives in one table only. The game uses the
// shared instance; tests build their own over a scratch folder. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace meadow {

// The device's system language as the platform reports it (named as the
// platform names it; other services send the name to servers).
enum class SystemLanguage {
    Unknown,
    Arabic,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    Dutch,
    English,
    French,
    German,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Polish,
    Portuguese,
    Russian,
    Spanish,
    Thai,
    Turkish,
    Vietnamese,
};

class Localization {
public:
    using Listener = std::function<void()>;
    using Token = std::uint64_t;

    // An empty root means the game's data folder (DataRoot()).
    explicit Localization(std::string dataRoot = {});
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    // The instance the game shares (over the game's data folder).
    static Localization& Shared();
    // The game's data folder (Resources::Root()), else "data" below the working folder.
    static std::string DataRoot();
    const std::string& Root() const { return _root; }

    // Available languages, in the order of the list file. A missing or broken
    // file logs an error and leaves the list empty.
    bool LoadAvailableLanguages();
    const std::vector<std::string>& AvailableLanguages() const { return _languages; }
    bool IsAvailable(std::string_view code) const;

    // Loads the table of a code and makes it current, then notifies every
    // listener once. A missing or broken table logs an error, keeps the
    // previous texts and language, and notifies nobody.
    bool ChangeLanguage(const std::string& code);
    // The code of the loaded table, empty before the first load.
    const std::string& CurrentLanguage() const { return _current; }
    // The text of a key in the current table; empty (and a warning) when missing.
    std::string Get(std::string_view key) const;
    bool Has(std::string_view key) const;
    std::size_t Size() const { return _texts.size(); }

    // Change notification: listeners run in the order they were added. A
    // listener removed while a notification runs is not called afterwards.
    Token AddListener(Listener listener);
    void RemoveListener(Token token);
    std::size_t ListenerCount() const { return _listeners.size(); }

    // System language: a POSIX locale name ("pt_BR.UTF-8", "zh_TW") mapped to
    // its language; the desktop reads LC_ALL, LC_MESSAGES, LANG in that order.
    static SystemLanguage ParseLocale(std::string_view locale);
    static SystemLanguage DeviceLanguage();
    static const char* SystemLanguageName(SystemLanguage language);

    // The child elements of one node ("language/English") of an XML text table,
    // element name -> text. A missing file, malformed XML or missing node logs
    // one line and gives an empty table.
    static std::map<std::string, std::string> ReadXmlTable(const std::string& path, const std::string& nodePath);

    // Placeholders of a text ("{0}", "{1:G}"), sorted, each once; "{{" is a literal brace.
    static std::vector<std::string> Placeholders(std::string_view text);

    // Checks the text data below a data folder; one line per problem, none when
    // sound: unreadable or malformed files (with line and column), a key missing
    // in a language, a key English lacks, a placeholder set differing from
    // English, empty texts, the second table's nodes. requiredKeys are the keys
    // the game reads (every table must have them).
    static std::vector<std::string> CheckData(const std::string& dataRoot,
                                              const std::vector<std::string>& requiredKeys = {});
    // The first text table of an available language (main or area table) that
    // cannot be read or does not parse (bad UTF-8, bad JSON), as one line naming
    // the file; empty when every table reads. For the start-up check.
    static std::string FirstUnreadableTable(const std::string& dataRoot);

private:
    std::string _root;
    std::vector<std::string> _languages;
    std::string _current;
    std::map<std::string, std::string, std::less<>> _texts;
    std::vector<std::pair<Token, Listener>> _listeners;
    Token _nextToken = 1;
};

}  // namespace meadow
