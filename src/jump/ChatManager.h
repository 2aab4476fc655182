#pragma once
// ChatManager: the story chat of the jump scene, a picture-book overlay over
// the course: a darkened screen, the speaker's portrait and name, and a line
// of text that types itself out. The plot chats belong to stages: when a
// stage is won and the next plot chat's stage has been reached, the chat
// plays step by step on the continue control, is remembered as finished
// ("PoltIndex" counts the finished plot chats and only grows), and the
// victory dialog follows its last step. A one-off tutorial chat plays one
// line on its own and closes; it greets a player's first visit once the start
// panel is closed. Only the stages variant chooses a chat list,
// so nothing plays in the endless run.
//
// Times are seconds of game time: a plot step fades in over 1 s and types
// over 1 s; between two steps the overlay fades out in 0.5 s. A press of the
// continue control while a step is still fading or typing shows that step
// whole at once (it never skips a step).
#include <functional>
#include <map>
#include <string>

#include "jump/ChatList.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Singleton.h"
#include "platform/tween/Tween.h"

namespace meadow {

class Button;
class CanvasGroup;
class GameObject;
class RectTransform;
class Text;

class ChatManager : public Singleton<ChatManager> {
public:
    static constexpr const char* Key_PoltIndex = "PoltIndex";

    // The lists of the languages, by the language's table code (zh-CHS, en,
    // ja, ko, and the other three); a language without a list speaks English.
    ChatList clist, chatListEN, chatListJP, chatListKO, chatListFR, chatListDE, chatListRU;
    const ChatList* curChatList = nullptr;
    const ChatNode* curChat = nullptr;
    int listIndex = 0;
    int chatIndex = 0;

    // The overlay's widgets (ChatView builds them).
    Ref<CanvasGroup> fadeCanvas;
    Ref<Text> t_des, t_name, t_continue;
    Ref<RectTransform> avatar;  // the portrait slot; its canvas group fades portrait and name
    Ref<Button> btn_continue;
    Ref<RectTransform> center;  // the mirror point of the layout
    Vector2 t_avatarOrigPos, t_desOrigPos, t_avatarMirrorPos, t_desMirrorPos;
    // Draws an animal speaker's face into `slot` (`size` canvas pixels); set by
    // the scene. Badge speakers, and animals without it, get a drawn badge.
    std::function<void(GameObject* slot, const RoleInfo& role, float size)> avatarPainter;
    float avatarSize = 180;

    // Reads the seven lists from data/story/ (a missing or damaged file leaves its list empty, logged).
    void LoadContent();

    void Start() override;
    // The authored layout is the left speaker's; the right one mirrors it through `center`.
    void InitMirrorPos();
    // Chooses the list of the player's language.
    void ChangeLanguage();
    // Shows the overlay and holds the jump input back (not over another dialog).
    void EnableChat();
    void DisableChat();
    void BeginTutorial1();
    // Plays the tutorial line as soon as no dialog is in the way (on a first
    // visit the start panel holds the screen until the player taps it away).
    void BeginTutorial1WhenFree();
    bool IsTutorialWaiting() const { return _tutorialWaiting; }
    void Update() override;
    // The continue control.
    void Next();
    void FadeInChat();
    void ChangePos();
    // Whether the next plot chat is due at the stage reached (and makes it current).
    bool JudegePoltIndex();
    // At the end of a won stage: plays the plot chat that is due, if any; false
    // when none is (the victory dialog is then the caller's).
    bool PlayPlotChat();

    bool IsShown() const;
    // A step is still fading or typing.
    bool IsBusy() const { return _busy; }
    bool IsContinueShown() const;
    // The chat list of a language code.
    ChatList* ListOf(const std::string& code);

private:
    void ShowSpeaker(const ChatNode::ChatStep* step);
    TweenHandle FadeOverlay(float to, float duration);
    TweenHandle FadeSpeaker(float to, float duration);
    TweenHandle TypeLine(const std::string& line, float duration);
    void StopShow();
    void FinishStep();
    void ShowVictory();

    std::map<std::string, Ref<GameObject>> _portraits;
    TweenHandle _show;
    bool _busy = false;
    bool _tutorialWaiting = false;
};

}  // namespace meadow
