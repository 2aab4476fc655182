#pragma once
// FlickerCounter: a text that rolls to a new big number (value × 1000^unit)
// over FrameCount frames instead of jumping: the first number shows at once,
// a number equal to the target is ignored, and a new number while rolling
// first shows the old target, then rolls on from there. Steps are a fifteenth
// of the distance, shortened (rising) or lengthened (falling) by up to a tenth
// at random so the digits flicker; a distance below 15 counts in ones. A
// ShakeText restarts the text's shake. Amounts beyond a double's reach show
// at once.
#include "platform/engine/Component.h"

namespace meadow {

class Text;

class FlickerCounter : public Component {
public:
    static constexpr int FrameCount = 15;

    void SetNumber(double value, int unit);
    // A short shake of the text (restarted when already shaking).
    void ShakeText();
    void Update() override;

    bool IsRolling() const { return _rolling; }
    // The amount on the text now, as value × 1000^unit folded into one double.
    double Shown() const { return _shown; }

    Text* text = nullptr;  // the text it draws into (its own object's when not set)

private:
    void Show(double amount);

    bool _hasNumber = false;
    bool _rolling = false;
    double _origin = 0, _target = 0, _shown = 0;
    int _frames = 0;
};

}  // namespace meadow
