#pragma once
// MessageManager: the toast. A message shows for about one second after the
// last one; a new message while the toast is up replaces the text and
// restarts the countdown. The view (UIMessageManager) is optional: without it
// the texts still go to the log.
#include <functional>
#include <string>

#include "platform/engine/Singleton.h"

namespace meadow {

// The toast's look: a panel and its text.
class UIMessageManager : public Component {
public:
    virtual void SetText(const std::string& text) = 0;
    // Activates the panel and pops it in (scale 0 -> 1, 0.2 s, overshooting).
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

class MessageManager : public Singleton<MessageManager> {
public:
    void ShowMessage(const std::string& text);

    UIMessageManager* _UiMessageManager = nullptr;
    float _TimeDisable = 0;       // seconds left
    bool _IsEnableMessage = false;  // toast shown
    const std::string& currentText() const { return _text; }

protected:
    // A toast cut short by deactivation must not block the next one.
    void OnDisable() override;

private:
    Routine HideLoop();
    std::string _text;
};

struct MessageManagerExtension {
    // No-op when no MessageManager exists.
    static void ShowMessage(Component* self, const std::string& message);
};

}  // namespace meadow
