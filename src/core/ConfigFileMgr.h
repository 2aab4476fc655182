#pragma once
// ConfigFileMgr: the second, smaller text table ("Config/LocalizeXML") for
// labels that carry their own key. It holds one node of the XML resource, picked
// by the device language: Japanese and Arabic devices have their own node,
// every other device reads English. Loaded on the first lookup.
#include <map>
#include <string>

#include "platform/device/Localization.h"

namespace meadow {

class Text;

class ConfigFileMgr {
public:
    // The text of a key; empty when the key is missing (a warning is logged).
    static std::string GetContentByKey(const std::string& key);
    // The text of a key without the warning; false when the key is missing.
    static bool TryGetContent(const std::string& key, std::string& content);
    // Puts a key's text on a label. Text shapes and orders Arabic itself and
    // breaks lines at its width; withLineWrapping is accepted for layouts that
    // carry it and changes nothing.
    static void SetUIText(Text* text, const std::string& key);
    static void SetArabicUIText(Text* text, const std::string& key, int withLineWrapping);

    // The node name for a device language: "Japanese", "Arabic" or "English".
    static const char* NodeNameFor(SystemLanguage language);
    // Loads the node of a language from the data folder's resource, or from a
    // given XML file (tests). A missing file or node gives an empty table; the
    // table counts as loaded either way, so a lookup never reloads it.
    static void Load(SystemLanguage language);
    static void Load(const std::string& xmlPath, SystemLanguage language);
    static bool IsLoaded() { return _loaded; }
    // Forgets the table; the next lookup loads it again.
    static void Reset();

    static inline std::map<std::string, std::string> dictionary;

private:
    static inline bool _loaded = false;
};

}  // namespace meadow
