#pragma once
// UIBarrageManager: the comment line that scrolls across the screen from
// right to left every so often, like the cheers of an audience: one line at a
// time, drawn at random from the scene's localized lines (two in the meadow,
// three in the jump challenge), in the language of the moment (a language
// change shows on the next pass, never on the line already moving).
//
// Timing, in seconds of game time: the first pass 3 s after start; each pass
// shows a line, measures it 0.1 s later, and moves it from just off the right
// edge to just off the left edge at a steady pace; `_TimeInterval` seconds
// after it has left, the next one comes. The pace is that of a screen 1536
// units wide crossed at 200 units a second: a pass lasts
// (int)(1536 + w) / 200 whole seconds for a line w units wide (a 400-wide
// line takes 9 s), whatever the canvas's own width.
#include <any>
#include <string>
#include <vector>

#include "core/EventHub.h"
#include "jump/JumpRandom.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace meadow {

class GameObject;
class RectTransform;
class Text;

class UIBarrageManager : public Component {
public:
    static constexpr float ReferenceWidth = 1536;
    static constexpr float ReferenceSpeed = 200;
    static constexpr float FirstDelay = 3;
    static constexpr float MeasureDelay = 0.1f;

    Ref<RectTransform> _RectTransformContent;
    Ref<Text> _TextContent;
    int _TimeInterval = 8;
    bool _IsMainScene = false;
    std::vector<std::string> _ArrBarrageContent_Stage;
    std::vector<std::string> _ArrBarrageContent_Main;
    std::vector<std::string> ArrBarrageContent;
    EventSubscription HandleStateRefreshLanguage;

    // The barrage under `canvas`: its line `fromTop` canvas pixels below the top edge.
    static UIBarrageManager* Build(GameObject* canvas, bool isMainScene, int timeInterval, float fromTop);
    // The pause between two passes of a scene, authored in data/story/barrage.json
    // ("main" and "stage", whole seconds 0..600); `fallback` when the file lacks it.
    static constexpr const char* File = "story/barrage.json";
    static int AuthoredInterval(bool isMainScene, int fallback);
    static std::vector<std::string> CheckData();
    // The whole seconds a pass of a line `width` canvas pixels wide takes on a canvas `canvasWidth` wide.
    static int PassSeconds(float width, float canvasWidth);

    void Awake() override;
    void Start() override;
    void OnRefreshLanguage(const std::any& param);
    void InvokeShowBarrage();
    void ShowBarrage();

    // The line of the pass under way (empty between passes) and the passes so far.
    const std::string& CurrentLine() const { return _current; }
    int passes() const { return _passes; }

private:
    void ReadLines();
    void MoveAcross();
    float CanvasWidth() const;

    JumpRandom _rng;
    std::string _current;
    int _passes = 0;
};

}  // namespace meadow
