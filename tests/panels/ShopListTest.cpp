// The shop's list: a handful of row objects show all 30 levels as it
// scrolls, each row showing the level at its place, however far one move goes.
#include "panels/EconomyTestSupport.h"
#include "panels/UIItemView.h"
#include "panels/UIShopManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIFactory.h"

namespace meadow {
namespace {

using ShopListTest = EconomyTest;

TEST_F(ShopListTest, RowsAreRecycledAndAlwaysShowTheLevelAtTheirPlace) {
    PlayerData::LastLevelUnlocked = 12;
    StartWorld();
    Canvas* canvas = UIFactory::CreateCanvas("Panels");
    UIShopManager* view = UIShopManager::Build(canvas->gameObject());
    Frames(1);
    ShopManager* manager = ShopManager::Instance();
    ASSERT_NE(manager, nullptr);
    manager->EnableShop();
    ASSERT_EQ(manager->ItemCount(), 30);
    EXPECT_EQ(int(view->_ItemViews.size()), UIShopManager::_MaxItem);
    // It opens on the newest levels reached.
    EXPECT_EQ(view->FirstIndexItem(), 9);

    // Step by step, then one long jump each way, then past both ends.
    for (int top : {10, 11, 12, 25, 3, 0, 23, 40, -5}) {
        SCOPED_TRACE(top);
        view->ScrollItemsTo(std::max(0, top));
        int first = std::clamp(top, 0, 30 - UIShopManager::_MaxItem);
        EXPECT_EQ(view->FirstIndexItem(), first);
        std::vector<int> shown;
        for (UIItemView* row : view->_ItemViews) {
            shown.push_back(row->_Index);
            EXPECT_EQ(row->_Row.level, row->_Index + 1);
            // Each row stands at the place of its index.
            float y = row->gameObject()->GetComponent<RectTransform>()->anchoredPosition().y;
            EXPECT_NEAR(y, -(UIShopManager::_Height * 0.5f + (UIShopManager::_Height + UIShopManager::_Distance) * float(row->_Index)) - 6.0f, 1e-3);
        }
        std::sort(shown.begin(), shown.end());
        for (int k = 0; k < UIShopManager::_MaxItem; ++k) EXPECT_EQ(shown[size_t(k)], first + k);
    }
    manager->DisableShop();
}

}  // namespace
}  // namespace meadow
