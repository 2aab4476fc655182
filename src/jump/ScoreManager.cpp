/*
 * Keeps the three characters' scores, their order on the panel and the stage progress display. A
 * score arrives through SetScore, is stored by character and leads to SortScore, which reorders
 * _order and animates the rows to their slot heights. _scores and the widget arrays are indexed by
 * character, while _order and endPoses are indexed by slot; mixing the two up moves the wrong row.
 */
#include "jump/ScoreManager.h"

#include <algorithm>

#include "core/ApplicationLanguage.h"
#include "jump/JumpScore.h"
#include "jump/JumpText.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ShapeTextures.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"

namespace meadow {

void ScoreManager::OnSingletonAwake() {
    // Seeding comes before Start, whose RandomName calls draw from this generator.
    rng.Seed(JumpRandom::SeedFromGame());
    if (Text* t = names[0].Get()) t->SetText(JumpText::Or(ApplicationLanguage::Text_label_yours, "You"));
}

void ScoreManager::Start() {
    if (Text* t = t_endlessTitle.Get()) t->SetText(JumpText::Or(ApplicationLanguage::Text_label_InfinitMode, "Endless Mode"));
    SetSliderBar();
    RandomName(1);
    RandomName(2);
}

void ScoreManager::SetScoreText(JumpScore& score, const std::string& tag) {
    if (tag == "Player") {
        score.scoreText = 0;
    } else if (tag == "AIPlayer") {
        // index only goes from 0 to 1: the first rival to ask gets row 1, and later ones get row
        // 2. Which rival is first depends on the order of their Start calls.
        score.scoreText = index == 0 ? 1 : 2;
        index = 1;
    }
}

void ScoreManager::SetScore(const JumpScore& score) {
    // A character without a row carries -1, which would index outside the arrays.
    if (score.scoreText < 0 || score.scoreText > 2) return;
    _scores[size_t(score.scoreText)] = score.score;
    if (Text* t = texts[size_t(score.scoreText)].Get()) t->SetText(std::to_string(score.score));
    SortScore();
}

// The strict comparison leaves equal scores in place. Scores {3, 5, 5} with order {0, 1, 2} become
// {5, 5, 3} with order {1, 2, 0}.
void ScoreManager::Sort(std::array<int, 3>& arr, std::array<int, 3>& order) {
    bool swapped = true;
    for (int i = 1; i < 3 && swapped; ++i) {
        swapped = false;
        for (int j = 0; j < 3 - i; ++j)
            if (arr[size_t(j)] < arr[size_t(j + 1)]) {
                std::swap(arr[size_t(j)], arr[size_t(j + 1)]);
                std::swap(order[size_t(j)], order[size_t(j + 1)]);
                swapped = true;
            }
    }
}

namespace {
// How much a climbing row swells while it passes the others: enough to cover
// their edges when they are a pixel or two apart.
constexpr float ClimbSwell = 1.1f;
}  // namespace

void ScoreManager::SortScore() {
    std::array<int, 3> arr;
    // Scores are read in the present slot order, not by character, so a tie keeps the rows where
    // they already stand and a newcomer must score more to pass.
    for (size_t k = 0; k < 3; ++k) arr[k] = _scores[size_t(_order[k])];
    const std::array<int, 3> before = _order;
    Sort(arr, _order);
    for (size_t k = 0; k < 3; ++k) {
        RectTransform* row = scoreRect[size_t(_order[k])].Get();
        if (!row) continue;
        // A row that climbs passes over the rows it overtakes: drawn last, its
        // own background covers theirs while they cross, and it swells a little
        // meanwhile, so no edge of theirs shows around it as they meet.
        Transform* t = row->gameObject()->transform();
        // Compares the character's former slot with its new one. Going from {1, 2, 0} to {0, 1,
        // 2}, only character 0 climbs, from slot 2 to slot 0.
        const bool climbs = size_t(std::find(before.begin(), before.end(), _order[k]) - before.begin()) > k;
        if (climbs) t->SetAsLastSibling();
        float y = endPoses[k];
        // A new score can arrive before the 1 s move has ended. The move is targeted at the row
        // and the swell at its transform, so both must be stopped or old and new tweens would
        // fight over the same values.
        Tweens::Kill(row);
        Tweens::Kill(t);
        // A swell stopped halfway would otherwise leave the row enlarged.
        t->SetLocalScale(Vector3::One());
        if (climbs) {
            auto swell = Tweens::NewSequence();
            swell->SetTarget(t);
            swell->Append(Tweens::Scale(t, ClimbSwell, 0.1f)->SetEase(Ease::OutQuad));
            // The row is back to normal size at 0.95 s, just before its move ends.
            swell->Insert(0.55f, Tweens::Scale(t, 1.0f, 0.4f)->SetEase(Ease::InOutQuad));
        }
        // The start is read from the row's current height, so an interrupted move goes on from
        // where it was instead of jumping.
        Tweens::To([row] { return row->anchoredPosition().y; },
                   [row](float v) { row->SetAnchoredPosition({row->anchoredPosition().x, v}); }, y, 1.0f)
            ->SetEase(Ease::OutBack)
            ->SetTarget(row);
    }
}

int ScoreManager::PlayerRank() const {
    for (int k = 0; k < 3; ++k)
        if (_order[size_t(k)] == 0) return k + 1;
    return 1;
}

void ScoreManager::SetCurLevel(int curLevel, int max) {
    if (Text* t = t_beginLevel.Get()) t->SetText(std::to_string(curLevel));
    if (Text* t = t_endLevel.Get()) t->SetText(std::to_string(curLevel + 1));
    // The percentage stands only until the first SetProcess, which writes a count such as "3/11".
    if (Text* t = t_process.Get()) t->SetText("0%");
    if (Slider* s = slider.Get()) s->SetValueWithoutNotify(0);
    maxCount = max;
}

void ScoreManager::SetProcess(int count) {
    // 3 of 11 blocks fills about 0.27 of the bar. The fill is clamped to 0..1 and is 0 when no
    // maximum is set, while the labels show the count unclamped.
    float fill = maxCount > 0 ? std::clamp(float(count) / float(maxCount), 0.0f, 1.0f) : 0.0f;
    if (Slider* s = slider.Get()) s->SetValueWithoutNotify(fill);
    if (Text* t = t_process.Get()) t->SetText(std::to_string(count) + "/" + std::to_string(maxCount));
    if (Text* t = t_endlessCount.Get()) t->SetText(JumpText::Format(JumpText::Get("Text_jump_endlessBlocks", "Blocks: {0:G}"), count));
}

void ScoreManager::SetSliderBar() {
    if (RectTransform* p = progressPanel.Get()) p->gameObject()->SetActive(limited);
}

void ScoreManager::RandomName(int character) {
    // Row 0 is the player's, named in OnSingletonAwake, and is refused here.
    if (character < 1 || character > 2) return;
    int country = rng.Range(0, int(CountryEnum::Count));
    const auto& list = countryNames[size_t(country)];
    // A country without names still gives its flag, with "Rival 1" or "Rival 2" beside it. The two
    // rivals are drawn independently and may get the same name.
    std::string name = list.empty() ? "Rival " + std::to_string(character) : list[size_t(rng.Range(0, int(list.size())))];
    if (RectTransform* f = flags[size_t(character)].Get()) DrawFlag(f, CountryEnum(country));
    if (Text* t = names[size_t(character)].Get()) t->SetText(name + ":");
}

void ScoreManager::ResetScore() {
    // The rivals start one point ahead, so from the initial order {0, 1, 2} the sort gives {1, 2,
    // 0} and the player begins at the bottom. Only the panel's copies change; the JumpScore totals
    // are not touched.
    _scores = {0, 1, 1};
    for (size_t k = 0; k < 3; ++k)
        if (Text* t = texts[k].Get()) t->SetText(std::to_string(_scores[k]));
    SortScore();
}

void ScoreManager::DrawFlag(RectTransform* holder, CountryEnum country) {
    if (!holder) return;
    GameObject* h = holder->gameObject();
    // Walks a copy of the child list, so that destroying the old pieces cannot disturb the loop.
    for (Transform* c : std::vector<Transform*>(h->transform()->children())) GameObject::Destroy(c->gameObject());
    Vector2 size = holder->sizeDelta();
    float w = size.x, ht = size.y;
    // Adds one coloured piece to the holder. Later pieces are drawn over earlier ones, so each
    // flag lays down its background first.
    auto rect = [&](Color c, Vector2 s, Vector2 at) { return UIFactory::CreateImage("Flag", h, s, c, at); };
    switch (country) {
        case CountryEnum::EN:
            rect(Color::Bytes(1, 33, 105), {w, ht}, {});
            rect(Color::White(), {w, ht * 0.34f}, {});
            rect(Color::White(), {w * 0.22f, ht}, {});
            rect(Color::Bytes(200, 16, 46), {w, ht * 0.18f}, {});
            rect(Color::Bytes(200, 16, 46), {w * 0.12f, ht}, {});
            break;
        case CountryEnum::CN: {
            rect(Color::Bytes(222, 41, 16), {w, ht}, {});
            Image* star = rect(Color::Bytes(255, 222, 0), {ht * 0.5f, ht * 0.5f}, {-w * 0.25f, ht * 0.15f});
            star->SetIcon(Icon::Star);
            break;
        }
        case CountryEnum::FR:
            // Positions are offsets from the middle: at width 60 the three bands are 20 wide and
            // centred at -20, 0 and 20.
            rect(Color::Bytes(0, 85, 164), {w / 3, ht}, {-w / 3, 0});
            rect(Color::White(), {w / 3, ht}, {0, 0});
            rect(Color::Bytes(239, 65, 53), {w / 3, ht}, {w / 3, 0});
            break;
        case CountryEnum::DE:
            rect(Color::Bytes(20, 20, 20), {w, ht / 3}, {0, ht / 3});
            rect(Color::Bytes(221, 0, 0), {w, ht / 3}, {0, 0});
            rect(Color::Bytes(255, 206, 0), {w, ht / 3}, {0, -ht / 3});
            break;
        default: {
            rect(Color::White(), {w, ht}, {});
            Image* sun = rect(Color::Bytes(188, 0, 45), {ht * 0.6f, ht * 0.6f}, {});
            sun->SetCircle();
            break;
        }
    }
}

}  // namespace meadow
