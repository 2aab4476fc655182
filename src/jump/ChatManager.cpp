/*
 * Plays the story chat over the jump scene, fading the speaker in and typing the line out.
 * PlayPlotChat asks JudegePoltIndex whether the next plot chat is due, opens the overlay and calls
 * Next, which steps through the lines and ends at the victory screen. _show holds the current
 * sequence, and _busy makes Next finish it instead of starting another. listIndex counts finished
 * plot chats and is saved, while chatIndex is the place in the current chat. LoadContent has to
 * run before Start, which picks a list by whether it is filled.
 */
#include "jump/ChatManager.h"

#include <algorithm>

#include "core/AnimalModels.h"
#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "core/GameConfig.h"
#include "core/PlayerData.h"
#include "jump/BlockManager.h"
#include "jump/FailedManager.h"
#include "jump/JumpText.h"
#include "jump/VictoryManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ShapeTextures.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/Utf8.h"

namespace meadow {
namespace {

// Reflects p across the vertical line through c and keeps its height: with c.x = 50, an x of -100
// becomes 100 + 100 = 200.
Vector2 Mirror(Vector2 p, Vector2 c) { return {2 * c.x - p.x, p.y}; }

Icon IconByName(const std::string& name) {
    for (int i = 0; i < int(Icon::Count); ++i)
        if (name == ShapeTextures::IconName(Icon(i))) return Icon(i);
    return Icon::Star;
}

// A disc of the speaker's colour with an icon, or with the first letter of the name.
void DrawBadge(GameObject* slot, const RoleInfo& role, float size) {
    Color c = role.avatar.animal > 0 ? AnimalModels::BadgeColor(role.avatar.animal) : role.avatar.color;
    Image* disc = UIFactory::CreateImage("Badge", slot, {size * 0.86f, size * 0.86f}, c);
    disc->SetCircle();
    disc->raycastTarget = false;
    Image* shine = UIFactory::CreateImage("Shine", disc->gameObject(), {size * 0.7f, size * 0.7f},
                                          Color::White().WithAlpha(0.18f), {0, size * 0.04f});
    shine->SetCircle();
    shine->raycastTarget = false;
    if (!role.avatar.icon.empty()) {
        Image* icon = UIFactory::CreateImage("Icon", disc->gameObject(), {size * 0.5f, size * 0.5f}, Color::White());
        icon->SetIcon(IconByName(role.avatar.icon));
        icon->raycastTarget = false;
        return;
    }
    // Decoding first makes the initial a whole character; the first byte alone would split a CJK
    // one.
    std::u32string name = Utf8::Decode(role.s_name);
    Text* letter =
        UIFactory::CreateText("Initial", disc->gameObject(), name.empty() ? "?" : Utf8::Encode(name.substr(0, 1)),
                              int(size * 0.42f), {size * 0.8f, size * 0.8f});
    letter->alignH = TextAlignH::Center;
    letter->alignV = TextAlignV::Middle;
    letter->color = Color::White();
    letter->raycastTarget = false;
}

}  // namespace

// Gives null for a code outside these seven. LoadContent dereferences the result, so a code added
// there needs a line here too.
ChatList* ChatManager::ListOf(const std::string& code) {
    if (code == "zh-CHS") return &clist;
    if (code == "en") return &chatListEN;
    if (code == "ja") return &chatListJP;
    if (code == "ko") return &chatListKO;
    if (code == "fr") return &chatListFR;
    if (code == "de") return &chatListDE;
    if (code == "ru") return &chatListRU;
    return nullptr;
}

// Load empties a list before filling it, so this must not run while curChat points into one.
void ChatManager::LoadContent() {
    for (const char* code : {"zh-CHS", "en", "ja", "ko", "fr", "de", "ru"}) {
        ChatList* list = ListOf(code);
        std::string error;
        if (!ChatList::Load(code, *list, error)) {
            // An empty error means the language has no file. In both cases the list stays empty,
            // and ChangeLanguage then falls back to English.
            if (error.empty()) Log::Info(std::string("[ChatManager] no story chat in ") + code);
            else Log::Error("[ChatManager] " + error + "; that language speaks English");
        }
    }
}

void ChatManager::Start() {
    // A missing value counts as 1. A saved 0 leaves curChatList unset here, and with a null list
    // no plot chat is ever due.
    bool limited = PlayerData::Read<int>(std::string(Global::chara_jumpMode), 1) != 0;
    if (limited) ChangeLanguage();
    Log::Info("Chat Node:" + std::string(curChat ? curChat->name : ""));
}

// Takes the current positions as the unmirrored ones, so it has to run before ChangePos moves
// anything; after a mirrored step it would swap the two sides.
void ChatManager::InitMirrorPos() {
    RectTransform* a = avatar.Get();
    Text* d = t_des.Get();
    Vector2 c = center ? center->anchoredPosition() : Vector2{};
    if (a) t_avatarOrigPos = a->anchoredPosition();
    if (d) t_desOrigPos = d->rectTransform()->anchoredPosition();
    t_avatarMirrorPos = Mirror(t_avatarOrigPos, c);
    t_desMirrorPos = Mirror(t_desOrigPos, c);
}

void ChatManager::ChangeLanguage() {
    ChatList* selected = ListOf(PlayerData::DefaultLanguage);
    if (!selected || selected->Empty()) selected = &chatListEN;
    curChatList = selected;
}

bool ChatManager::IsShown() const {
    CanvasGroup* group = fadeCanvas.Get();
    return group && group->gameObject()->activeSelf();
}

bool ChatManager::IsContinueShown() const {
    Button* b = btn_continue.Get();
    return IsShown() && b && b->gameObject()->activeSelf();
}

// Returns without opening when the victory screen, the failure screen or another dialog is up, so
// callers test IsShown afterwards. The alpha is left alone; the first step's fade raises it.
void ChatManager::EnableChat() {
    if (VictoryManager* v = VictoryManager::Instance(); v && v->IsEnable()) return;
    if (FailedManager* f = FailedManager::Instance(); f && f->IsEnable()) return;
    // The fruit offer and every other dialog of the scene take the dialog slot.
    if (ApplicationManager* app = ApplicationManager::Instance(); app && app->CurrentDialog()) return;
    if (ApplicationManager* app = ApplicationManager::Instance()) {
        app->IsDialogEnable = true;
        app->IsJump = true;
    }
    Log::Info("ApplicationManager.Instance.IsJump = true;");
    if (CanvasGroup* group = fadeCanvas.Get()) group->gameObject()->SetActive(true);
    if (Text* t = t_continue.Get()) t->SetText(JumpText::Or(ApplicationLanguage::Text_label_continue, "Continue"));
}

void ChatManager::DisableChat() {
    if (ApplicationManager* app = ApplicationManager::Instance()) {
        app->IsDialogEnable = false;
        app->IsJump = false;
    }
    // Stopped before the alpha is zeroed, or a running fade could write its own value over it. The
    // zero also makes the next chat begin with a fade-in.
    StopShow();
    if (CanvasGroup* group = fadeCanvas.Get()) {
        group->alpha = 0;
        group->gameObject()->SetActive(false);
    }
}

void ChatManager::StopShow() {
    if (_show) _show->Kill();
    _show.reset();
    // Cleared by hand, because the callback that would clear it belongs to the sequence just
    // killed.
    _busy = false;
}

// The getter and setter hold a Ref and test it at each use, so a group destroyed during the fade
// is skipped. FadeSpeaker and TypeLine do the same.
TweenHandle ChatManager::FadeOverlay(float to, float duration) {
    Ref<CanvasGroup> ref = fadeCanvas;
    CanvasGroup* group = fadeCanvas.Get();
    return Tweens::To([ref] { return ref ? ref->alpha : 0.0f; },
                      [ref](float v) {
                          if (CanvasGroup* g = ref.Get()) g->alpha = v;
                      },
                      to, duration)
        ->SetEase(Ease::Linear)
        ->SetTarget(group ? static_cast<const Object*>(group->gameObject()) : nullptr);
}

TweenHandle ChatManager::FadeSpeaker(float to, float duration) {
    RectTransform* slot = avatar.Get();
    CanvasGroup* group = slot ? slot->gameObject()->GetComponent<CanvasGroup>() : nullptr;
    Ref<CanvasGroup> ref = group;
    return Tweens::To([ref] { return ref ? ref->alpha : 0.0f; },
                      [ref](float v) {
                          if (CanvasGroup* g = ref.Get()) g->alpha = v;
                      },
                      to, duration)
        ->SetEase(Ease::Linear)
        ->SetTarget(slot ? static_cast<const Object*>(slot->gameObject()) : nullptr);
}

TweenHandle ChatManager::TypeLine(const std::string& line, float duration) {
    Ref<Text> ref = t_des;
    std::u32string text = Utf8::Decode(line);
    float count = float(text.size());
    // The line grows by whole characters (a CJK character, or a Latin letter) at an even pace.
    return Tweens::To(
               [] { return 0.0f; },
               [ref, text](float v) {
                   // v is cut to whole characters: a ten-character line typed over 1 s has v = 5.5
                   // after 0.55 s and shows five. The duration is fixed, so longer lines type
                   // faster.
                   if (Text* t = ref.Get())
                       t->SetText(Utf8::Encode(std::u32string_view(text).substr(0, std::min(text.size(), size_t(v)))));
               },
               count, duration)
        ->SetEase(Ease::Linear)
        ->SetTarget(ref ? static_cast<const Object*>(ref->gameObject()) : nullptr);
}

void ChatManager::ShowSpeaker(const ChatNode::ChatStep* step) {
    RectTransform* slot = avatar.Get();
    if (!slot) return;
    Tweens::Kill(slot->gameObject());
    if (CanvasGroup* group = slot->gameObject()->GetComponent<CanvasGroup>()) group->alpha = 0;
    if (Text* name = t_name.Get()) name->SetText(step ? step->r_info.s_name : "");
    for (auto& [id, portrait] : _portraits)
        if (GameObject* p = portrait.Get()) p->SetActive(false);
    if (!step) return;
    const RoleInfo& role = step->r_info;
    // Portraits are built on first use and kept by role id, so a returning speaker is just
    // switched on again; an entry whose object is gone reads as null and is rebuilt.
    GameObject* portrait = _portraits[role.id].Get();
    if (!portrait) {
        // Under the slot's "Portraits" child when it has one (so the name tag stays on top).
        Transform* under = slot->transform()->Find("Portraits");
        GameObject* parent = under ? under->gameObject() : slot->gameObject();
        portrait = UIFactory::CreateElement("Portrait_" + role.id, parent, {avatarSize, avatarSize})->gameObject();
        if (role.avatar.animal > 0 && avatarPainter) avatarPainter(portrait, role, avatarSize);
        else DrawBadge(portrait, role, avatarSize);
        _portraits[role.id] = portrait;
    }
    portrait->SetActive(true);
}

// N2 speakers use the mirrored spots; N1, or no chat, gives the laid-out ones. The index is
// clamped because after a chat's last line it equals the step count.
void ChatManager::ChangePos() {
    const ChatNode::ChatStep* step = nullptr;
    if (curChat && !curChat->chatSteps.empty())
        step = &curChat->chatSteps[size_t(std::clamp(chatIndex, 0, int(curChat->chatSteps.size()) - 1))];
    bool mirrored = step && step->r_info.cate == RoleInfo::RoleCate::N2;
    if (RectTransform* a = avatar.Get()) a->SetAnchoredPosition(mirrored ? t_avatarMirrorPos : t_avatarOrigPos);
    if (Text* d = t_des.Get()) d->rectTransform()->SetAnchoredPosition(mirrored ? t_desMirrorPos : t_desOrigPos);
}

void ChatManager::BeginTutorial1WhenFree() {
    // The endless run has no list: nothing to wait for.
    _tutorialWaiting = curChatList != nullptr;
}

// Tests the same three conditions as EnableChat, so the waiting tutorial starts in a frame where
// EnableChat will not turn it away.
void ChatManager::Update() {
    if (!_tutorialWaiting) return;
    if (VictoryManager* v = VictoryManager::Instance(); v && v->IsEnable()) return;
    if (FailedManager* f = FailedManager::Instance(); f && f->IsEnable()) return;
    if (ApplicationManager* app = ApplicationManager::Instance(); app && app->CurrentDialog()) return;
    _tutorialWaiting = false;
    BeginTutorial1();
}

// Plays the first step of the first tutorial chat without a continue button, then closes by
// itself: 1 s of fading in, 2 s of typing, 2 s of rest and 0.5 s of fading out make 5.5 s.
void ChatManager::BeginTutorial1() {
    if (!curChatList || curChatList->tutorialChat.empty() || curChatList->tutorialChat[0].chatSteps.empty()) {
        Log::Warning("[ChatManager] no tutorial chat to play");
        return;
    }
    EnableChat();
    if (!IsShown()) return;
    if (Button* b = btn_continue.Get()) b->gameObject()->SetActive(false);
    const ChatNode& tutorial = curChatList->tutorialChat[0];
    const ChatNode::ChatStep& step = tutorial.chatSteps[0];
    // ChangePos reads curChat and chatIndex, so the tutorial is lent to it for one call and the
    // plot chat's place is put back straight after.
    const ChatNode* playing = curChat;
    curChat = &tutorial;
    int index = chatIndex;
    chatIndex = 0;
    ChangePos();
    curChat = playing;
    chatIndex = index;
    if (Text* d = t_des.Get()) d->SetText("");
    ShowSpeaker(&step);
    StopShow();
    _busy = true;
    auto show = Tweens::NewSequence();
    show->Append(FadeOverlay(1, 1.0f));
    show->Join(FadeSpeaker(1, 0.5f));
    show->Append(TypeLine(step.s_des, 2.0f));
    show->AppendInterval(2.0f);
    show->Append(FadeOverlay(0, 0.5f));
    show->AppendCallback([this] {
        // The handle is dropped before DisableChat, whose StopShow would otherwise kill the
        // sequence still running this callback.
        _show.reset();
        _busy = false;
        DisableChat();
    });
    show->SetOwner(this);
    _show = show;
}

void ChatManager::FadeInChat() {
    if (!curChat || curChat->chatSteps.empty()) return;
    if (Text* d = t_des.Get()) d->SetText("");
    ChangePos();
    chatIndex = std::clamp(chatIndex, 0, int(curChat->chatSteps.size()) - 1);
    const ChatNode::ChatStep& step = curChat->chatSteps[size_t(chatIndex)];
    ShowSpeaker(&step);
    StopShow();
    _busy = true;
    auto show = Tweens::NewSequence();
    show->Append(FadeOverlay(1, 1.0f));
    show->Join(FadeSpeaker(1, 0.5f));
    show->Append(TypeLine(step.s_des, 1.0f));
    show->AppendCallback([this] {
        // Moves on once the line is fully typed, so chatIndex then names the step to show next, or
        // equals the count after the last.
        ++chatIndex;
        _busy = false;
    });
    show->SetOwner(this);
    _show = show;
}

void ChatManager::FinishStep() {
    // Completing a change between two steps starts the next step: that one is completed too.
    for (int i = 0; i < 4 && _busy && _show; ++i) {
        // Kept as a copy, because a callback may replace _show during Complete. Between two steps,
        // the first pass ends the fade-out and starts FadeInChat, and the second completes that
        // line; _show then still equals running and the loop ends.
        TweenHandle running = _show;
        running->Complete();
        if (_show == running) break;
    }
}

// With a chat of two steps, the first call fades in step 0, the second fades it out and brings
// step 1, and the third finds chatIndex 2 equal to the count, saves the chat as finished and shows
// the victory. A call during an animation just completes it.
void ChatManager::Next() {
    if (_busy) {
        FinishStep();
        return;
    }
    const int count = curChatList ? int(curChatList->plotChat.size()) : 0;
    listIndex = std::clamp(listIndex, 0, count);
    if (listIndex < count) {
        if (!curChat) {
            curChat = &curChatList->plotChat[size_t(listIndex)];
            if (Button* b = btn_continue.Get()) b->gameObject()->SetActive(true);
        }
        if (chatIndex < int(curChat->chatSteps.size())) {
            CanvasGroup* group = fadeCanvas.Get();
            if (!group || group->alpha < 1) {
                FadeInChat();
            } else {
                StopShow();
                _busy = true;
                auto change = Tweens::NewSequence();
                change->Append(FadeOverlay(0, 0.5f));
                change->Join(FadeSpeaker(0, 0.5f));
                change->AppendCallback([this] {
                    _show.reset();
                    _busy = false;
                    FadeInChat();
                });
                change->SetOwner(this);
                _show = change;
            }
            return;
        }
        // Saved after the last line is passed, not at the start, so a chat left halfway plays
        // again from its first step.
        listIndex += 1;
        PlayerData::Save<int>(Key_PoltIndex, listIndex);
        curChat = nullptr;
        chatIndex = 0;
    } else {
        curChat = nullptr;
    }
    ShowVictory();
}

void ChatManager::ShowVictory() {
    DisableChat();
    if (BlockManager* blocks = BlockManager::Instance()) blocks->AdjustBestScore();
    if (VictoryManager* victory = VictoryManager::Instance()) victory->EnableHud();
}

// Looks at just the next unfinished chat and, if it is due, sets curChat to it. With two finished
// that is entry 2; if its name is "8", it waits while curLevel is 7 or less.
bool ChatManager::JudegePoltIndex() {
    const int count = curChatList ? int(curChatList->plotChat.size()) : 0;
    // A damaged count reads as "none finished" below 0 and "all finished" above the list.
    listIndex = std::clamp(PlayerData::Read<int>(Key_PoltIndex, 0), 0, count);
    if (listIndex >= count) return false;
    const ChatNode& node = curChatList->plotChat[size_t(listIndex)];
    int stage = 0;
    if (!ChatList::StageOf(node.name, stage))
        Log::Warning("[ChatManager] plot chat \"" + node.name + "\" names no stage; it plays now");
    else if (PlayerData::curLevel < stage) return false;
    curChat = &node;
    chatIndex = 0;
    return true;
}

bool ChatManager::PlayPlotChat() {
    if (!JudegePoltIndex()) return false;
    EnableChat();
    if (!IsShown()) {
        // JudegePoltIndex has already set curChat, so it is taken back when the overlay did not
        // open; otherwise Next would treat the chat as begun.
        curChat = nullptr;
        return false;
    }
    if (Button* b = btn_continue.Get()) b->gameObject()->SetActive(true);
    Next();
    return true;
}

}  // namespace meadow
