#pragma once
// The labels of a panel that do not fit: shown in full for one frame (every
// hidden part under the root made visible), each label must fit its box and
// its drawn text stay on the screen.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace meadow::test {

// Shows every hidden part under `root`, runs `frame` once, and reports the labels
// that leave their box or the screen; the hidden parts are hidden again.
inline std::vector<std::string> LabelMisfits(GameObject* root, const std::function<void()>& frame) {
    std::vector<GameObject*> shown;
    std::function<void(GameObject*)> reveal = [&](GameObject* go) {
        if (!go->activeSelf()) {
            go->SetActive(true);
            shown.push_back(go);
        }
        for (Transform* c : go->transform()->children()) reveal(c->gameObject());
    };
    reveal(root);
    frame();
    std::vector<std::string> out;
    std::vector<Text*> texts;
    root->GetComponentsInChildren<Text>(texts);
    for (Text* t : texts) {
        if (t->text().empty() || t->color.a <= 0) continue;
        RectTransform* rt = t->rectTransform();
        Canvas* canvas = rt ? rt->canvas() : nullptr;
        if (!canvas) continue;
        std::string where = "\"" + t->text() + "\" (" + t->gameObject()->name() + " under " +
                            t->transform()->parent()->gameObject()->name() + ")";
        if (!t->Fits()) {
            out.push_back(where + " leaves its box");
            continue;
        }
        // The drawn extent of the text, in canvas pixels.
        Rect box = rt->canvasBounds();
        float w = t->layout().preferredWidth() * box.width / std::max(1.0f, rt->size().x);
        float x0 = t->alignH == TextAlignH::Left     ? box.x
                   : t->alignH == TextAlignH::Right ? box.x + box.width - w
                                                    : box.x + (box.width - w) * 0.5f;
        Vector2 size = canvas->size();
        if (x0 < -0.5f || x0 + w > size.x + 0.5f || box.y < -0.5f || box.y + box.height > size.y + 0.5f)
            out.push_back(where + " is cut at the screen edge");
    }
    for (GameObject* go : shown) go->SetActive(false);
    return out;
}

}  // namespace meadow::test
