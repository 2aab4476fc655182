/*
 * Shows the offer to merge two equal animals into one that is two levels higher. Build makes the
 * hidden panel and links it to SuperMergeManager; Show sets the three icons for a level, opens the
 * panel and fills in its texts. Both buttons only pass the choice to the manager, and neither
 * hides the panel here, so closing depends on a call to Hide.
 */
#include "panels/UISuperMergeManager.h"

#include <algorithm>
#include <any>
#include <string>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "merge/GameManager.h"
#include "merge/UIAnimalIcon.h"
#include "merge/UIPanelFx.h"
#include "panels/PanelWidgets.h"
#include "panels/SuperMergeManager.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"

namespace meadow {

using namespace PanelColors;

// The button callbacks keep the raw view pointer, so the view must live as long as the panel.
UISuperMergeManager* UISuperMergeManager::Build(GameObject* canvas) {
    GameObject* holder = GameObject::Create("SuperMerge", canvas);
    holder->AddComponent<RectTransform>();
    auto* manager = holder->AddComponent<SuperMergeManager>();
    auto* view = holder->AddComponent<UISuperMergeManager>();
    manager->mUI_superMergeMgr = view;

    GameObject* card = nullptr;
    // The offer has no close control of its own: the free button is the way out.
    view->_TransformMergeHud = PanelWidgets::PanelRoot(canvas, "SuperMergePanel", {600, 720}, Purple,
                                                       &view->_LabelSuperMerge, nullptr, &card);

    // Each circle shares its centre with the icon created after it, so the two positions have to
    // be changed together.
    PanelWidgets::Circle(card, "BackL", 130, {-205, 170}, Color::Bytes(236, 246, 226));
    view->_curItemLeft = UIAnimalIcon::Create(card, 110, {-205, 170});
    PanelWidgets::Label(card, "+", 50, {60, 60}, {-112, 170}, Ink, false);
    PanelWidgets::Circle(card, "BackR", 130, {-20, 170}, Color::Bytes(236, 246, 226));
    view->_curItemRight = UIAnimalIcon::Create(card, 110, {-20, 170});
    PanelWidgets::IconImage(card, Icon::Arrow, 50, {78, 170}, Orange);
    PanelWidgets::Circle(card, "Glow", 170, {180, 170}, Color::Bytes(255, 226, 140));
    view->_IconItem = UIAnimalIcon::Create(card, 140, {180, 170});
    // The video gives this animal only some of the time: the badge says how often.
    Image* chance = PanelWidgets::Pill(card, "Chance", {176, 42}, {196, 246}, Red, 20);
    view->_label_chance = PanelWidgets::Label(chance->gameObject(), "", 24, {164, 38}, {0, 0});

    view->_label_name = PanelWidgets::Label(card, "", 26, {520, 90}, {0, 30}, Color::Bytes(110, 104, 120), false);
    view->_label_name->wrap = true;
    Button* video = PanelWidgets::MakeButton(card, "WatchAds", {420, 104}, {0, -120}, Purple,
                                             [view] { view->WatchAds(); }, 34);
    PanelWidgets::IconImage(video->gameObject(), Icon::Play, 52, {-156, 0}, Color::White());
    // The label is shifted right to clear the play icon: it starts at 30 - 155 = -125, and the
    // icon ends at -156 + 26 = -130.
    view->_label_WatchAds = PanelWidgets::Label(video->gameObject(), "", 34, {310, 60}, {30, 0});
    Button* free = PanelWidgets::MakeButton(card, "Free", {300, 84}, {0, -250}, Green, [view] { view->Close(); }, 30);
    view->_label_free = PanelWidgets::Label(free->gameObject(), "", 32, {280, 60}, {0, 0});
    return view;
}

// Only subscribes. The labels are built empty and get their first texts from Show.
void UISuperMergeManager::Start() {
    _languageSub = ActionManagerExtension::SubscribeActionEvent(
        this, ActionEnums::ActionID::RefreshLanguage, [this](const std::any&) { RefreshLanguage(); });
}


bool UISuperMergeManager::IsShown() const { return _TransformMergeHud && _TransformMergeHud->activeSelf(); }

// The result is capped at the highest level: with a top of 30, level 29 shows 30 and not 31. The
// top itself is taken as at least 1.
void UISuperMergeManager::Show(int level) {
    int top = std::max(1, GameManager::Items().GetMaxLevel());
    if (_curItemLeft) _curItemLeft->SetLevel(level);
    if (_curItemRight) _curItemRight->SetLevel(level);
    if (_IconItem) _IconItem->SetLevel(std::min(level + 2, top));
    UIPanelFx::Open(_TransformMergeHud);
    for (UIAnimalIcon* icon : {_curItemLeft, _curItemRight, _IconItem}) {
        if (!icon) continue;
        Transform* t = icon->transform();
        // An older tween still running would overwrite the zero scale, so it is killed before the
        // icon pops in again.
        Tweens::Kill(t);
        t->SetLocalScale(Vector3::Zero());
        Tweens::Scale(t, 1.0f, 0.2f)->SetEase(Ease::OutBack);
    }
    RefreshLanguage();
}

// Completing the tweens puts the icons at their end scale, so a quick close does not leave them
// half grown.
void UISuperMergeManager::Hide() {
    for (UIAnimalIcon* icon : {_curItemLeft, _curItemRight, _IconItem})
        if (icon) Tweens::Complete(icon->transform());
    UIPanelFx::Close(_TransformMergeHud);
}

// The chance text has its number put in place of the three characters "{0}": a percentage of 25
// would turn "{0}%" into "25%". Only the first placeholder is replaced, and a text without one is
// shown as it is.
void UISuperMergeManager::RefreshLanguage() {
    PanelWidgets::SetFitted(_LabelSuperMerge, ApplicationLanguage::Text_label_super_merge);
    PanelWidgets::SetFitted(_label_WatchAds, ApplicationLanguage::Text_label_watch_ads);
    PanelWidgets::SetFitted(_label_free, ApplicationLanguage::Text_label_free);
    PanelWidgets::SetFitted(_label_name, ApplicationLanguage::Text_label_handsome_des);
    std::string chance = "{0}%";
    ApplicationLanguage::TryGetText("Text_super_merge_chance", chance);
    if (size_t at = chance.find("{0}"); at != std::string::npos)
        chance.replace(at, 3, std::to_string(GameManager::SuperMergeTwoLevelsPercent));
    PanelWidgets::SetFitted(_label_chance, chance);
}

// Declining is a real choice, not just a close, so it goes to the manager's Free.
void UISuperMergeManager::Close() {
    if (SuperMergeManager* m = SuperMergeManager::Instance()) m->Free();
}

void UISuperMergeManager::WatchAds() {
    if (SuperMergeManager* m = SuperMergeManager::Instance()) m->WatchAds();
}

}  // namespace meadow
