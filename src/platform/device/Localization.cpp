/*
 * Loads the texts of one language from JSON tables, looks them up by key, and checks the whole
 * data folder for mistakes. FlatJsonReader collects the entries and faults of one file, and
 * loading and checking both build on it through ParseFlatJson. ChangeLanguage reads the main table
 * and the table of each area before it replaces the current texts, then calls the listeners.
 * CheckData collects problems as lines of text instead of stopping at the first, with English as
 * the reference. The file also maps locale names to languages and reads XML tables.
 */
#include "platform/device/Localization.h"

#include "platform/engine/Log.h"
#include "platform/storage/Resources.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace meadow {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const char* kListFile = "localization/languages.json";
const char* kSecondTable = "Config/LocalizeXML.xml";

// Binary mode keeps the bytes as they are on disk, so the offsets a parser reports fit the text.
// An empty file counts as read and gives an empty text; when the file cannot be opened, text is
// left alone.
bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

std::string TablePath(const std::string& code) { return "localization/" + code + ".json"; }
std::string AreaTablePath(const std::string& area, const std::string& code) {
    return "localization/" + area + "/" + code + ".json";
}

// An empty root leaves the path relative to the working directory.
std::string Join(const std::string& root, const std::string& relative) {
    return root.empty() ? relative : (fs::path(root) / relative).string();
}

// A code becomes part of a file name, so only plain names pass ("zh-CHS", "en").
bool IsPlainCode(std::string_view code) {
    // Dots and slashes fail the test below, so "../en" cannot lead out of the localization folder.
    if (code.empty() || code.size() > 16) return false;
    return std::all_of(code.begin(), code.end(), [](char c) {
        // isalnum is undefined for negative values, which a plain char can have for non-ASCII
        // bytes; hence the cast.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

// Line and column (both from 1) of a byte offset into a text.
std::string Where(const std::string& text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Reads a flat JSON text table (an object of texts) or a list of texts (an
// array) in one pass without building a document. Any other shape is recorded
// as a problem naming the key; a syntax error stops with its position.
class FlatJsonReader : public nlohmann::json_sax<Json> {
public:
    // In file order, with duplicate keys kept, so whoever copies them into a map decides which one
    // wins. For an array the names are "entry 0", "entry 1" and so on.
    std::vector<std::pair<std::string, std::string>> entries;
    std::vector<std::string> problems;  // shape problems (the file still parsed)
    std::string syntaxError;            // set when the text is not JSON

    bool null() override { return Scalar(); }
    bool boolean(bool) override { return Scalar(); }
    bool number_integer(number_integer_t) override { return Scalar(); }
    bool number_unsigned(number_unsigned_t) override { return Scalar(); }
    bool number_float(number_float_t, const string_t&) override { return Scalar(); }
    bool binary(binary_t&) override { return Scalar(); }

    // Only strings directly inside the top container become entries. Deeper ones are passed over,
    // because Open has already reported the container they are in: {"a":"x","b":[1,"y"]} gives the
    // entry a and the single problem "b is not a text".
    bool string(string_t& value) override {
        if (_depth == 0) {
            problems.push_back("not a JSON object or array");
        } else if (_depth == 1) {
            entries.emplace_back(Name(), value);
            if (_isArray) ++_index;
        }
        return true;
    }
    bool start_object(std::size_t) override { return Open(false); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool key(string_t& value) override {
        // Keys of nested objects are ignored, so they can neither count as duplicates nor replace
        // the name used in messages.
        if (_depth == 1) {
            if (!_seen.insert(value).second) problems.push_back("duplicate key " + value);
            _key = value;
        }
        return true;
    }
    // Entries read before the error stay in the reader, so callers must look at syntaxError before
    // they use them. Returning false ends the parse.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
        // The library's text already carries the line and column; drop its id prefix.
        std::string what = ex.what();
        const std::size_t close = what.find("] ");
        syntaxError = close == std::string::npos ? what : what.substr(close + 2);
        if (syntaxError.find("line ") == std::string::npos) syntaxError += " (byte " + std::to_string(position) + ")";
        return false;
    }

    bool TopIsArray() const { return _top == Top::Array; }
    bool TopIsObject() const { return _top == Top::Object; }

private:
    enum class Top { None, Object, Array };
    // Number of containers open at the moment: 0 outside the top value, 1 directly inside it.
    int _depth = 0;
    bool _isArray = false;
    Top _top = Top::None;
    // Position in a top-level array. It advances for items that are not texts as well, so in
    // ["en", 5, "fr"] the problem names entry 1 and "fr" is still entry 2.
    std::size_t _index = 0;
    std::string _key;
    std::set<std::string> _seen;

    std::string Name() const { return _isArray ? "entry " + std::to_string(_index) : _key; }

    // Shared by the callbacks for values that are not strings. It returns true so that parsing
    // goes on and one pass can report several wrong values.
    bool Scalar() {
        if (_depth == 0) problems.push_back("not a JSON object or array");
        else if (_depth == 1) {
            problems.push_back(Name() + " is not a text");
            if (_isArray) ++_index;
        }
        return true;
    }
    bool Open(bool isArray) {
        // Only the outermost container sets the kind of the file. A top-level scalar never gets
        // here, which leaves _top at None, so both TopIsArray and TopIsObject are false.
        if (_depth == 0) {
            _isArray = isArray;
            _top = isArray ? Top::Array : Top::Object;
        } else if (_depth == 1) {
            problems.push_back(Name() + " is not a text");
            if (_isArray) ++_index;
        }
        ++_depth;
        return true;
    }
    bool Close() {
        --_depth;
        return true;
    }
};

struct FlatJson {
    bool readable = false;  // the file exists and could be read
    std::string text;
    FlatJsonReader reader;
    // Says only that the file was read and is JSON. The shape is a separate question: callers also
    // ask TopIsObject or TopIsArray.
    bool Ok() const { return readable && reader.syntaxError.empty(); }
};

// Needs a fresh FlatJson, since the reader adds to its lists and never clears them. The result of
// sax_parse can be dropped because a failure is left in syntaxError. The last two arguments make
// the parser strict: text after the first value is an error, and so are comments.
void ParseFlatJson(const std::string& path, FlatJson& out) {
    out.readable = ReadFile(path, out.text);
    if (!out.readable) return;
    Json::sax_parse(out.text, &out.reader, nlohmann::detail::input_format_t::json, true, false);
}

// Whether a table can be checked at all: when it is missing, not JSON or not an
// object, says so and returns false; otherwise adds what reading it found.
bool CheckableTable(const FlatJson& table, const std::string& file, std::vector<std::string>& problems) {
    if (!table.readable) {
        problems.push_back(file + ": missing (listed in " + kListFile + ")");
        return false;
    }
    if (!table.reader.syntaxError.empty()) {
        problems.push_back(file + ": " + table.reader.syntaxError);
        return false;
    }
    if (!table.reader.TopIsObject()) {
        problems.push_back(file + ": not an object of texts");
        return false;
    }
    // Shape problems do not rule a table out: the entries that are texts can still be compared.
    for (const std::string& problem : table.reader.problems) problems.push_back(file + ": " + problem);
    return true;
}

// The areas of the game that keep their texts apart: every subfolder of
// localization/ (localization/jump/en.json, ...), sorted by name. Each holds one
// table per language with keys of its own; a language's texts are the main
// table's and every area's together.
std::vector<std::string> TextAreas(const std::string& dataRoot) {
    std::vector<std::string> areas;
    std::error_code ec;
    // With the error code a folder that cannot be opened gives an empty range instead of an
    // exception, and so no areas.
    for (const auto& entry : fs::directory_iterator(Join(dataRoot, "localization"), ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory(ec) && IsPlainCode(name)) areas.push_back(name);
    }
    // Directory order is unspecified. Sorting makes it predictable which area wins when two share
    // a key, and in what order problems are listed.
    std::sort(areas.begin(), areas.end());
    return areas;
}

// The node at a slash-separated path below the document ("language/English").
pugi::xml_node SelectNode(const pugi::xml_document& doc, const std::string& nodePath) {
    pugi::xml_node node = doc;
    std::size_t start = 0;
    // Walks one name per round and stops at the first that has no match, which returns an empty
    // node. For "language/English" the first round takes "language" and sets start to 9; the
    // second finds no slash, takes "English" and ends. Empty names are skipped, so an empty path
    // gives the document itself.
    while (node && start <= nodePath.size()) {
        const std::size_t slash = nodePath.find('/', start);
        const std::string name = nodePath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!name.empty()) node = node.child(name.c_str());
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return node;
}

std::string JoinSet(const std::vector<std::string>& items) {
    if (items.empty()) return "none";
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : " ") + item;
    return out;
}

// Expects both parts in lower case, as ParseLocale passes them. rest is what follows the language,
// and it matters only for Chinese: "pt" gives Portuguese whatever the region.
SystemLanguage LanguageOfCode(const std::string& lang, const std::string& rest) {
    struct Entry {
        const char* code;
        SystemLanguage language;
    };
    static const Entry table[] = {
        {"ar", SystemLanguage::Arabic},     {"nl", SystemLanguage::Dutch},      {"en", SystemLanguage::English},
        {"fr", SystemLanguage::French},     {"de", SystemLanguage::German},     {"id", SystemLanguage::Indonesian},
        {"it", SystemLanguage::Italian},    {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},
        {"pl", SystemLanguage::Polish},     {"pt", SystemLanguage::Portuguese}, {"ru", SystemLanguage::Russian},
        {"es", SystemLanguage::Spanish},    {"th", SystemLanguage::Thai},       {"tr", SystemLanguage::Turkish},
        {"vi", SystemLanguage::Vietnamese},
    };
    if (lang == "zh") {
        // Script first ("zh_Hant", "zh@Hans"), then the region of the usual locales.
        if (rest.find("hant") != std::string::npos) return SystemLanguage::ChineseTraditional;
        // The script is searched for anywhere in rest, so it outweighs a region in front of it:
        // "hk@hans" is Simplified although Hong Kong alone means Traditional.
        if (rest.find("hans") != std::string::npos) return SystemLanguage::ChineseSimplified;
        // rfind with position 0 tests for a prefix, so "tw.utf-8" matches as well as "tw".
        if (rest.rfind("tw", 0) == 0 || rest.rfind("hk", 0) == 0 || rest.rfind("mo", 0) == 0)
            return SystemLanguage::ChineseTraditional;
        if (rest.rfind("cn", 0) == 0 || rest.rfind("sg", 0) == 0) return SystemLanguage::ChineseSimplified;
        return SystemLanguage::Chinese;
    }
    for (const Entry& e : table)
        if (lang == e.code) return e.language;
    return SystemLanguage::Unknown;
}

// Compares each language node of the XML table with the English node by the names of their child
// elements. A missing file, malformed XML, or a missing root or English node ends the check early,
// as nothing is left to compare with.
void CheckSecondTable(const std::string& dataRoot, std::vector<std::string>& problems) {
    const std::string path = Join(dataRoot, kSecondTable);
    std::string text;
    if (!ReadFile(path, text)) {
        problems.push_back(std::string(kSecondTable) + ": missing");
        return;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
    if (!result) {
        problems.push_back(std::string(kSecondTable) + ": malformed XML at " +
                           Where(text, static_cast<std::size_t>(result.offset)) + ": " + result.description());
        return;
    }
    const pugi::xml_node root = doc.child("language");
    if (!root) {
        problems.push_back(std::string(kSecondTable) + ": no root element <language>");
        return;
    }
    // Comments and loose text among the children are skipped, and a repeated element counts once.
    auto keysOf = [](pugi::xml_node node) {
        std::set<std::string> keys;
        for (pugi::xml_node child : node.children())
            if (child.type() == pugi::node_element) keys.insert(child.name());
        return keys;
    };
    const pugi::xml_node english = root.child("English");
    if (!english) {
        problems.push_back(std::string(kSecondTable) + ": no <English> node (the table of most devices)");
        return;
    }
    const std::set<std::string> reference = keysOf(english);
    for (pugi::xml_node node : root.children()) {
        if (node.type() != pugi::node_element) continue;
        const std::string name = node.name();
        const std::set<std::string> keys = keysOf(node);
        // child_value gives the first piece of text directly inside the element, so an element
        // that holds only other elements counts as empty too.
        for (pugi::xml_node child : node.children())
            if (child.type() == pugi::node_element && std::string(child.child_value()).empty())
                problems.push_back(std::string(kSecondTable) + ": " + name + "/" + child.name() + " is empty");
        // English was needed above for its empty texts; comparing it with itself would find
        // nothing.
        if (name == "English") continue;
        for (const std::string& key : reference)
            if (!keys.count(key)) problems.push_back(std::string(kSecondTable) + ": " + name + " lacks " + key);
        for (const std::string& key : keys)
            if (!reference.count(key))
                problems.push_back(std::string(kSecondTable) + ": " + name + "/" + key + " is not in English");
    }
}

}  // namespace

// An empty argument picks the default root. The choice is made once, here, so a later change of
// the resource root does not reach an existing object.
Localization::Localization(std::string dataRoot) : _root(dataRoot.empty() ? DataRoot() : std::move(dataRoot)) {}

Localization& Localization::Shared() {
    static Localization shared;
    return shared;
}

std::string Localization::DataRoot() {
    std::string root = Resources::Root();
    // The fallback is relative to the working directory.
    return root.empty() ? std::string("data") : root;
}

// Replaces the list of languages with the plain codes of the list file, in file order. On failure
// the list is left empty rather than stale, but a language already loaded keeps its texts. An
// empty array is a success with no languages.
bool Localization::LoadAvailableLanguages() {
    FlatJson list;
    ParseFlatJson(Join(_root, kListFile), list);
    if (!list.readable) {
        _languages.clear();
        Log::Error("Could not load available languages! No such file!");
        return false;
    }
    if (!list.Ok() || !list.reader.TopIsArray()) {
        _languages.clear();
        Log::Error(std::string("[Localization] ") + kListFile + ": " +
                   (list.Ok() ? "not a list of language codes" : list.reader.syntaxError));
        return false;
    }
    _languages.clear();
    // IsAvailable searches the list while it grows, which is what drops repeats: "en", "fr", "en"
    // becomes "en", "fr". This is why the list has to be cleared first.
    for (auto& entry : list.reader.entries)
        if (IsPlainCode(entry.second) && !IsAvailable(entry.second)) _languages.push_back(entry.second);
    return true;
}

// Applies the same tests as ChangeLanguage to the main and area tables of each plain code in the
// list, and returns the first failure as text, or an empty string when there is none. Shape
// problems inside a table do not count, since they do not keep a language from loading.
std::string Localization::FirstUnreadableTable(const std::string& dataRoot) {
    FlatJson list;
    ParseFlatJson(Join(dataRoot, kListFile), list);
    if (!list.Ok() || !list.reader.TopIsArray())
        return std::string(kListFile) + ": " +
               (!list.readable ? std::string("missing") : list.Ok() ? "not a list" : list.reader.syntaxError);
    std::vector<std::string> areas = TextAreas(dataRoot);
    for (auto& entry : list.reader.entries) {
        // LoadAvailableLanguages drops such codes too, so their tables are not expected to exist.
        if (!IsPlainCode(entry.second)) continue;
        std::vector<std::string> paths = {TablePath(entry.second)};
        for (const std::string& area : areas) paths.push_back(AreaTablePath(area, entry.second));
        for (const std::string& path : paths) {
            FlatJson table;
            ParseFlatJson(Join(dataRoot, path), table);
            if (!table.Ok() || !table.reader.TopIsObject())
                return path + ": " + (!table.readable ? std::string("missing")
                                      : table.Ok()    ? std::string("not an object of texts")
                                                      : table.reader.syntaxError);
        }
    }
    return {};
}

bool Localization::IsAvailable(std::string_view code) const {
    return std::find(_languages.begin(), _languages.end(), code) != _languages.end();
}

// Loads everything into local tables first and changes the object only after the last check. A
// false result therefore leaves the old language and texts in place, and no listener is called.
// The code need not be in the list of available languages; its files decide.
bool Localization::ChangeLanguage(const std::string& code) {
    FlatJson table;
    // A code that is not plain skips the read, so the table stays unreadable and takes the failure
    // path below.
    if (IsPlainCode(code)) ParseFlatJson(Join(_root, TablePath(code)), table);
    if (!table.Ok() || !table.reader.TopIsObject()) {
        Log::Error("Failed to load language: " + code);
        if (table.readable)
            Log::Error("[Localization] " + TablePath(code) + ": " +
                       (table.Ok() ? std::string("not an object of texts") : table.reader.syntaxError));
        return false;
    }
    if (!table.reader.problems.empty())
        Log::Warning("[Localization] " + TablePath(code) + ": " + table.reader.problems.front() + " (" +
                     std::to_string(table.reader.problems.size()) + " problems, run --check-data)");
    std::vector<std::pair<std::string, FlatJson>> areaTables;
    for (const std::string& area : TextAreas(_root)) {
        // The reference holds only until the next emplace_back, which may move the elements; it is
        // not used beyond this round.
        FlatJson& extra = areaTables.emplace_back(AreaTablePath(area, code), FlatJson{}).second;
        ParseFlatJson(Join(_root, areaTables.back().first), extra);
        // An area without a table for this language fails the whole change, so a language is never
        // loaded with part of its texts.
        if (!extra.Ok() || !extra.reader.TopIsObject()) {
            Log::Error("Failed to load language: " + code);
            Log::Error("[Localization] " + areaTables.back().first + ": " +
                       (!extra.readable ? std::string("missing")
                        : extra.Ok()    ? std::string("not an object of texts")
                                        : extra.reader.syntaxError));
            return false;
        }
    }
    _texts.clear();
    for (auto& entry : table.reader.entries) _texts[entry.first] = std::move(entry.second);
    // emplace does not overwrite, so the main table wins over an area, and an earlier area over a
    // later one. The main table is filled by assignment, where the last of two equal keys wins.
    for (auto& [path, extra] : areaTables)
        for (auto& entry : extra.reader.entries) _texts.emplace(entry.first, std::move(entry.second));
    // Texts and code are both in place before the listeners run, so a listener that calls Get
    // reads the new language.
    _current = code;
    Log::Info("[Localization] Language " + code + " (" + std::to_string(_texts.size()) + " texts)");

    // Listeners may add or remove listeners: walk a copy of the tokens and call
    // only those still registered.
    std::vector<Token> tokens;
    tokens.reserve(_listeners.size());
    for (const auto& listener : _listeners) tokens.push_back(listener.first);
    for (Token token : tokens) {
        auto it = std::find_if(_listeners.begin(), _listeners.end(), [&](const auto& l) { return l.first == token; });
        if (it == _listeners.end()) continue;
        // Called through a copy, because a listener that removes itself would otherwise destroy
        // the function while it runs. Listeners added during the walk are not in tokens and wait
        // for the next change.
        Listener call = it->second;
        if (call) call();
    }
    return true;
}

// A missing key gives an empty text and a warning on each call. A text that is present but empty
// comes back without one, so Has is the way to tell the two apart.
std::string Localization::Get(std::string_view key) const {
    auto it = _texts.find(key);
    if (it != _texts.end()) return it->second;
    Log::Warning("[Localization] No text for " + std::string(key) + " in " +
                 (_current.empty() ? std::string("(no language loaded)") : _current));
    return {};
}

bool Localization::Has(std::string_view key) const { return _texts.find(key) != _texts.end(); }

Localization::Token Localization::AddListener(Listener listener) {
    // Tokens count up and are not handed out again on removal, so an old token cannot hit a newer
    // listener.
    const Token token = _nextToken++;
    _listeners.emplace_back(token, std::move(listener));
    return token;
}

void Localization::RemoveListener(Token token) {
    auto it = std::find_if(_listeners.begin(), _listeners.end(), [&](const auto& l) { return l.first == token; });
    // An unknown or already removed token is ignored.
    if (it != _listeners.end()) _listeners.erase(it);
}

// Splits at the first separator: "en_US.UTF-8" becomes "en" and "us.utf-8", and "zh" alone leaves
// the second part empty. Lower case comes first because LanguageOfCode compares exact text.
SystemLanguage Localization::ParseLocale(std::string_view locale) {
    std::string lower;
    for (char c : locale) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t end = lower.find_first_of("_-.@");
    const std::string lang = lower.substr(0, end);
    const std::string rest = end == std::string::npos ? std::string() : lower.substr(end + 1);
    return LanguageOfCode(lang, rest);
}

SystemLanguage Localization::DeviceLanguage() {
    // The first variable that is set and not empty decides, even if its value names no known
    // language: LC_ALL=C gives Unknown although LANG may say fr_FR.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return ParseLocale(value);
    }
    return SystemLanguage::Unknown;
}

const char* Localization::SystemLanguageName(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::Unknown: return "Unknown";
        case SystemLanguage::Arabic: return "Arabic";
        case SystemLanguage::Chinese: return "Chinese";
        case SystemLanguage::ChineseSimplified: return "ChineseSimplified";
        case SystemLanguage::ChineseTraditional: return "ChineseTraditional";
        case SystemLanguage::Dutch: return "Dutch";
        case SystemLanguage::English: return "English";
        case SystemLanguage::French: return "French";
        case SystemLanguage::German: return "German";
        case SystemLanguage::Indonesian: return "Indonesian";
        case SystemLanguage::Italian: return "Italian";
        case SystemLanguage::Japanese: return "Japanese";
        case SystemLanguage::Korean: return "Korean";
        case SystemLanguage::Polish: return "Polish";
        case SystemLanguage::Portuguese: return "Portuguese";
        case SystemLanguage::Russian: return "Russian";
        case SystemLanguage::Spanish: return "Spanish";
        case SystemLanguage::Thai: return "Thai";
        case SystemLanguage::Turkish: return "Turkish";
        case SystemLanguage::Vietnamese: return "Vietnamese";
    }
    // Reached only by a value outside the enumerators. With no default label in the switch,
    // compilers can warn when a new language has no name here.
    return "Unknown";
}

// Maps the names of the elements below nodePath to their texts; of two elements with the same name
// the last wins. Each failure is logged and gives an empty table, which looks the same to the
// caller as a node without elements.
std::map<std::string, std::string> Localization::ReadXmlTable(const std::string& path, const std::string& nodePath) {
    std::map<std::string, std::string> table;
    std::string text;
    if (!ReadFile(path, text)) {
        Log::Error("[Localization] Text table missing: " + fs::path(path).filename().string());
        return table;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
    if (!result) {
        Log::Error("[Localization] " + fs::path(path).filename().string() + ": malformed XML at " +
                   Where(text, static_cast<std::size_t>(result.offset)) + ": " + result.description());
        return table;
    }
    const pugi::xml_node node = SelectNode(doc, nodePath);
    if (!node) {
        Log::Error("[Localization] " + fs::path(path).filename().string() + ": no node " + nodePath);
        return table;
    }
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element) table[child.name()] = child.child_value();
    return table;
}

// Finds the numbered placeholders, format part included: "{0} of {1:D2}, {{x}}" gives "{0}" and
// "{1:D2}". The set sorts them and drops repeats, so two translations may use them in a different
// order or number and still compare equal.
std::vector<std::string> Localization::Placeholders(std::string_view text) {
    std::set<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') continue;
        // A doubled brace stands for a literal one, so both are stepped over.
        if (i + 1 < text.size() && text[i + 1] == '{') {
            ++i;
            continue;
        }
        const std::size_t close = text.find('}', i);
        // With no closing brace left, nothing further on can be a placeholder either.
        if (close == std::string_view::npos) break;
        const std::string_view inside = text.substr(i + 1, close - i - 1);
        // Only a leading digit makes a placeholder, so "{name}" is passed over as ordinary text.
        if (!inside.empty() && std::isdigit(static_cast<unsigned char>(inside[0])))
            found.insert(std::string(text.substr(i, close - i + 1)));
        i = close;
    }
    return {found.begin(), found.end()};
}

// Returns the problems as lines that begin with the file concerned; an empty result means none
// were found. It runs in stages: the list, the main tables, the area tables, then the XML table. A
// fault in one stage does not stop the next.
std::vector<std::string> Localization::CheckData(const std::string& dataRoot,
                                                 const std::vector<std::string>& requiredKeys) {
    std::vector<std::string> problems;

    // The list of languages, and the tables that lie in the folder.
    std::vector<std::string> codes;
    FlatJson list;
    ParseFlatJson(Join(dataRoot, kListFile), list);
    if (!list.readable) {
        problems.push_back(std::string(kListFile) + ": missing");
    } else if (!list.Ok()) {
        problems.push_back(std::string(kListFile) + ": " + list.reader.syntaxError);
    } else if (!list.reader.TopIsArray()) {
        problems.push_back(std::string(kListFile) + ": not a list of language codes");
    } else {
        for (const std::string& problem : list.reader.problems) problems.push_back(std::string(kListFile) + ": " + problem);
        for (const auto& entry : list.reader.entries) {
            if (!IsPlainCode(entry.second)) problems.push_back(std::string(kListFile) + ": bad code \"" + entry.second + "\"");
            else if (std::find(codes.begin(), codes.end(), entry.second) != codes.end())
                problems.push_back(std::string(kListFile) + ": " + entry.second + " listed twice");
            else codes.push_back(entry.second);
        }
    }
    // When the list itself is unusable its fault is already reported, and calling each table
    // unlisted would only bury it. The tables in the folder are checked all the same.
    const bool haveList = list.Ok() && list.reader.TopIsArray();
    std::error_code ec;
    std::vector<std::string> present;
    for (const auto& file : fs::directory_iterator(Join(dataRoot, "localization"), ec)) {
        if (file.path().extension() != ".json" || file.path().filename() == "languages.json") continue;
        present.push_back(file.path().stem().string());
    }
    std::sort(present.begin(), present.end());
    for (const std::string& code : present) {
        if (std::find(codes.begin(), codes.end(), code) != codes.end()) continue;
        if (haveList) problems.push_back(TablePath(code) + ": not listed in " + kListFile);
        // Unlisted tables join the listed ones here, so a new translation is checked before it is
        // added to the list.
        codes.push_back(code);
    }

    // English is the reference: its keys and placeholders are what every table must match.
    std::map<std::string, FlatJson> tables;
    // codes holds no repeats, so each reader is filled only once.
    for (const std::string& code : codes) ParseFlatJson(Join(dataRoot, TablePath(code)), tables[code]);
    std::map<std::string, std::string> english;
    // True only when English is neither listed nor in the folder. If it is listed without a file,
    // CheckableTable reports it below.
    if (!tables.count("en")) {
        problems.push_back(TablePath("en") + ": missing (the reference table)");
    }
    for (const std::string& code : codes) {
        FlatJson& table = tables[code];
        if (!CheckableTable(table, TablePath(code), problems)) continue;
        if (code == "en")
            for (const auto& entry : table.reader.entries) english[entry.first] = entry.second;
    }

    std::set<std::string> expected;
    for (const auto& entry : english) expected.insert(entry.first);
    // A key the game reads may live in an area's table instead of the main one.
    for (const std::string& key : requiredKeys) {
        bool inArea = false;
        for (const std::string& area : TextAreas(dataRoot)) {
            FlatJson en;
            ParseFlatJson(Join(dataRoot, AreaTablePath(area, "en")), en);
            for (const auto& entry : en.reader.entries) inArea = inArea || entry.first == key;
        }
        // A required key found in an area's English table is not demanded of the main tables.
        // Other required keys are, even when the main English table lacks them, which is how a gap
        // in English itself shows up.
        if (!inArea) expected.insert(key);
    }
    for (const std::string& code : codes) {
        const FlatJson& table = tables[code];
        // CheckableTable has already reported these tables.
        if (!table.Ok() || !table.reader.TopIsObject()) continue;
        const std::string file = TablePath(code);
        std::map<std::string, std::string> texts(table.reader.entries.begin(), table.reader.entries.end());
        for (const std::string& key : expected)
            if (!texts.count(key)) problems.push_back(file + ": missing key " + key);
        for (const auto& [key, text] : texts) {
            if (text.empty()) problems.push_back(file + ": " + key + " is empty");
            // English is compared only with the required keys and for empty texts, as it is the
            // reference for the rest.
            if (code == "en") continue;
            auto reference = english.find(key);
            if (reference == english.end()) {
                // Without a parsed English table each key would be reported here, which says no
                // more than the message about English itself.
                if (tables.count("en") && tables["en"].Ok()) problems.push_back(file + ": " + key + " is not in en.json");
                continue;
            }
            const std::vector<std::string> mine = Placeholders(text), theirs = Placeholders(reference->second);
            if (mine != theirs)
                problems.push_back(file + ": " + key + " has placeholders " + JoinSet(mine) + " where en.json has " +
                                   JoinSet(theirs));
        }
    }

    // Each area's tables: the same checks against the area's English table, and
    // no key that the main table or another area already has.
    std::map<std::string, std::string> owner;  // key -> the English table that has it
    // The main table claims its keys first, then the areas in sorted order. emplace keeps the
    // first owner, so a repeated key is reported at the later area and names the table that had it
    // before.
    for (const auto& entry : english) owner.emplace(entry.first, TablePath("en"));
    for (const std::string& area : TextAreas(dataRoot)) {
        std::map<std::string, FlatJson> areaTables;
        for (const std::string& code : codes) ParseFlatJson(Join(dataRoot, AreaTablePath(area, code)), areaTables[code]);
        std::map<std::string, std::string> areaEnglish;
        // If "en" is not among the codes this adds an empty, unreadable entry, which leaves
        // areaEnglish empty. The reference stays valid because a std::map does not move its
        // elements.
        const FlatJson& en = areaTables["en"];
        if (en.Ok() && en.reader.TopIsObject())
            for (const auto& entry : en.reader.entries) areaEnglish[entry.first] = entry.second;
        for (const auto& [key, text] : areaEnglish) {
            auto [it, added] = owner.emplace(key, AreaTablePath(area, "en"));
            if (!added) problems.push_back(AreaTablePath(area, "en") + ": " + key + " is also in " + it->second);
        }
        for (const std::string& code : codes) {
            const FlatJson& table = areaTables[code];
            const std::string file = AreaTablePath(area, code);
            // Runs for each code, so an area must have a table for each language the main tables
            // have.
            if (!CheckableTable(table, file, problems)) continue;
            std::map<std::string, std::string> texts(table.reader.entries.begin(), table.reader.entries.end());
            for (const auto& entry : areaEnglish)
                if (!texts.count(entry.first)) problems.push_back(file + ": missing key " + entry.first);
            for (const auto& [key, text] : texts) {
                if (text.empty()) problems.push_back(file + ": " + key + " is empty");
                if (code == "en") continue;
                auto reference = areaEnglish.find(key);
                if (reference == areaEnglish.end()) {
                    problems.push_back(file + ": " + key + " is not in " + AreaTablePath(area, "en"));
                    continue;
                }
                const std::vector<std::string> mine = Placeholders(text), theirs = Placeholders(reference->second);
                if (mine != theirs)
                    problems.push_back(file + ": " + key + " has placeholders " + JoinSet(mine) + " where " +
                                       AreaTablePath(area, "en") + " has " + JoinSet(theirs));
            }
        }
    }

    CheckSecondTable(dataRoot, problems);
    return problems;
}

}  // namespace meadow
