/*
 * Builds and fills the panel of the extra endless-run offer. Build creates the manager and the
 * view on one holder object, links them and lays out the widgets, leaving most captions empty.
 * RefreshLanguage fills those on each opening and each language event, and Update keeps the
 * countdown running while the panel is shown. Button taps go to AddEndlessManager, which checks
 * and pays, and which in turn opens and closes this view.
 */
#include "panels/AddEndlessUIManager.h"

#include <any>
#include <cstdio>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "core/GameConfig.h"
#include "core/Helper.h"
#include "core/PlayerData.h"
#include "merge/MergeText.h"
#include "merge/UIPanelFx.h"
#include "panels/AddEndlessManager.h"
#include "panels/PanelWidgets.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"

namespace meadow {
namespace {

using namespace PanelColors;

// The fallback is used both when the lookup fails and when it succeeds with an empty text.
std::string Area(const char* key, const char* fallback) {
    std::string text;
    return ApplicationLanguage::TryGetText(key, text) && !text.empty() ? text : std::string(fallback);
}

constexpr long long DayMs = 86400000LL;

}  // namespace

// The holder is a different object from _transHud, so hiding the panel does not deactivate the
// object that carries the manager and the view.
AddEndlessUIManager* AddEndlessUIManager::Build(GameObject* canvas) {
    GameObject* holder = GameObject::Create("AddEndless", canvas);
    holder->AddComponent<RectTransform>();
    auto* manager = holder->AddComponent<AddEndlessManager>();
    auto* view = holder->AddComponent<AddEndlessUIManager>();
    // Without this link the manager would still open as a dialog and block touch, but no panel
    // would appear.
    manager->uIManager = view;

    GameObject* card = nullptr;
    // PanelRoot hands back the card through its last argument, and the widgets below are attached
    // to it, so this call has to come first.
    view->_transHud = PanelWidgets::PanelRoot(
        canvas, "AddEndlessPanel", {600, 700}, Orange, &view->t_title, [view] { view->Close(); }, &card);

    // The badge: a star on a warm disc with "+1 run" pinned to it.
    PanelWidgets::Circle(card, "Glow", 200, {0, 170}, Color::Bytes(255, 230, 170));
    Image* badge = PanelWidgets::Circle(card, "Badge", 150, {0, 170}, Orange);
    PanelWidgets::IconImage(badge->gameObject(), Icon::Star, 96, {0, 4}, Color::White());
    Image* plus = PanelWidgets::Pill(card, "Times", {190, 54}, {0, 92}, Red, 26);
    view->t_times = PanelWidgets::Label(plus->gameObject(), "", 30, {176, 48}, {0, 1});

    // Captions created with "" get their text in RefreshLanguage.
    view->t_Destription = PanelWidgets::Label(card, "", 28, {520, 104}, {0, 2}, Ink, false);
    view->t_Destription->wrap = true;
    Image* runs = PanelWidgets::Pill(card, "Runs", {420, 46}, {0, -86}, Color::Bytes(255, 236, 210), 23);
    view->t_runs =
        PanelWidgets::Label(runs->gameObject(), "", 24, {400, 40}, {0, 0}, Color::Bytes(190, 100, 30), false);
    view->t_nextRuns = PanelWidgets::Label(card, "", 22, {520, 34}, {0, -132}, Color::Bytes(120, 112, 130), false);

    Button* video = PanelWidgets::MakeButton(
        card, "WatchAds", {250, 140}, {-135, -236}, Purple, [view] { view->AddTimeForAds(); }, 30);
    PanelWidgets::IconImage(video->gameObject(), Icon::Play, 48, {0, 34}, Color::White());
    view->t_btnFree = PanelWidgets::Label(video->gameObject(), "", 32, {230, 42}, {0, -14});
    view->t_btnWatchAds =
        PanelWidgets::Label(video->gameObject(), "", 20, {230, 28}, {0, -46}, Color::Bytes(240, 225, 255));

    Button* buy = PanelWidgets::MakeButton(
        card, "Diamonds", {250, 140}, {135, -236}, Blue, [view] { view->AddTimeForDiamond(); }, 30);
    PanelWidgets::IconImage(buy->gameObject(), Icon::Diamond, 56, {-36, 20}, DiamondBlue);
    // The price needs no translation, so it is set once here, from the same constant that the
    // manager charges.
    view->t_price =
        PanelWidgets::Label(buy->gameObject(), std::to_string(AddEndlessManager::DiamondPrice), 44, {90, 56}, {34, 20});
    view->t_payDiamonds =
        PanelWidgets::Label(buy->gameObject(), "", 20, {230, 28}, {0, -40}, Color::Bytes(220, 236, 255));
    return view;
}

void AddEndlessUIManager::Start() {
    _languageSub = ActionManagerExtension::SubscribeActionEvent(this, ActionEnums::ActionID::RefreshLanguage,
                                                                [this](const std::any&) { RefreshLanguage(); });
}

bool AddEndlessUIManager::IsShown() const { return _transHud && _transHud->activeSelf(); }

void AddEndlessUIManager::EnableHud() {
    UIPanelFx::Open(_transHud);
    RefreshLanguage();
}

void AddEndlessUIManager::DisableHud() { UIPanelFx::Close(_transHud); }

// The holder stays active while the panel is hidden, hence the check.
void AddEndlessUIManager::Update() {
    if (IsShown()) RefreshCountdown();
}

// Called every frame while shown, but the text is rebuilt only when the whole second changes.
void AddEndlessUIManager::RefreshCountdown() {
    long long now = Helper::GetUtcTime().ms;
    long long second = now / 1000;
    if (second == _shownSecond) return;
    _shownSecond = second;
    // Time left until the next UTC midnight, in whole seconds rounded down. At 23:59:55.5 there
    // are 4500 ms left, which gives 4. Exactly at midnight the full 86400 s remain and the clock
    // reads 24:00:00. Adding DayMs and taking the remainder again keeps the value in range even
    // for a negative time.
    long long left = (DayMs - ((now % DayMs) + DayMs) % DayMs) / 1000;
    char clock[16];
    // Splits the seconds into hours, minutes and seconds: 3661 becomes 01:01:01. The result is 8
    // characters plus the terminator, which fits the 16-byte buffer.
    std::snprintf(clock, sizeof clock, "%02lld:%02lld:%02lld", left / 3600, left / 60 % 60, left % 60);
    PanelWidgets::SetFitted(t_nextRuns, MergeText::Format(Area("Text_doors_nextRuns", "{0} free runs in {1}"),
                                                          std::to_string(Global::maxEndlessCount), clock));
}

// Besides translating, this reads the current run count, so EnableHud relies on it to show today's
// figure at each opening.
void AddEndlessUIManager::RefreshLanguage() {
    PanelWidgets::SetFitted(t_title, ApplicationLanguage::Text_label_titleAddEndlessCount);
    PanelWidgets::SetFitted(t_Destription, ApplicationLanguage::Text_label_dailyFreeDes);
    PanelWidgets::SetFitted(t_times, ApplicationLanguage::Text_label_addTimes);
    PanelWidgets::SetFitted(t_btnFree, ApplicationLanguage::Text_label_free);
    PanelWidgets::SetFitted(t_btnWatchAds, ApplicationLanguage::Text_label_watch_ads);
    PanelWidgets::SetFitted(t_payDiamonds, Area("Text_doors_payDiamonds", "Use diamonds"));
    PanelWidgets::SetFitted(
        t_runs, MergeText::Format(ApplicationLanguage::Text_label_chara_endless,
                                  std::to_string(PlayerData::endlessCount), std::to_string(Global::maxEndlessCount)));
    // No current second equals -1, so the countdown below is redrawn at once. Otherwise it could
    // keep the previous language until the second changes.
    _shownSecond = -1;
    RefreshCountdown();
}

// The view does not check whether the offer is open; the manager does that before showing a video
// or charging diamonds.
void AddEndlessUIManager::AddTimeForAds() {
    if (AddEndlessManager* m = AddEndlessManager::Instance()) m->AddTimeForAds();
}

void AddEndlessUIManager::AddTimeForDiamond() {
    if (AddEndlessManager* m = AddEndlessManager::Instance()) m->AddTimeForDiamond();
}

void AddEndlessUIManager::Close() {
    if (AddEndlessManager* m = AddEndlessManager::Instance()) m->Close();
}

}  // namespace meadow
