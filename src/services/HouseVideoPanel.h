#pragma once
// HouseVideoPanel: the full-screen look of the ad kit's house video on the
// desktop: a dark overlay over everything (it takes every tap), a title, a big
// countdown of whole seconds, a progress bar, and a close "X" that ends the
// video early (a skip). It lives beside the ad facade, which adds it; its
// canvas is built at the first video and kept across scene loads.
#include "platform/device/AdKit.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace meadow {

class Button;
class Canvas;
class Slider;
class Text;

class HouseVideoPanel : public Component, public HouseVideoView {
public:
    static constexpr int kSortOrder = 1000;  // above every game canvas

    void ShowVideo(float seconds) override;
    void UpdateVideo(float secondsLeft, float progress) override;
    void HideVideo() override;

    // The widgets (null until the first video).
    Canvas* canvas() const;
    Text* title() const;
    Text* hint() const;
    Text* countdown() const;
    Slider* progressBar() const;
    Button* closeButton() const;
    bool visible() const;

    void Awake() override;
    void OnDestroy() override;

private:
    void Build();

    Ref<Canvas> _canvas;
    Ref<Text> _title;
    Ref<Text> _hint;
    Ref<Text> _countdown;
    Ref<Slider> _progress;
    Ref<Button> _close;
};

}  // namespace meadow
