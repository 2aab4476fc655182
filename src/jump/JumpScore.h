#pragma once
// JumpScore: the score of one character in a run. An ordinary landing scores
// 1; consecutive landings inside the centre zone score 2, 4, 6, ... with a
// growing ring effect. One landing counts once: scoring rests for 1 s after
// each score. A rival's first contact (its fall onto the first block) never
// scores.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace meadow {

class GameObject;

class JumpScore : public Component {
public:
    int score = 0;
    int seriesCount = 1;
    // The ranking row that shows this score (ScoreManager), -1 none.
    int scoreText = -1;
    bool isBegin = true;
    bool isCal = true;

    void Start() override;
    // Scores one contact with the block `cube`; returns the points gained (0 when none).
    int CalScore(GameObject* cube);
    void ScoreEffect(int gained, Vector3 roleCenter);
    void StopCal();
};

}  // namespace meadow
