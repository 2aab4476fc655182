/*
 * Analyses a paragraph of code points once, in the constructor, so that lines cut from it later
 * can each be put in drawing order. The constructor replaces Arabic letters by their joined forms
 * and keeps the character types, levels and base direction, which VisualOrder reads and never
 * changes. Text that needs no reordering, or whose analysis fails, leaves _bidi false, and
 * VisualOrder then answers with plain logical indices.
 */
#include "platform/ui/BidiParagraph.h"

#include <fribidi.h>

#include <numeric>

#include "platform/engine/Log.h"

namespace meadow {

// The member arrays are handed to FriBidi by reinterpret_cast, which works only while the element
// sizes agree.
static_assert(sizeof(FriBidiChar) == sizeof(char32_t));
static_assert(sizeof(FriBidiCharType) == sizeof(uint32_t));
static_assert(sizeof(FriBidiLevel) == sizeof(int8_t));

bool BidiParagraph::IsRightToLeft(char32_t cp) {
    // The last BMP range stops at U+FEFE, so the ligature filler U+FEFF does not count as a
    // right-to-left letter.
    return (cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFE) ||
           (cp >= 0x10800 && cp <= 0x10FFF) || (cp >= 0x1E800 && cp <= 0x1EFFF);
}

BidiParagraph::BidiParagraph(std::u32string logical) : _shaped(std::move(logical)) {
    bool baseLetters = false, presentationForms = false;
    for (char32_t cp : _shaped) {
        if (!IsRightToLeft(cp)) continue;
        _bidi = true;
        if ((cp >= 0xFB50 && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFE)) presentationForms = true;
        else baseLetters = true;
    }
    // Text made only of presentation forms was shaped and put in drawing order
    // by its writer already: reordering it again would reverse it back.
    if (presentationForms && !baseLetters) _bidi = false;
    // Past this point _types and _levels are as long as _shaped; on this early return they stay
    // empty.
    if (!_bidi || _shaped.empty()) return;

    auto len = FriBidiStrIndex(_shaped.size());
    auto* str = reinterpret_cast<FriBidiChar*>(_shaped.data());
    _types.resize(_shaped.size());
    _levels.resize(_shaped.size());
    std::vector<FriBidiBracketType> brackets(_shaped.size());
    std::vector<FriBidiArabicProp> arabic(_shaped.size());
    auto* types = reinterpret_cast<FriBidiCharType*>(_types.data());
    auto* levels = reinterpret_cast<FriBidiLevel*>(_levels.data());

    fribidi_get_bidi_types(str, len, types);
    fribidi_get_bracket_types(str, len, types, brackets.data());
    // ON lets the text decide the base direction, which the call below writes back into dir.
    FriBidiParType dir = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types, brackets.data(), len, &dir, levels) == 0) {
        Log::Error("ui: right-to-left analysis failed; text drawn in logical order");
        _bidi = false;
        return;
    }
    _baseDir = dir;
    _rtl = FRIBIDI_IS_RTL(dir);
    // The order is fixed: joining needs the levels, shaping needs the joined properties, and
    // fribidi_shape writes the presentation forms over _shaped in place.
    fribidi_get_joining_types(str, len, arabic.data());
    fribidi_join_arabic(types, len, levels, arabic.data());
    fribidi_shape(FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC, levels, len, arabic.data(), str);
}

std::vector<int> BidiParagraph::VisualOrder(int start, int count) const {
    std::vector<int> map(size_t(count > 0 ? count : 0));
    if (count <= 0) return map;
    if (!_bidi) {
        std::iota(map.begin(), map.end(), start);
        return map;
    }
    // fribidi_reorder_line works on whole-paragraph arrays with an offset and
    // rewrites the levels of trailing spaces: work on copies.
    std::vector<FriBidiStrIndex> full(_shaped.size());
    std::iota(full.begin(), full.end(), 0);
    std::vector<int8_t> levels = _levels;
    std::u32string text = _shaped;
    FriBidiLevel ok = fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC,
                                           reinterpret_cast<const FriBidiCharType*>(_types.data()), count, start,
                                           FriBidiParType(_baseDir), reinterpret_cast<FriBidiLevel*>(levels.data()),
                                           reinterpret_cast<FriBidiChar*>(text.data()), full.data());
    if (ok == 0) {
        Log::Error("ui: right-to-left reordering failed; line drawn in logical order");
        std::iota(map.begin(), map.end(), start);
        return map;
    }
    // The map holds paragraph indices, not offsets into the line: a wholly right-to-left line with
    // start 4 and count 3 gives 6, 5, 4.
    for (int i = 0; i < count; ++i) map[size_t(i)] = int(full[size_t(start + i)]);
    return map;
}

std::u32string BidiParagraph::ToVisual(const std::u32string& logical) {
    BidiParagraph p(logical);
    std::u32string out;
    out.reserve(logical.size());
    for (int i : p.VisualOrder(0, int(logical.size())))
        if (p._shaped[size_t(i)] != 0xFEFF) out.push_back(p._shaped[size_t(i)]);
    return out;
}

}  // namespace meadow
