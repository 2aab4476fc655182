/*
 * Shows a brief message and hides it from a coroutine. ShowMessage refills _TimeDisable, HideLoop
 * drains it, and _IsEnableMessage keeps a second loop from starting.
 */
#include "core/MessageManager.h"

#include "platform/engine/Log.h"

namespace meadow {

void MessageManager::ShowMessage(const std::string& text) {
    _text = text;
    if (_UiMessageManager) _UiMessageManager->SetText(text);
    Log::Info("[Message] " + text);
    _TimeDisable = 1;
    if (_IsEnableMessage) return;
    if (_UiMessageManager) _UiMessageManager->Show();
    _IsEnableMessage = true;
    StartCoroutine(HideLoop());
}

Routine MessageManager::HideLoop() {
    // Subtracts before waiting, so a message at 0.5 s refills the counter and adds a full round:
    // the toast hides at 2 s.
    while (_TimeDisable > 0) {
        _TimeDisable -= 1;
        co_await WaitForSeconds(1.0f);
    }
    _IsEnableMessage = false;
    if (_UiMessageManager) _UiMessageManager->Hide();
}

void MessageManager::OnDisable() {
    if (_IsEnableMessage && _UiMessageManager) _UiMessageManager->Hide();
    _IsEnableMessage = false;
    _TimeDisable = 0;
}

void MessageManagerExtension::ShowMessage(Component*, const std::string& message) {
    if (MessageManager* m = MessageManager::Instance()) m->ShowMessage(message);
}

}  // namespace meadow
