#pragma once
// ScoreManager: the ranking panel of the jump scene - three rows (the player
// and the two rivals) with a flag, a name and the score, re-sorted after
// every score so the best rises to the top - and the stage progress bar of
// the limited variant. Scores are kept as numbers per row; the labels only
// show them.
#include <array>
#include <string>
#include <vector>

#include "jump/JumpRandom.h"
#include "platform/engine/Object.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class JumpScore;
class RectTransform;
class Slider;
class Text;

class ScoreManager : public Singleton<ScoreManager> {
public:
    enum class CountryEnum { EN = 0, CN = 1, FR = 2, DE = 3, JP = 4, Count = 5 };
    // Row widgets per character: 0 the player, 1 the first rival, 2 the second.
    std::array<Ref<RectTransform>, 3> scoreRect;
    std::array<float, 3> endPoses{};  // slot heights (anchored y), slot 0 at the top; set by the HUD builder
    std::array<Ref<Text>, 3> texts;   // score labels per character
    std::array<Ref<Text>, 3> names;   // name labels per character
    std::array<Ref<RectTransform>, 3> flags;
    Ref<Text> t_beginLevel, t_endLevel, t_process;
    // The endless variant's count of blocks reached.
    Ref<Text> t_endlessCount;
    Ref<Text> t_endlessTitle;
    Ref<Slider> slider;
    Ref<RectTransform> progressPanel;
    int index = 0;
    int maxCount = 0;
    std::array<std::vector<std::string>, 5> countryNames;
    bool limited = true;
    JumpRandom rng;

    void OnSingletonAwake() override;
    void Start() override;

    // Hands a character its row: "Player" the first, "AIPlayer" the next two in turn.
    void SetScoreText(JumpScore& score, const std::string& tag);
    // Shows a character's new score and re-sorts.
    void SetScore(const JumpScore& score);
    void SortScore();
    // Descending bubble sort that keeps ties in order and stops after a pass without a swap;
    // `order` (the characters by slot) follows the swaps.
    static void Sort(std::array<int, 3>& arr, std::array<int, 3>& order);
    void SetCurLevel(int curLevel, int max);
    void SetProcess(int count);
    void SetSliderBar();
    void RandomName(int character);
    void ResetScore();

    // The score of a character's row, and the characters from the top slot down.
    int RowScore(int character) const { return _scores[size_t(character)]; }
    const std::array<int, 3>& order() const { return _order; }
    // 1..3: the slot of the player's row.
    int PlayerRank() const;
    static void DrawFlag(RectTransform* holder, CountryEnum country);

private:
    std::array<int, 3> _scores{0, 0, 0};
    std::array<int, 3> _order{0, 1, 2};
};

}  // namespace meadow
