#pragma once
// BidiParagraph: one paragraph of text prepared for drawing left to right.
// Arabic letters are replaced by their joined presentation forms (initial,
// medial, final, isolated, lam-alef ligatures) in logical order, and any line
// cut from the paragraph can be put in visual order. FriBidi does the work;
// paragraphs without right-to-left letters skip it, and so do paragraphs
// whose Arabic is all presentation forms (already shaped and ordered by the caller).
#include <string>
#include <vector>

namespace meadow {

class BidiParagraph {
public:
    explicit BidiParagraph(std::u32string logical);

    // The shaped text, still in logical order (same length as the input; a
    // ligature leaves U+FEFF in the place of its second letter).
    const std::u32string& shaped() const { return _shaped; }
    // True when the paragraph's base direction is right to left.
    bool rightToLeft() const { return _rtl; }
    bool hasRightToLeft() const { return _bidi; }

    // Logical indices of [start, start + count) in the order they are drawn, left to right.
    std::vector<int> VisualOrder(int start, int count) const;

    // One line, shaped and reordered for drawing left to right (fillers dropped).
    static std::u32string ToVisual(const std::u32string& logical);
    // True for a code point of a right-to-left script (Hebrew, Arabic, Syriac, ...).
    static bool IsRightToLeft(char32_t cp);

private:
    std::u32string _shaped;
    std::vector<uint32_t> _types;  // FriBidi character types
    std::vector<int8_t> _levels;   // embedding levels (odd = right to left)
    uint32_t _baseDir = 0;
    bool _rtl = false;
    bool _bidi = false;
};

}  // namespace meadow
