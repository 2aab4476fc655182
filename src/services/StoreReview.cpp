/*
 * Limits how often the player is asked for a rating and turns the dialog's answer into at most one
 * callback. Request checks the limits, books the request in PlayerData, stores the callback and
 * opens the view. ChooseStars then updates the star count, and Answer_ closes the dialog and
 * decides whether the callback runs.
 */
#include "services/StoreReview.h"

#include <algorithm>

#include "core/ApplicationLanguage.h"
#include "core/DateTime.h"
#include "core/Helper.h"
#include "core/PlayerData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Text.h"

namespace meadow {
namespace {

std::string TextOf(const char* key) {
    std::string text;
    ApplicationLanguage::TryGetText(key, text);
    return text;
}

// Days since the moment saved under key; a moment never saved is long ago.
double DaysSince(const std::string& key) {
    std::string text = PlayerData::Read<std::string>(key, "");
    DateTime then;
    // The huge value also covers a saved text that cannot be parsed, so a damaged entry does not
    // block requests for good.
    if (text.empty() || !Helper::ParseUtcTime(text, then)) return 1e9;
    return DateTime::SecondsBetween(then, Helper::GetUtcTime()) / 86400.0;
}

}  // namespace

void StoreReviewView::Show() {
    if (panel) panel->SetActive(true);
    RefreshLanguage();
}

void StoreReviewView::Hide() {
    if (panel) panel->SetActive(false);
}

bool StoreReviewView::IsShown() const { return panel && panel->activeSelf(); }

void StoreReviewView::SetStars(int n) {
    for (int i = 0; i < 5; ++i)
        if (stars[i]) stars[i]->SetActive(i < n);
    // The button follows the stars: 4 gives the rate text, 3 the feedback text. RefreshLanguage
    // leaves this label alone, so SetStars must also run after a language change.
    if (rateLabel) rateLabel->SetText(TextOf(n >= 4 ? "Text_label_rate_button" : "Text_label_rate_feedback"));
}

void StoreReviewView::RefreshLanguage() {
    if (title) title->SetText(TextOf("Text_label_rate_store_title"));
    if (laterLabel) laterLabel->SetText(TextOf("Text_label_rate_later"));
    if (neverLabel) neverLabel->SetText(TextOf("Text_label_rate_never"));
}

bool StoreReview::CanRequestNow() {
    if (PlayerData::Read<int>(Key_Never, 0) != 0) return false;
    // A clock set back counts as no time passed.
    double sinceLast = DaysSince(Key_Last);
    // A negative difference is below 7 too, which is how a clock set back blocks the request.
    if (sinceLast < CoolingOffDays) return false;
    // The year runs from the first request counted in it, not from January. With 3 requests booked
    // on days 0, 10 and 20, the next is allowed from day 365.
    if (DaysSince(Key_YearStart) < 365 && PlayerData::Read<int>(Key_Count, 0) >= MaxRequestsPerYear) return false;
    return true;
}

void StoreReview::Request(std::function<void()> onRated) {
    if (!CanRequestNow()) return;
    // A first request has no saved start, so DaysSince returns 1e9 and this opens a new year with
    // a count of 0.
    if (DaysSince(Key_YearStart) >= 365) {
        PlayerData::Save<std::string>(Key_YearStart, Helper::GetUtcTimeString());
        PlayerData::Save<int>(Key_Count, 0);
    }
    // Booked when the dialog opens, so "later" also uses up one of the yearly requests and starts
    // the 7-day wait.
    PlayerData::Save<int>(Key_Count, PlayerData::Read<int>(Key_Count, 0) + 1);
    PlayerData::Save<std::string>(Key_Last, Helper::GetUtcTimeString());
    _onRated = std::move(onRated);
    _open = true;
    _stars = 5;
    if (view) {
        view->Show();
        view->SetStars(_stars);
    }
}

void StoreReview::ChooseStars(int n) {
    _stars = std::clamp(n, 1, 5);
    if (view) view->SetStars(_stars);
}

void StoreReview::Answer_(Answer answer) {
    // Just the first answer to an open dialog counts; a second tap does nothing.
    if (!_open) return;
    _open = false;
    if (view) view->Hide();
    // Taken out before it runs, so the callback is released for each kind of answer and may itself
    // start a new request.
    auto done = std::move(_onRated);
    _onRated = nullptr;
    switch (answer) {
        case Answer::Rated:
            // Pressing the rate button with 1 to 3 stars counts as feedback, so the callback is
            // dropped.
            if (_stars <= 3) {
                Log::Info("[StoreReview] feedback of " + std::to_string(_stars) + " stars");
                return;
            }
            Log::Info("[StoreReview] rated " + std::to_string(_stars) + " stars");
            if (done) done();
            break;
        case Answer::Feedback: Log::Info("[StoreReview] feedback"); break;
        case Answer::Later: break;
        case Answer::Never: PlayerData::Save<int>(Key_Never, 1); break;
    }
}

}  // namespace meadow
