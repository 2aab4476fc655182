// The merge world on every screen: the layout file a designer edits is
// checked field by field, and at any aspect the camera keeps the whole field
// (patches, an animal's height, the trash) on the screen and clear of the
// HUD, filling the width on tall screens and the height on wide ones.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "merge/FieldCamera.h"
#include "jump/UIBarrageManager.h"
#include "merge/AnimalBehavior.h"
#include "merge/MergeLayout.h"
#include "merge/PointManager.h"
#include "mergeview/MergeViewFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/storage/Resources.h"

namespace meadow {
namespace {

class ScreenFitTest : public MergeViewFixture {
protected:
    void TearDown() override {
        Screen::SetSize(0, 0);
        MergeViewFixture::TearDown();
    }
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST_F(ScreenFitTest, TheLayoutFileIsCheckedFieldByField) {
    std::string shipped;
    ASSERT_TRUE(Resources::LoadText(MergeLayout::File, shipped));
    EXPECT_TRUE(MergeLayout::CheckText(shipped).empty());
    struct Case {
        std::string text;
        std::string problem;
    };
    const Case cases[] = {
        {Replaced(shipped, "\"quickBuy\"", "\"quickbuy\""), "merge/layout.json: hud.quickBuy: missing"},
        {Replaced(shipped, "\"anchor\": \"top\"", "\"anchor\": \"middle\""), "hud.coins.anchor: not one of"},
        {Replaced(shipped, "[-2.75, 4.45],", ""), "field.points: needs 15 points, has 14"},
        {Replaced(shipped, "\"fieldOfView\": 43", "\"fieldOfView\": \"wide\""), "camera.fieldOfView: not a number"},
        {Replaced(shipped, "\"size\": 1.3", "\"size\": -1"), "meadow.trees[1].size: out of range"},
        {"[1, 2]", "file: not a JSON object"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems = MergeLayout::CheckText(c.text);
        bool named = std::any_of(problems.begin(), problems.end(),
                                 [&](const std::string& p) { return p.find(c.problem) != std::string::npos; });
        EXPECT_TRUE(named) << "expected \"" << c.problem << "\", got " << (problems.empty() ? "none" : problems[0]);
    }
}

TEST_F(ScreenFitTest, TheWholeFieldStaysOnTheScreenClearOfTheHudAtEveryAspect) {
    struct Case {
        int width, height;
        float minWidthShare, minHeightShare;  // of the screen the field spans at least
    };
    // (the field's top reaches the tallest animal's badge, which the HUD must not cover)
    const Case cases[] = {
        {720, 1280, 0.78f, 0.4f},   // 9:16
        {1080, 2340, 0.85f, 0.3f},  // 9:19.5: by the width
        {960, 1280, 0.6f, 0.5f},    // 3:4
        {1280, 720, 0.3f, 0.62f},   // 16:9: by the height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen::SetSize(c.width, c.height);
        engine = std::make_unique<Engine>();
        LoadScene();
        Camera* camera = Camera::main();
        ASSERT_NE(camera, nullptr);
        auto* fit = camera->gameObject()->GetComponent<FieldCamera>();
        ASSERT_NE(fit, nullptr);
        EXPECT_TRUE(fit->FieldInViewAndClear());
        float x0 = 1, x1 = 0, y0 = 1, y1 = 0;
        for (const Vector3& p : fit->keepInView) {
            Vector3 v = camera->WorldToViewportPoint(p);
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
        }
        EXPECT_GE(x1 - x0, c.minWidthShare);
        EXPECT_GE(y1 - y0, c.minHeightShare);
        // A change of window size fits the view again.
        Screen::SetSize(c.height, c.width);
        engine->RunFrames(1);
        EXPECT_TRUE(fit->FieldInViewAndClear()) << "turned";
    }
}

// Animals wander around their places; at the field's edge a wander must not
// carry one out of the picture: every animal stays whole on the screen (its
// patch on the ground, its model and level badge above it) and clear of the
// HUD, the ability badges under the coins included, at every aspect, the
// whole time. The field holds the tallest models.
TEST_F(ScreenFitTest, WanderingAnimalsStayWholeOnTheScreenAtEveryAspect) {
    const std::pair<int, int> sizes[] = {{720, 1280}, {1080, 2340}, {960, 1280}, {1280, 720}};
    const MergeLayout& layout = MergeLayout::Get();
    for (auto [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Screen::SetSize(width, height);
        engine = std::make_unique<Engine>();
        Random::InitState(11);
        PlayerData::animalData.l_animalData.clear();
        PlayerData::animalData.l_animalData = {20, 15, 12, 30, 13, 9, 16, 25, 24, 19, 10, 2, 11, 22, 18};
        PlayerData::Level = 30;  // room for all fifteen
        LoadScene();
        Camera* camera = Camera::main();
        ASSERT_NE(camera, nullptr);
        ASSERT_EQ(PointManager::Instance()->AnimalCount(), 15);
        auto* fit = camera->gameObject()->GetComponent<FieldCamera>();
        ASSERT_NE(fit, nullptr);
        // The HUD's rectangles as shares of the screen (the canvas spans the window's aspect).
        float scale = std::min(float(width) / 720.0f, float(height) / 1280.0f);
        Vector2 canvas{float(width) / scale, float(height) / scale};
        std::vector<Rect> hud;
        for (RectTransform* rt : fit->keepClearOf) {
            if (!rt->gameObject()->activeInHierarchy()) continue;
            Rect r = rt->canvasBounds();
            // Canvas bounds run from the top left, y down; the viewport from the bottom left, y up.
            hud.push_back({r.x / canvas.x, 1 - (r.y + r.height) / canvas.y, r.width / canvas.x, r.height / canvas.y});
        }
        ASSERT_FALSE(hud.empty());
        GameObject* badges = GameObject::Find("Equipments");
        ASSERT_NE(badges, nullptr);
        {
            Rect r = badges->GetComponent<RectTransform>()->canvasBounds();
            hud.push_back({r.x / canvas.x, 1 - (r.y + r.height) / canvas.y, r.width / canvas.x, r.height / canvas.y});
        }
        auto covered = [&](Vector3 v) {
            for (const Rect& r : hud)
                if (v.x > r.x + 1e-3f && v.x < r.x + r.width - 1e-3f && v.y > r.y + 1e-3f && v.y < r.y + r.height - 1e-3f)
                    return true;
            return false;
        };
        int outside = 0;
        std::string first;
        for (int frame = 0; frame < 40 * 60; ++frame) {
            engine->RunFrames(1);
            if (frame % 6) continue;
            for (AnimalBehavior* a : PointManager::Instance()->Animals()) {
                Vector3 feet = a->transform()->position();
                // The top of the level badge over the model (a disc of 0.42).
                Transform* badge = a->transform()->Find("Badge");
                ASSERT_NE(badge, nullptr);
                const float height = badge->position().y - feet.y + 0.21f;
                for (int k = 0; k < 8; ++k) {
                    float angle = float(k) / 8.0f * 2.0f * Mathf::PI;
                    Vector3 ring{std::cos(angle) * layout.patchRadius, 0, std::sin(angle) * layout.patchRadius};
                    for (Vector3 p : {feet + ring, feet + ring * 0.6f + Vector3{0, height, 0}}) {
                        Vector3 v = camera->WorldToViewportPoint(p);
                        if (v.x >= -1e-3f && v.x <= 1.001f && v.y >= -1e-3f && v.y <= 1.001f && !covered(v)) continue;
                        if (outside++ == 0)
                            first = "level " + std::to_string(a->level) + " at " + std::to_string(feet.x) + ", " +
                                    std::to_string(feet.z) + ": viewport " + std::to_string(v.x) + ", " +
                                    std::to_string(v.y) + " after " + std::to_string(frame / 60) + " s";
                    }
                }
            }
        }
        EXPECT_EQ(outside, 0) << first;
    }
}

// The comment line crosses the screen in a band of its own: over the field,
// never through the HUD's buttons and captions, on any portrait screen.
TEST_F(ScreenFitTest, TheCommentLineRunsClearOfTheHud) {
    const std::pair<int, int> sizes[] = {{720, 1280}, {1080, 2340}, {960, 1280}};
    for (auto [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Screen::SetSize(width, height);
        engine = std::make_unique<Engine>();
        LoadScene();
        engine->RunFrames(1);
        auto* fit = Camera::main() ? Camera::main()->gameObject()->GetComponent<FieldCamera>() : nullptr;
        ASSERT_NE(fit, nullptr);
        ASSERT_FALSE(fit->keepClearOf.empty());
        GameObject* line = GameObject::Find("Barrage");
        ASSERT_NE(line, nullptr);
        RectTransform* band = line->GetComponent<UIBarrageManager>() ? line->GetComponent<RectTransform>() : nullptr;
        for (Transform* c : line->transform()->children())
            if (c->gameObject()->GetComponent<UIBarrageManager>()) band = c->gameObject()->GetComponent<RectTransform>();
        ASSERT_NE(band, nullptr);
        Rect b = band->canvasBounds();
        for (RectTransform* hud : fit->keepClearOf) {
            Rect r = hud->canvasBounds();
            bool apart = b.y >= r.y + r.height || r.y >= b.y + b.height;
            EXPECT_TRUE(apart) << hud->gameObject()->name() << " at y " << r.y << ".." << r.y + r.height
                               << ", the comment line at " << b.y << ".." << b.y + b.height;
        }
    }
}

}  // namespace
}  // namespace meadow
