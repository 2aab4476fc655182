#include "core/ConfigFileMgr.h"

#include "platform/engine/Log.h"
#include "platform/storage/Resources.h"

namespace meadow {

std::string ConfigFileMgr::GetContentByKey(const std::string& key) {
    if (!_loaded) Load(Localization::DeviceLanguage());
    auto it = dictionary.find(key);
    if (it != dictionary.end()) return it->second;
    Log::Warning("[ConfigFileMgr] No text for " + key);
    return {};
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
