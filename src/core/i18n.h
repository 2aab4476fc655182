#pragma once
// i18n: a label that carries its own text key. On creation it puts the key's
// text on the Text of its object: the second table's (ConfigFileMgr, by device
// language) when that has the key, else the current language's main table,
// and it redraws at once on every RefreshLanguage. A label without a key keeps
// its designed text. Arabic devices get the "arabicfont" font; Text shapes and
// orders the Arabic letters itself, so the text goes on unchanged.
#include <any>
#include <memory>
#include <string>

#include "core/EventHub.h"
#include "platform/engine/Component.h"

namespace meadow {

class Font;
class Text;

class i18n : public Component {
public:
    explicit i18n(std::string key = {}) : m_tag(std::move(key)) {}

    // Sets the key and redraws (empty: the label keeps what it shows).
    void SetKey(std::string key);
    // Puts the key's text on the label now.
    void RefreshText();

    // The "arabicfont" font, loaded once (null when the machine lacks it).
    static std::shared_ptr<Font> ArabicFont();

    std::string m_tag;
    int m_arabicLineWrapping = 0;  // lines break at the label's width either way
    Text* m_text = nullptr;
    std::any param;
    static inline std::shared_ptr<Font> arabicFont;

protected:
    void Awake() override;

private:
    void Listen();

    EventSubscription _refreshSub;
};

}  // namespace meadow
