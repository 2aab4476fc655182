/*
 * Fills a label from its key and keeps it current when the language changes. Awake finds the
 * label, then draws and subscribes if a key is set; SetKey does the same for a key given later.
 * RefreshText does the drawing on both paths and on each language event.
 */
#include "core/i18n.h"

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "core/ConfigFileMgr.h"
#include "platform/device/Localization.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Text.h"

namespace meadow {

std::shared_ptr<Font> i18n::ArabicFont() {
    // A null result is not remembered, so a failed lookup is tried again on the next call.
    if (!arabicFont) arabicFont = FontLibrary::Instance().Get("arabicfont");
    return arabicFont;
}

void i18n::Awake() {
    m_text = gameObject()->GetComponent<Text>();
    if (!m_text) {
        Log::Error("content missing " + m_tag + " (no label on " + gameObject()->name() + ")");
        return;
    }
    // Only Arabic needs its own font; every other script keeps the label's font.
    if (Localization::DeviceLanguage() == SystemLanguage::Arabic) {
        if (std::shared_ptr<Font> font = ArabicFont()) m_text->font = font;
    }
    if (m_tag.empty()) return;
    RefreshText();
    Listen();
}

void i18n::SetKey(std::string key) {
    m_tag = std::move(key);
    // Before Awake there is no label yet, so the key is only stored and Awake draws it.
    if (m_tag.empty() || !m_text) return;
    RefreshText();
    Listen();
}

void i18n::Listen() {
    // One subscription serves every later key, since the callback reads m_tag when it runs.
    if (_refreshSub) return;
    _refreshSub = ActionManagerExtension::SubscribeActionEvent(this, ActionEnums::ActionID::RefreshLanguage,
                                                               [this](const std::any&) { RefreshText(); });
}

void i18n::RefreshText() {
    if (!m_text || m_tag.empty()) return;
    std::string content;
    if (!ConfigFileMgr::TryGetContent(m_tag, content) && !ApplicationLanguage::TryGetText(m_tag, content)) {
        Log::Error("content missing " + m_tag);
        // A key found in neither table blanks the label, so text of an earlier key or language
        // does not linger.
        content.clear();
    }
    m_text->SetText(std::move(content));
}

}  // namespace meadow
