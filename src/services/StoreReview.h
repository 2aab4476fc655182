#pragma once
// StoreReview: the store's rating dialog as the desktop has it. It keeps the
// store's rules: a player who said "never" is not asked again, a request
// waits 7 days after the last one, and at most 3 requests are made in a year
// (kept in the preference store). The dialog asks for 1 to 5 stars: with 4
// or 5 the player rates (the success action runs once); with 1 to 3 the
// player sends feedback instead; "later" and "never" pay nothing.
#include <functional>
#include <string>

#include "platform/engine/Singleton.h"

namespace meadow {

class Text;

// The dialog's look: five stars, the rate / later / never buttons.
class StoreReviewView : public Component {
public:
    void Show();
    void Hide();
    bool IsShown() const;
    void SetStars(int stars);
    void RefreshLanguage();

    GameObject* panel = nullptr;
    GameObject* stars[5] = {};   // the lit star of each place
    Text* title = nullptr;
    Text* rateLabel = nullptr;
    Text* laterLabel = nullptr;
    Text* neverLabel = nullptr;
};

class StoreReview : public Singleton<StoreReview> {
public:
    enum class Answer { Rated, Feedback, Later, Never };
    static constexpr int CoolingOffDays = 7;
    static constexpr int MaxRequestsPerYear = 3;
    static inline const std::string Key_Never = "StoreReviewNever";
    static inline const std::string Key_Last = "StoreReviewLast";
    static inline const std::string Key_YearStart = "StoreReviewYearStart";
    static inline const std::string Key_Count = "StoreReviewCount";

    // Whether a request may be shown now.
    static bool CanRequestNow();
    // Shows the dialog; onRated runs when the player rates (after the store page would open).
    void Request(std::function<void()> onRated);
    // The dialog's buttons.
    void ChooseStars(int stars);
    void Answer_(Answer answer);
    bool IsOpen() const { return _open; }
    int stars() const { return _stars; }

    StoreReviewView* view = nullptr;

private:
    std::function<void()> _onRated;
    int _stars = 5;
    bool _open = false;
};

}  // namespace meadow
