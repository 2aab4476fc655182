// The story chat in the real jump scene: its steps and continue control, the
// finished plot remembered, the victory after the last step, the chat that
// is due when a stage is won, the gate with damaged progress, the language
// lists, the tutorial line, and damaged content.
#include <gtest/gtest.h>

#include "core/ApplicationManager.h"
#include "core/PlayerData.h"
#include "jump/BlockManager.h"
#include "jump/ChatManager.h"
#include "jump/Jump.h"
#include "jump/BeginStartManager.h"
#include "jump/JumpTestSupport.h"
#include "jump/VictoryManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"

namespace meadow {
namespace {

// The helpers ask for the current manager at the moment of the call instead of keeping a pointer,
// so a test that loads the scene again reads the new chat and not the old one. They dereference it
// unchecked, so a scene must be running first.
class StoryChatTest : public JumpTest {
protected:
    void SetUp() override {
        JumpTest::SetUp();
        // The tests compare with chatListEN and with the word "Continue", so the language is fixed
        // to English before a test body starts its scene.
        PlayerData::DefaultLanguage = "en";
    }
    ChatManager* chat() const { return ChatManager::Instance(); }
    std::string Line() const { return chat()->t_des->text(); }
    float OverlayAlpha() const { return chat()->fadeCanvas->alpha; }
    // The stored number counts the finished plot chats, which makes it the index of the next one
    // too: 1 means plotChat[0] is done and plotChat[1] comes next. Nothing stored reads as 0.
    static int Stored() { return PlayerData::Read<int>(ChatManager::Key_PoltIndex, 0); }
};

ChatNode Node(const std::string& name, int steps = 2) {
    ChatNode node;
    node.name = name;
    for (int k = 0; k < steps; ++k) {
        ChatNode::ChatStep step;
        step.index = k;
        step.r_info.id = k % 2 ? "right" : "left";
        step.r_info.cate = k % 2 ? RoleInfo::RoleCate::N2 : RoleInfo::RoleCate::N1;
        step.r_info.s_name = k % 2 ? "Right" : "Left";
        step.s_des = name + " line " + std::to_string(k);
        node.chatSteps.push_back(step);
    }
    return node;
}

// Walks through one chat from the gate to the saved count, then returns to the scene to see that
// the count moved the gate on to the second chat.
TEST_F(StoryChatTest, APlotChatPlaysStepByStepThenTheVictoryAndIsRemembered) {
    Start(1, 2);
    ChatManager* c = chat();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->curChatList, &c->chatListEN);
    ASSERT_GE(c->chatListEN.plotChat.size(), 2u);
    const ChatNode& first = c->chatListEN.plotChat[0];
    ASSERT_GE(first.chatSteps.size(), 2u);
    ApplicationManager* app = ApplicationManager::Instance();

    ASSERT_TRUE(c->PlayPlotChat());
    EXPECT_TRUE(c->IsShown());
    EXPECT_TRUE(c->IsContinueShown());
    EXPECT_TRUE(app->IsJump && app->IsDialogEnable) << "the chat holds the jump input back";
    EXPECT_EQ(c->t_continue->text(), "Continue");

    // The first step: the overlay fades in over 1 s, then the line types over 1 s.
    Run(0.9f);
    // At 0.9 s the 1 s fade is still running, so no letter may have appeared although the overlay
    // is already more than half opaque.
    EXPECT_EQ(Line(), "");
    EXPECT_GT(OverlayAlpha(), 0.5f);
    Run(0.6f);
    // At 1.5 s about half of the line is typed. Decoded characters are counted, not bytes, and the
    // bounds are wide so that frame steps don't matter: of 40 characters, 11 to 29 pass.
    size_t typed = Utf8::Decode(Line()).size(), whole = Utf8::Decode(first.chatSteps[0].s_des).size();
    EXPECT_GT(typed, whole / 4);
    EXPECT_LT(typed, whole * 3 / 4);
    // Searching backwards from position 0 can match only at 0, so this is a prefix test.
    EXPECT_EQ(first.chatSteps[0].s_des.rfind(Line(), 0), 0u) << "the line grows from its start";
    ASSERT_TRUE(RunUntil([&] { return !c->IsBusy(); }, 0.6f));

    for (size_t k = 0; k < first.chatSteps.size(); ++k) {
        const ChatNode::ChatStep& step = first.chatSteps[k];
        // For the first step this holds at once; for later ones it waits out the fade and the
        // typing that the last press began.
        ASSERT_TRUE(RunUntil([&] { return !c->IsBusy(); }, 3)) << "step " << k;
        EXPECT_EQ(Line(), step.s_des) << "step " << k;
        EXPECT_EQ(c->t_name->text(), step.r_info.s_name);
        bool right = step.r_info.cate == RoleInfo::RoleCate::N2;
        // An N2 speaker stands at the mirrored place, so the avatar has to move whenever the side
        // changes between steps.
        EXPECT_EQ(c->avatar->anchoredPosition().x, right ? c->t_avatarMirrorPos.x : c->t_avatarOrigPos.x)
            << "step " << k;
        // Once a line is whole the index already points at the step to come, so it is one more
        // than k.
        EXPECT_EQ(c->chatIndex, int(k) + 1);
        EXPECT_FLOAT_EQ(OverlayAlpha(), 1.0f);
        EXPECT_FALSE(VictoryManager::Instance()->IsEnable());
        EXPECT_EQ(Stored(), 0) << "nothing is remembered before the chat's end";
        c->btn_continue->Click();
        // The last step has no successor: its press closes the chat instead of fading to another
        // line, so the fade is checked for the earlier presses only.
        if (k + 1 < first.chatSteps.size()) {
            // Between two steps the overlay fades out and back in.
            Run(0.25f);
            EXPECT_LT(OverlayAlpha(), 0.9f);
            EXPECT_TRUE(c->IsShown());
        }
    }
    // The press after the last step remembers the chat and opens the victory.
    EXPECT_EQ(Stored(), 1);
    EXPECT_FALSE(c->IsShown());
    EXPECT_TRUE(VictoryManager::Instance()->IsEnable());
    // The chat is closed, yet the flag must stay set, or a press meant for the victory dialog
    // would also make the jumper jump.
    EXPECT_TRUE(app->IsJump) << "the victory dialog holds the input now";
    EXPECT_EQ(c->curChat, nullptr);
    EXPECT_EQ(c->chatIndex, 0);

    // Next visit: the finished chat does not come again; the next one waits for its stage.
    VictoryManager::Instance()->VictoryReward();
    // From here on the test asks chat() afresh, because c and first point into the manager of the
    // scene being left.
    ASSERT_TRUE(RunUntil([this] { return engine->activeScene()->name() == "Scene-Dev"; }, 10));
    engine->LoadScene("JumpJump");
    engine->Frame(1.0f / 60.0f);
    // The start panel holds the jumper: closed as a player would.
    if (BeginStartManager* panel = BeginStartManager::Instance()) panel->DisableHud();
    ASSERT_TRUE(WaitForTurn());
    int nextStage = 0;
    // The stage comes from the chat's name, so the test follows the content. With a second chat
    // named "4", level 3 must be refused and level 4 accepted.
    ASSERT_TRUE(ChatList::StageOf(chat()->chatListEN.plotChat[1].name, nextStage));
    PlayerData::curLevel = nextStage - 1;
    EXPECT_FALSE(chat()->JudegePoltIndex());
    PlayerData::curLevel = nextStage;
    EXPECT_TRUE(chat()->JudegePoltIndex());
    // The gate does more than answer: when a chat is due it also leaves it in curChat.
    EXPECT_EQ(chat()->curChat, &chat()->chatListEN.plotChat[1]);
}

// A press has two meanings. While a line is fading in or typing it completes that line; once the
// line is whole it moves to the next step.
TEST_F(StoryChatTest, APressWhileALineIsComingShowsItWholeAndSkipsNothing) {
    Start(1, 2);
    ChatManager* c = chat();
    const ChatNode& first = c->chatListEN.plotChat[0];
    ASSERT_TRUE(c->PlayPlotChat());
    // 1 s of fade and 0.3 s of typing put the press in the middle of the first line.
    Run(1.3f);
    ASSERT_TRUE(c->IsBusy());
    c->btn_continue->Click();
    EXPECT_FALSE(c->IsBusy());
    EXPECT_EQ(Line(), first.chatSteps[0].s_des);
    // The index stands where it would after typing to the end, so the early press did not use up a
    // step.
    EXPECT_EQ(c->chatIndex, 1);

    // Twice during the change to the next step: the next line appears whole, the one after waits.
    c->btn_continue->Click();
    Run(0.2f);
    // This press lands 0.2 s into the change, so it must finish the change at once: second line
    // whole and overlay fully opaque.
    c->btn_continue->Click();
    EXPECT_EQ(Line(), first.chatSteps[1].s_des);
    EXPECT_EQ(c->chatIndex, 2);
    EXPECT_FLOAT_EQ(OverlayAlpha(), 1.0f);
    // Two more seconds would expose a fade or typing left running by the interrupted change, which
    // could rewrite the line or advance the index.
    Run(2.0f);
    EXPECT_EQ(c->chatIndex, 2);
    EXPECT_EQ(Line(), first.chatSteps[1].s_des);
}

// Reaches the chat by playing and winning, not by calling PlayPlotChat, so the link from the win
// to the chat and on to the victory is covered.
TEST_F(StoryChatTest, WinningAStagePlaysTheChatThatIsDueBeforeTheVictory) {
    Start();
    int hops = 0;
    // The cap of 40 hops ends the loop if the stage is never won; the assertion after it then
    // reports the failure.
    while (!blocks()->won && hops < 40) {
        Press(PressFor(0.2f));
        ++hops;
        // Waits for the win or for the next turn with the jumper landed, so that the next press is
        // not made in mid-air.
        ASSERT_TRUE(RunUntil([this] { return blocks()->won || (WaitForTurn(0) && !player()->inJump); }, 15));
    }
    ASSERT_TRUE(blocks()->won);
    Run(2.1f);
    ChatManager* c = chat();
    ASSERT_TRUE(c->IsShown()) << "stage 1 won: the first plot chat is due";
    EXPECT_FALSE(VictoryManager::Instance()->IsEnable());
    for (int presses = 0; c->IsShown() && presses < 20; ++presses) {
        // A press during typing would only complete the line, so waiting first makes one press
        // equal one step and keeps the count well under 20.
        ASSERT_TRUE(RunUntil([&] { return !c->IsBusy(); }, 3));
        c->btn_continue->Click();
    }
    EXPECT_FALSE(c->IsShown());
    EXPECT_TRUE(VictoryManager::Instance()->IsEnable());
    EXPECT_EQ(Stored(), 1);
}

// Feeds the gate stored counts below, inside and beyond the list and checks both its answer and
// the index it settles on.
TEST_F(StoryChatTest, TheGateReadsDamagedProgressSafely) {
    Start(1, 2);
    ChatManager* c = chat();
    // Chats of stages 2 and 4, and one whose name is no stage (it is not held back).
    c->chatListEN.plotChat = {Node("2"), Node("4"), Node("x")};
    c->curChatList = &c->chatListEN;
    // One row holds the saved count, the stage being played, whether a chat should be due and the
    // list index the gate should end with.
    struct Case {
        int stored, stage;
        bool due;
        int listIndex;
    };
    // A count of -7 is treated as 0, so chat "2" is refused at stage 1 and due at stage 2. Count 1
    // leads to chat "4", refused at stage 3. Count 2 leads to "x", due even at stage 1. Counts 3
    // and 1000000 both end at 3, the list's size, where no chat is left.
    const Case cases[] = {
        {-7, 1, false, 0}, {-7, 2, true, 0},  {1, 3, false, 1},        {1, 4, true, 1},
        {2, 1, true, 2},   {3, 99, false, 3}, {1000000, 99, false, 3},
    };
    for (const Case& k : cases) {
        PlayerData::Save<int>(ChatManager::Key_PoltIndex, k.stored);
        PlayerData::curLevel = k.stage;
        // Cleared so that a pointer set by an earlier row cannot satisfy the check below.
        c->curChat = nullptr;
        EXPECT_EQ(c->JudegePoltIndex(), k.due) << "stored " << k.stored << " stage " << k.stage;
        EXPECT_EQ(c->listIndex, k.listIndex) << "stored " << k.stored;
        if (k.due) {
            EXPECT_EQ(c->curChat, &c->chatListEN.plotChat[size_t(k.listIndex)]);
        }
    }

    // Every chat finished: the continue control goes straight to the victory, and the count stays.
    PlayerData::Save<int>(ChatManager::Key_PoltIndex, 1000000);
    EXPECT_FALSE(c->PlayPlotChat());
    // Opens the dialog by hand, since PlayPlotChat has just refused, and then pushes the index far
    // past the three chats. Next must cope with that without reading the list there.
    c->EnableChat();
    c->listIndex = 1000000;
    c->Next();
    EXPECT_FALSE(c->IsShown());
    EXPECT_TRUE(VictoryManager::Instance()->IsEnable());
    // The saved number is neither raised by the extra press nor cut down to the list's size.
    EXPECT_EQ(Stored(), 1000000);
}

TEST_F(StoryChatTest, EachLanguageSpeaksItsOwnListAndFallsBackToEnglish) {
    Start(1, 2);
    ChatManager* c = chat();
    // "pt" has no list of its own and so expects the English one; the other codes expect a
    // separate list.
    const struct {
        const char* code;
        const ChatList* list;
    } cases[] = {
        {"zh-CHS", &c->clist},  {"en", &c->chatListEN}, {"ja", &c->chatListJP}, {"ko", &c->chatListKO},
        {"fr", &c->chatListFR}, {"de", &c->chatListDE}, {"ru", &c->chatListRU}, {"pt", &c->chatListEN},
    };
    for (const auto& k : cases) {
        PlayerData::DefaultLanguage = k.code;
        // The list is chosen from DefaultLanguage when this is called, so the language has to be
        // set first.
        c->ChangeLanguage();
        EXPECT_EQ(c->curChatList, k.list) << k.code;
        ASSERT_FALSE(k.list->plotChat.empty()) << k.code;
        // Compares the opening lines, which catches a list that exists but was filled with the
        // English text. Rows that expect English itself are left out.
        if (k.list != &c->chatListEN) {
            EXPECT_NE(k.list->plotChat[0].chatSteps[0].s_des, c->chatListEN.plotChat[0].chatSteps[0].s_des) << k.code;
        }
    }
    // Unlike "pt", "fr" is a known code, so this covers the other way to English: a known language
    // whose list is empty.
    c->chatListFR = {};
    PlayerData::DefaultLanguage = "fr";
    c->ChangeLanguage();
    EXPECT_EQ(c->curChatList, &c->chatListEN) << "a language without its list speaks English";
}

TEST_F(StoryChatTest, TheEndlessRunChoosesNoListSoNoChatPlays) {
    Start(0);
    ASSERT_NE(chat(), nullptr);
    EXPECT_EQ(chat()->curChatList, nullptr);
    // The first chat is already due at stage 1, so at level 50 the stage cannot be the reason for
    // a refusal; the unset list is.
    PlayerData::curLevel = 50;
    EXPECT_FALSE(chat()->PlayPlotChat());
    EXPECT_FALSE(chat()->IsShown());
}

// The tutorial line needs no press: 1 s of fade, 2 s of typing and 2 s of rest, then it closes and
// gives the input back.
TEST_F(StoryChatTest, TheTutorialLineTypesItselfOutAndCloses) {
    Start(1, 2);
    ChatManager* c = chat();
    const ChatNode::ChatStep& step = c->chatListEN.tutorialChat[0].chatSteps[0];
    ApplicationManager* app = ApplicationManager::Instance();
    c->BeginTutorial1();
    EXPECT_TRUE(c->IsShown());
    EXPECT_FALSE(c->IsContinueShown());
    EXPECT_TRUE(app->IsJump);
    EXPECT_EQ(c->t_name->text(), step.r_info.s_name);
    Run(2.0f);  // 1 s fade, then half of the 2 s of typing
    size_t typed = Utf8::Decode(Line()).size(), whole = Utf8::Decode(step.s_des).size();
    EXPECT_GT(typed, whole / 4);
    EXPECT_LT(typed, whole * 3 / 4);
    // 3.1 s have passed, just after the fade and the typing end at 3 s.
    Run(1.1f);
    EXPECT_EQ(Line(), step.s_des);
    // This reaches 4.9 s, shortly before the line's rest ends at 5 s; the 0.8 s further down
    // passes that end.
    Run(1.8f);
    EXPECT_TRUE(c->IsShown()) << "the whole line stays 2 s";
    Run(0.8f);
    EXPECT_FALSE(c->IsShown());
    EXPECT_FALSE(app->IsJump);
    EXPECT_FALSE(app->IsDialogEnable);
}

// A player's first visit: the coach greets once the start panel is tapped
// away (never over it), and the next visits start without the greeting.
TEST_F(StoryChatTest, TheFirstVisitGreetsWithTheTutorialLineOnceTheStartPanelCloses) {
    // Index 0 marks the greeting as not yet given. It is saved before the scene loads, because the
    // scene decides about the greeting as it starts.
    PlayerData::Save<int>("Key_TutorialIndex1", 0);
    PlayerData::Save<int>("JumpMode", 1);
    engine->LoadScene("JumpJump");
    Run(1.0f);
    ChatManager* c = chat();
    ASSERT_NE(c, nullptr);
    BeginStartManager* panel = BeginStartManager::Instance();
    ASSERT_TRUE(panel && panel->IsEnable());
    // The visit is recorded while the greeting still waits behind the panel, not when the line is
    // shown.
    EXPECT_EQ(PlayerData::Read<int>("Key_TutorialIndex1", 0), 1);
    EXPECT_FALSE(c->IsShown()) << "not over the start panel";
    EXPECT_TRUE(c->IsTutorialWaiting());
    panel->DisableHud();
    Run(0.1f);
    ASSERT_TRUE(c->IsShown());
    EXPECT_FALSE(c->IsContinueShown());
    EXPECT_EQ(c->t_name->text(), c->chatListEN.tutorialChat[0].chatSteps[0].r_info.s_name);
    // 8 s leaves room beyond the 5 s or so that the line takes to fade in, type and rest.
    ASSERT_TRUE(RunUntil([&] { return !c->IsShown(); }, 8));
    EXPECT_FALSE(ApplicationManager::Instance()->IsJump);

    // The next visit.
    engine->LoadScene("JumpJump");
    Run(1.0f);
    ASSERT_NE(BeginStartManager::Instance(), nullptr);
    BeginStartManager::Instance()->DisableHud();
    // With the panel gone nothing holds a greeting back, so a full second without one shows that
    // the saved index stopped it.
    Run(1.0f);
    EXPECT_FALSE(chat()->IsShown());
    EXPECT_FALSE(chat()->IsTutorialWaiting());
}

// Loads one good pair of texts, then pairs with a single fault, and expects the error to begin
// with the file and the path of the faulty field.
TEST(StoryContentTest, DamagedContentNamesTheFileAndTheField) {
    const std::string roles = R"({"roles": {"bun": {"cate": "N1", "animal": 2},
                                             "host": {"cate": "N2", "badge": {"icon": "star", "color": "#010203"}}}})";
    // The names can be replaced apart from the plot, so a row can drop one speaker's name and
    // leave the chats good.
    auto chats = [](const std::string& plot, const std::string& names = R"({"bun": "Bun", "host": "Host"})") {
        return R"({"names": )" + names + R"(, "plotChat": )" + plot + "}";
    };
    const std::string good =
        R"([{"name": "1", "steps": [{"role": "bun", "line": "Hi"}, {"role": "host", "line": "Yo"}]}])";
    ChatList list;
    std::string error;
    // The good pair must load first; otherwise the rows below could fail for a reason they share
    // instead of their own fault.
    ASSERT_TRUE(ChatList::LoadJson(roles, chats(good), "story/xx.json", list, error)) << error;
    ASSERT_EQ(list.plotChat.size(), 1u);
    EXPECT_EQ(list.plotChat[0].chatSteps[1].r_info.cate, RoleInfo::RoleCate::N2);
    EXPECT_EQ(list.plotChat[0].chatSteps[1].r_info.s_name, "Host");
    EXPECT_EQ(list.plotChat[0].chatSteps[1].r_info.avatar.icon, "star");

    // Some rows are less plain. Stage names must rise, so "3" followed by "2" blames plotChat[1].
    // The animal 4294967297 is 2^32 + 1, which would turn into a harmless 1 if it were cut to 32
    // bits before the range check.
    const struct {
        std::string roles, chats, field;
    } cases[] = {
        {roles, chats(R"([{"name": "1", "steps": [{"role": "cat", "line": "Hi"}]}])"),
         "story/xx.json: plotChat[0].steps[0].role"},
        {roles,
         chats(
             R"([{"name": "3", "steps": [{"role": "bun", "line": "a"}]}, {"name": "2", "steps": [{"role": "bun", "line": "b"}]}])"),
         "story/xx.json: plotChat[1].name"},
        {roles, chats(R"([{"name": "one", "steps": [{"role": "bun", "line": "a"}]}])"),
         "story/xx.json: plotChat[0].name"},
        {roles, chats(R"([{"name": "1", "steps": [{"role": "bun", "line": ""}]}])"),
         "story/xx.json: plotChat[0].steps[0].line"},
        {roles, chats(good, R"({"bun": "Bun"})"), "story/xx.json: names.host"},
        {R"({"roles": {"bun": {"animal": 31}}})", chats(good), "story/roles.json: roles.bun.animal"},
        {R"({"roles": {"bun": {"badge": {"icon": "moon", "color": "#010203"}}}})", chats(good),
         "story/roles.json: roles.bun.badge.icon"},
        {R"({"roles": {"bun": {"cate": "N3", "animal": 1}}})", chats(good), "story/roles.json: roles.bun.cate"},
        {R"({"roles": {"bun": {"animal": 4294967297}}})", chats(good), "story/roles.json: roles.bun.animal"},
        {R"({"roles": {"bun": {"badge": {"icon": "star", "color": [1, 2, 3]}}}})", chats(good),
         "story/roles.json: roles.bun.badge.color"},
        {roles, chats(R"([{"name": "1", "steps": [{"role": "bun", "line": "a", "title": 5}]}])"),
         "story/xx.json: plotChat[0].steps[0].title"},
        {roles, "{not json", "story/xx.json: not a JSON object"},
    };
    for (const auto& k : cases) {
        ChatList out;
        // The list starts with a chat in it, so the check for emptiness shows that a failed load
        // clears old content.
        out.plotChat.push_back(Node("9"));
        EXPECT_FALSE(ChatList::LoadJson(k.roles, k.chats, "story/xx.json", out, error)) << k.field;
        // Only the beginning is compared, which leaves the wording after the field path free to
        // change.
        EXPECT_EQ(error.rfind(k.field, 0), 0u) << error;
        EXPECT_TRUE(out.plotChat.empty()) << k.field;
    }
}

}  // namespace
}  // namespace meadow
