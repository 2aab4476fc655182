// UI benchmarks, headless (no GL): laying out a wrapped paragraph of mixed
// scripts with warm glyph caches, and one engine frame of a HUD-sized canvas
// (layout, pointer routing, draw lists) with a counter label changing every frame.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UIFactory.h"

namespace meadow {
namespace {

// Glyphs are reported as the items processed, so the rate reads as glyphs laid out per second and
// stays comparable if the sample text changes.
void BM_TextLayoutWrappedMixedScripts(benchmark::State& state) {
    const std::string text =
        "Collect 1,250 coins! Récoltez les pièces. Собери монеты. 收集金币，欢迎来到牧场！ اجمع العملات الآن";
    TextSettings settings;
    settings.fontSize = 28;
    settings.wrap = true;
    TextLayout layout;
    // This untimed build runs with the same text, settings and 400 width as the timed ones, so the
    // loop measures layout alone and not first-time glyph work.
    layout.Build(text, settings, {400, 0});  // warms the glyph cache
    for (auto _ : state) {
        layout.Build(text, settings, {400, 0});
        benchmark::DoNotOptimize(layout.preferredHeight());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(layout.glyphs().size()));
}
BENCHMARK(BM_TextLayoutWrappedMixedScripts);

// Thirty rows run from y = 600 down to 600 - 29 * 40 = -560, each with a background, an icon, a
// label and a button. The screen size is set by hand because no window supplies one, and it goes
// back to 0, 0 at the end.
void BM_UIFrameHud(benchmark::State& state) {
    Log::SetQuiet(true);
    Screen::SetSize(720, 1280);
    Engine engine;
    Canvas* canvas = UIFactory::CreateCanvas();
    GameObject* root = canvas->gameObject();
    Text* counter = nullptr;
    for (int row = 0; row < 30; ++row) {
        float y = 600 - row * 40.0f;
        Image* back = UIFactory::CreateImage("Row", root, {680, 36}, Color(0, 0, 0, 0.3f), {0, y});
        back->SetRoundedRect(10);
        Image* icon = UIFactory::CreateImage("Icon", back->gameObject(), {30, 30}, Color::White(), {-320, 0});
        icon->SetIcon(Icon::Coin);
        Text* t = UIFactory::CreateText("Label", back->gameObject(), "Row " + std::to_string(row), 22, {300, 30});
        // Keeps the first row's label; the other 29 stay constant while the loop runs.
        if (!counter) counter = t;
        UIFactory::CreateButton("Buy", back->gameObject(), {120, 30}, "Buy", Color::Bytes(98, 193, 114), {260, 0});
    }
    // The first frame does the one-time set-up of the new objects, which would otherwise land in
    // the first timed iteration.
    engine.Frame(1.0f / 60);
    int n = 0;
    for (auto _ : state) {
        // The number rises each time, so the label never receives the text it already shows.
        counter->SetText(std::to_string(++n));
        engine.Frame(1.0f / 60);
    }
    state.counters["vertices"] = double(canvas->drawList().vertices().size());
    Screen::SetSize(0, 0);
}
BENCHMARK(BM_UIFrameHud)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace meadow
