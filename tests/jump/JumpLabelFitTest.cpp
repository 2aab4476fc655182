// Every label of the jump scene in all seven languages stays inside its box and
// on the screen, in both variants and on a tall, a short and a landscape
// window: the ranking, the start panel, the revive, victory, failure, wait and
// fruit dialogs with long numbers, and every line and name of the story chat;
// the finish sign in the player's language.
#include <string>
#include <vector>

#include "core/ApplicationLanguage.h"
#include "core/GameConfig.h"
#include "core/PlayerData.h"
#include "jump/BeginStartManager.h"
#include "jump/ChatManager.h"
#include "jump/FailedManager.h"
#include "jump/FreezeJump.h"
#include "jump/FruitBuffManager.h"
#include "jump/JumpTestSupport.h"
#include "jump/RelifeManager.h"
#include "jump/SceneComponents.h"
#include "jump/VictoryManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMesh.h"
#include "support/LabelFit.h"

namespace meadow {
namespace {

class JumpLabelFitTest : public JumpTest {
protected:
    void SetUp() override {
        JumpTest::SetUp();
        // The texts' keeper of the start scene, which every scene reads.
        GameObject::Create("Language")->AddComponent<ApplicationLanguage>()->_IsPersistent = true;
        engine->RunFrames(1);
    }
    void TearDown() override {
        Screen::SetSize(0, 0);
        ApplicationLanguage::ChangeLanguage("en");
        JumpTest::TearDown();
    }
    // The scene of a variant (1 stages, 0 endless) at a late stage with long scores.
    void Open(int mode) {
        PlayerData::Save<int>(std::string(Global::chara_jumpMode), mode);
        PlayerData::curLevel = 9999;
        PlayerData::SaveCurLevel();
        PlayerData::bestScore = 99999;
        PlayerData::LastLevelUnlocked = 24;
        engine->LoadScene("JumpJump");
        Run(0.1f);
    }
    // Opens and closes every dialog once, so each holds its texts, then reports
    // the misfits over every canvas of the scene.
    std::vector<std::string> Misfits() {
        std::vector<IDialog*> dialogs = {RelifeManager::Instance(), VictoryManager::Instance(),
                                         FailedManager::Instance(), FreezeJump::Instance()};
        for (IDialog* d : dialogs) {
            if (!d) continue;
            d->EnableHud();
            Run(0.05f);
            d->DisableHud();
        }
        if (FruitBuffManager* fruit = FruitBuffManager::Instance()) {
            fruit->ShowFruit(0);
            fruit->EnableHud();
            Run(0.05f);
            fruit->DisableHud();
        }
        if (BeginStartManager* start = BeginStartManager::Instance()) start->EnableHud();
        std::vector<std::string> out;
        canvases = 0;
        for (GameObject* root : engine->activeScene()->RootObjects()) {
            if (!root->GetComponent<Canvas>()) continue;
            ++canvases;
            for (const std::string& m : test::LabelMisfits(root, [this] { Run(1.0f / 60); })) out.push_back(m);
        }
        return out;
    }
    int canvases = 0;
};

TEST_F(JumpLabelFitTest, EveryLabelFitsInEveryLanguageAndVariant) {
    const std::vector<std::string> languages = ApplicationLanguage::GetSupportLanguage();
    ASSERT_EQ(languages.size(), 7u);
    for (auto [w, h] : {std::pair{720, 1280}, std::pair{720, 1560}, std::pair{1280, 720}}) {
        Screen::SetSize(w, h);
        for (const std::string& language : languages) {
            ASSERT_TRUE(ApplicationLanguage::ChangeLanguage(language)) << language;
            for (int mode : {1, 0}) {
                Open(mode);
                for (const std::string& misfit : Misfits())
                    ADD_FAILURE() << w << "x" << h << " " << language << (mode ? " stages: " : " endless: ") << misfit;
                ASSERT_GT(canvases, 0);
            }
        }
    }
}

TEST_F(JumpLabelFitTest, EveryLineOfTheStoryFitsItsBubble) {
    Screen::SetSize(720, 1280);
    Open(1);
    const std::vector<std::string> languages = ApplicationLanguage::GetSupportLanguage();
    ASSERT_EQ(languages.size(), 7u);
    ChatManager* chat = ChatManager::Instance();
    ASSERT_TRUE(chat && chat->t_des && chat->t_name);
    for (const std::string& language : languages) {
        const ChatList* list = chat->ListOf(language);
        ASSERT_TRUE(list && !list->plotChat.empty()) << language;
        for (const std::vector<ChatNode>* chats : {&list->plotChat, &list->tutorialChat})
            for (const ChatNode& node : *chats)
                for (const ChatNode::ChatStep& step : node.chatSteps) {
                    chat->t_des->SetText(step.s_des);
                    chat->t_name->SetText(step.r_info.s_name);
                    EXPECT_TRUE(chat->t_des->Fits()) << language << " chat " << node.name << ": \"" << step.s_des << "\"";
                    EXPECT_TRUE(chat->t_name->Fits()) << language << " chat " << node.name << ": \""
                                                      << step.r_info.s_name << "\"";
                }
    }
}

// The sign over a stage's finish names the next stage in the player's language.
TEST_F(JumpLabelFitTest, TheFinishSignNamesTheNextStageInThePlayersLanguage) {
    GameObject* sign = GameObject::Create("LevelSign");
    auto* label = sign->AddComponent<TextMesh>();
    auto* end = sign->AddComponent<EndPlatformController>();
    end->nextLevelText = label;
    ASSERT_TRUE(ApplicationLanguage::ChangeLanguage("en"));
    end->SetNextLevelText(2);
    EXPECT_EQ(label->text(), "LEVEL 2");
    for (const char* code : {"fr", "zh-CHS", "ko"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(ApplicationLanguage::ChangeLanguage(code));
        end->SetNextLevelText(12);
        EXPECT_EQ(label->text().find("LEVEL"), std::string::npos) << label->text();
        EXPECT_NE(label->text().find("12"), std::string::npos) << label->text();
    }
}

}  // namespace
}  // namespace meadow
