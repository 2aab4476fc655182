/*
 * Keeps one language's texts in a static dictionary and fills it on demand: both lookups test
 * _loaded first and load the device language when it is unset. The one-argument Load resolves the
 * resource path and passes it to the two-argument Load, which replaces the whole dictionary. A
 * language loaded explicitly therefore stays in use until Reset or another Load.
 */
#include "core/ConfigFileMgr.h"

#include "platform/engine/Log.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Text.h"

namespace meadow {

std::string ConfigFileMgr::GetContentByKey(const std::string& key) {
    if (!_loaded) Load(Localization::DeviceLanguage());
    auto it = dictionary.find(key);
    if (it != dictionary.end()) return it->second;
    Log::Warning("[ConfigFileMgr] No text for " + key);
    return {};
}

bool ConfigFileMgr::TryGetContent(const std::string& key, std::string& content) {
    if (!_loaded) Load(Localization::DeviceLanguage());
    auto it = dictionary.find(key);
    if (it == dictionary.end()) return false;
    content = it->second;
    return true;
}

void ConfigFileMgr::SetUIText(Text* text, const std::string& key) {
    if (!text) {
        Log::Error("[ConfigFileMgr] No label for " + key);
        return;
    }
    text->SetText(GetContentByKey(key));
}

void ConfigFileMgr::SetArabicUIText(Text* text, const std::string& key, int /*withLineWrapping*/) {
    // SetUIText logs a null label and returns, so the pointer has to be tested again before the
    // flag is set.
    SetUIText(text, key);
    if (text) text->bidi = true;
}

const char* ConfigFileMgr::NodeNameFor(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::Japanese: return "Japanese";
        case SystemLanguage::Arabic: return "Arabic";
        default: return "English";
    }
}

void ConfigFileMgr::Load(SystemLanguage language) {
    std::string path;
    if (!Resources::Resolve("Config/LocalizeXML", path)) {
        Log::Error("[ConfigFileMgr] Resource Config/LocalizeXML not found");
        dictionary.clear();
        // Without the flag here, each later lookup would try to resolve the resource and log the
        // error again.
        _loaded = true;
        return;
    }
    Load(path, language);
}

void ConfigFileMgr::Load(const std::string& xmlPath, SystemLanguage language) {
    dictionary = Localization::ReadXmlTable(xmlPath, std::string("language/") + NodeNameFor(language));
    _loaded = true;
}

void ConfigFileMgr::Reset() {
    dictionary.clear();
    _loaded = false;
}

}  // namespace meadow
