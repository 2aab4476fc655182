/*
 * Each helper injects one pointer event and then runs a frame, so press, moves and release reach
 * the engine in separate frames.
 */
#pragma once
// A canvas on a 720x1280 window in a fresh engine, and pointer helpers in
// window pixels.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIFactory.h"

namespace meadow {

class UITest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Screen::SetSize(720, 1280);
        canvas = UIFactory::CreateCanvas();
        root = canvas->gameObject();
        engine.Frame(1.0f / 60);
    }
    void TearDown() override {
        // Input and Screen are set through static calls, so their state would otherwise carry over
        // into the next test.
        Input::Reset();
        Screen::SetSize(0, 0);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(1.0f / 60);
    }
    void Tap(Vector2 p) {
        Input::InjectPointerDown(p);
        Step();
        Input::InjectPointerUp(p);
        Step();
    }
    void Drag(Vector2 from, Vector2 to, int steps) {
        Input::InjectPointerDown(from);
        Step();
        for (int i = 1; i <= steps; ++i) {
            // Evenly spaced moves, the last at the end point: 200 px in 10 steps is 20 px a frame.
            Input::InjectPointerMove(from + (to - from) * (float(i) / float(steps)));
            Step();
        }
        Input::InjectPointerUp(to);
        Step();
    }

    Engine engine;
    // Both are set in SetUp; a test that destroys the canvas must assign them again.
    Canvas* canvas = nullptr;
    GameObject* root = nullptr;
};

}  // namespace meadow
