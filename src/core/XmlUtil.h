#pragma once
// XmlUtil and the animal record: conversion between the walking-animal list
// and its XML text, in exactly the form the standard XML serializer writes
// (root `animaldata` with its xsi/xsd namespace declarations, list `datalist`,
// one `animalnode` per animal), indented, without an XML declaration.
#include <string>
#include <vector>

namespace meadow {

// The levels of the animals standing on walking points, in point-list order.
struct S_AnimalData {
    std::vector<int> l_animalData;
};

// A parsed XML element as the store mirrors it: its name and its text form.
struct XmlElement {
    std::string name;
    std::string text;
};

class XmlUtil {
public:
    // The record as indented XML text (no declaration).
    static std::string Serializer(const S_AnimalData& record);
    // The record read back; false (and no change to out) when the text is not a
    // well-formed animal list. At most maxNodes entries are read; levels are kept
    // as written (the caller clamps them to its tables).
    static bool Deserialize(const std::string& xml, S_AnimalData& out, size_t maxNodes = 64);
    // Parses any element text; false when it is not well-formed XML. `name` gets the root name.
    static bool ParseElement(const std::string& xml, XmlElement& out);
};

}  // namespace meadow
