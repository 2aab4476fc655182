/*
 * Converts the animal list to XML text by joining strings and reads it back with pugixml. The text
 * must come out identical for identical lists, because XmlManager::SaveData compares it with the
 * stored text to skip needless writes. Both readers fill their output only after the input has
 * passed their checks.
 */
#include "core/XmlUtil.h"

#include <charconv>
#include <pugixml.hpp>

namespace meadow {

std::string XmlUtil::Serializer(const S_AnimalData& record) {
    std::string out =
        "<animaldata xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n";
    if (record.l_animalData.empty()) {
        out += "  <datalist />\n";
    } else {
        out += "  <datalist>\n";
        for (int level : record.l_animalData) out += "    <animalnode>" + std::to_string(level) + "</animalnode>\n";
        out += "  </datalist>\n";
    }
    out += "</animaldata>";
    return out;
}

bool XmlUtil::Deserialize(const std::string& xml, S_AnimalData& out, size_t maxNodes) {
    // pugixml never expands external entities or fetches anything.
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default & ~pugi::parse_doctype)) return false;
    pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "animaldata") return false;
    S_AnimalData record;
    // A missing datalist gives a null node, so the loop runs zero times and the result is a valid
    // empty list.
    pugi::xml_node list = root.child("datalist");
    for (pugi::xml_node n = list.child("animalnode"); n; n = n.next_sibling("animalnode")) {
        // Entries past the limit are ignored rather than refused, and their text is not even
        // checked.
        if (record.l_animalData.size() >= maxNodes) break;
        std::string_view text = n.text().get();
        // from_chars does not skip leading blanks, so " 12 " is trimmed at both ends to read as
        // 12.
        while (!text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\t' || text.front() == '\r'))
            text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\t' || text.back() == '\r'))
            text.remove_suffix(1);
        int level = 0;
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), level);
        // The number must fill the whole text: "12a" stops at the a, an empty node has no digits
        // and 99999999999 does not fit an int, and each fails the entire read.
        if (ec != std::errc() || p != text.data() + text.size()) return false;
        record.l_animalData.push_back(level);
    }
    out = std::move(record);
    return true;
}

bool XmlUtil::ParseElement(const std::string& xml, XmlElement& out) {
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default & ~pugi::parse_doctype)) return false;
    pugi::xml_node root = doc.document_element();
    if (!root) return false;
    out.name = root.name();
    out.text = xml;
    return true;
}

}  // namespace meadow
