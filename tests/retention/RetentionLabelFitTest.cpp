// The lucky wheel, the bonus and the missions in all seven languages: every
// label fits its box and stays on the screen, and a mission's description
// keeps clear of its reward badges.
#include <string>
#include <vector>

#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "core/IDialog.h"
#include "merge/MissionManager.h"
#include "mergeview/MergeViewFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "retention/RetentionSupport.h"
#include "support/LabelFit.h"

namespace meadow {
namespace {

// The screen size is static and outlives a test, so TearDown sets it back to 0 x 0 before the base
// fixture is torn down.
class RetentionLabelFitTest : public MergeViewFixture {
protected:
    void TearDown() override {
        Screen::SetSize(0, 0);
        MergeViewFixture::TearDown();
    }
};

TEST_F(RetentionLabelFitTest, TheWheelTheBonusAndTheMissionsFitInEveryLanguage) {
    // The size and the save values are set before LoadScene, so the scene is built with them in
    // place. One save serves all three panels, as none of them is a tutorial.
    Screen::SetSize(720, 1280);
    RetentionSupport::PrepareSave("missions");
    LoadScene();
    // Turns seconds into whole frames at 60 per second. Adding 0.5 rounds to the nearest, so 0.1
    // gives 6 frames even if the float product falls just short.
    auto run = [&](float seconds) { engine->RunFrames(int(seconds * 60.0f + 0.5f)); };
    const struct {
        const char* panel;
        const char* root;
    } panels[] = {{"wheel", "WheelPanel"}, {"bonus", "BonusPanel"}, {"missions", "MissionPanel"}};
    for (const std::string& language : ApplicationLanguage::GetSupportLanguage()) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(ApplicationLanguage::ChangeLanguage(language));
        // A few frames pass between the change of language and the measuring, so the labels are
        // not measured in the same frame as the change.
        run(0.1f);
        for (const auto& p : panels) {
            SCOPED_TRACE(p.panel);
            RetentionSupport::Open(p.panel, run);
            GameObject* root = GameObject::Find(p.root);
            ASSERT_NE(root, nullptr);
            // ADD_FAILURE does not end the test, so one run reports the misfits of all languages
            // and panels, with the traces above naming where each belongs.
            for (const std::string& misfit : test::LabelMisfits(root, [&] { engine->RunFrames(1); }))
                ADD_FAILURE() << misfit;
            if (std::string(p.panel) == "missions") {
                std::vector<MissionItems*> rows;
                root->GetComponentsInChildren<MissionItems>(rows);
                ASSERT_FALSE(rows.empty());
                for (MissionItems* row : rows) {
                    // Both boxes are in canvas coordinates and can be compared directly. A text at
                    // x 100 with width 200 ends at 300, so the badge must start at 300 or further
                    // right; touching is allowed.
                    Rect text = row->_DescriptionMission->rectTransform()->canvasBounds();
                    Transform* icon = row->_MissionRewards.front()->transform()->Find("Icon");
                    ASSERT_NE(icon, nullptr);
                    Rect badge = icon->gameObject()->GetComponent<RectTransform>()->canvasBounds();
                    EXPECT_LE(text.x + text.width, badge.x) << "\"" << row->_DescriptionMission->text() << "\"";
                }
            }
            // The panel is closed through the current dialog, whichever it is, and half a second
            // passes before the next one opens, so two panels are not measured on top of each
            // other.
            if (ApplicationManager* app = ApplicationManager::Instance())
                if (IDialog* open = app->CurrentDialog()) open->DisableHud();
            run(0.5f);
        }
    }
}

}  // namespace
}  // namespace meadow
