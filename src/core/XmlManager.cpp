#include "core/XmlManager.h"

#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"

namespace meadow {
namespace {
constexpr size_t kMaxFileBytes = 64 * 1024;
}

std::string XmlManager::GetExtPath(const std::string& extPath) {
    std::string path = DataFolder::Path() + "/";
    if (!extPath.empty()) {
        path += extPath + "/";
        AtomicFile::CreateDirectories(path);
    }
    return path;
}

std::string XmlManager::GetFilePath(const std::string& name, const std::string& extPath) {
    return GetExtPath(extPath) + name + ".xml";
}

void XmlManager::InitData(XmlElement& xml, S_AnimalData& record, const std::string& extPath) {
    std::string path = GetFilePath(xml.name, extPath);
    std::string text;
    if (!AtomicFile::Exists(path)) {
        std::string fresh = XmlUtil::Serializer(record);
        XmlUtil::ParseElement(fresh, xml);
        AtomicFile::WriteAtomic(path, fresh);
        return;
    }
    S_AnimalData loaded;
    XmlElement element;
    if (!AtomicFile::IsRegularFile(path)) {
        // A FIFO, a folder or a device under the file's name: refused, never read.
        Log::Error("[Xml] " + path + " is not a regular file; starting with no animals");
        record = S_AnimalData{};
        XmlUtil::ParseElement(XmlUtil::Serializer(record), xml);
        return;
    }
    if (AtomicFile::ReadAll(path, text, kMaxFileBytes) && XmlUtil::Deserialize(text, loaded) &&
        XmlUtil::ParseElement(text, element)) {
        record = std::move(loaded);
        xml = std::move(element);
        return;
    }
    // Damaged or unreadable: keep it for inspection and go on with an empty list.
    Log::Error("[Xml] " + path + " is damaged; kept as " + path + ".bad, starting with no animals");
    AtomicFile::Move(path, path + ".bad");
    record = S_AnimalData{};
    XmlUtil::ParseElement(XmlUtil::Serializer(record), xml);
}

bool XmlManager::SaveData(XmlElement& data, S_AnimalData& record, const std::string& extPath, bool sync) {
    std::string path = GetFilePath(data.name, extPath);
    std::string text = XmlUtil::Serializer(record);
    // The same list as the file already holds: nothing to write (saves run on every pause).
    if (text == data.text && AtomicFile::IsRegularFile(path)) return true;
    Log::Info("Save Data Name:" + data.name + "|| string:" + text);
    // Remembered as written only once it is: a failed write is tried again by the next save.
    if (!AtomicFile::WriteAtomic(path, text, sync)) return false;
    XmlUtil::ParseElement(text, data);
    return true;
}

}  // namespace meadow
