#pragma once
// XmlManager: keeps a record in an XML file of its own in the persistent data
// folder, named after its root element ("animaldata.xml"), and mirrors it in
// memory as the record and as the element. Writes are atomic: a kill or a
// full disk during a save leaves the previous file whole. A damaged file is
// kept aside as "<name>.xml.bad" and the record starts empty; the real file is
// written again at the next save.
#include <string>

#include "core/XmlUtil.h"

namespace meadow {

class XmlManager {
public:
    // Loads the record from its file, or creates the file from the record when missing.
    static void InitData(XmlElement& xml, S_AnimalData& record, const std::string& extPath);
    // Writes the record to its file; false when the write failed (logged).
    // Without sync the new file survives a kill but not a power cut.
    static bool SaveData(XmlElement& data, S_AnimalData& record, const std::string& extPath, bool sync = true);
    // <data folder>/[<extPath>/]<name>.xml; the sub-folder is created when missing.
    static std::string GetFilePath(const std::string& name, const std::string& extPath);
    static std::string GetExtPath(const std::string& extPath);
};

}  // namespace meadow
