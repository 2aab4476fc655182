#pragma once
// LanguageIcon: the icon of each language, shown by the language panel and the
// settings panel's language button. Entries are content ({id, sprite}); the
// default set draws a round, flag-like colour badge per language in code, so
// the panels have icons without art files.
#include <memory>
#include <vector>

#include "core/LanguageEnums.h"

namespace meadow {

struct Sprite;

class LanguageIcon {
public:
    struct Entry {
        LanguageEnums::LanguageId id = LanguageEnums::LanguageId::English;
        std::shared_ptr<Sprite> sprite;
    };

    // The sprite of the first entry with this id; null (and a warning) when none has it.
    std::shared_ptr<Sprite> GetIcon(LanguageEnums::LanguageId id) const;

    // The seven drawn badges, made once and shared.
    static const LanguageIcon& Default();
    // One badge drawn at `size` texture pixels (not cached).
    static std::shared_ptr<Sprite> DrawBadge(LanguageEnums::LanguageId id, int size = 128);

    std::vector<Entry> icons;
};

}  // namespace meadow
