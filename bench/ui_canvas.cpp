// Cost of the UI per frame, headless (offscreen driver, software renderer, 960 x 540): a
// screen of 20 panels with 20 outlined texts (their pictures kept) and a tap routed through it;
// and the cost of drawing one outlined Vietnamese line anew (what a changed text costs).

#include <benchmark/benchmark.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "engine/render/RenderService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextRaster.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;
using namespace engine::ui;

// The engine with its input, renderer and UI, and one canvas of 20 labelled buttons. It is built
// before timing starts, so the frame benchmark pays only for touches and steps. The services are
// members beside the engine, which is handed references to them, and the renderer is taken out of
// the engine before the members are destroyed.
struct Screen {
    Engine engine;
    Input input{960, 540};
    RenderService render{WindowOptions{.width = 960, .height = 540, .title = "bench", .headless = true}};
    UiSystem ui{{960.0f, 540.0f}};

    Screen() {
        engine.addService(input);
        engine.addService(render);
        ui.install(engine, &render);
        GameObject& root = engine.scene().createObject("canvas");
        root.addComponent<Canvas>();
        for (int i = 0; i < 20; ++i) {
            GameObject& panel = engine.scene().createObject("panel", &root.transform());
            // Four columns and five rows, by remainder and whole division: i = 0 is centred at
            // (-600, -400), and i = 19, column 3 and row 4, at (600, 320). Panels touch sideways
            // and leave 90 units between rows.
            panel.addComponent<RectTransform>().setCentred({400, 90}, {-600.0f + 400.0f * (i % 4), -400.0f + 180.0f * (i / 4)});
            panel.addComponent<Image>().setColor({0.2f, 0.4f, 0.8f, 1});
            panel.addComponent<Button>();
            GameObject& label = engine.scene().createObject("label", &panel.transform());
            label.addComponent<RectTransform>().stretch(8);
            Text& text = label.addComponent<Text>();
            text.setText("Mũ số " + std::to_string(i + 1));
            text.editStyle().outlineWidth = 3.0f;
        }
    }
    ~Screen() { engine.removeService(render); }
};

void BM_UiScreenFrame(benchmark::State& state) {
    Screen screen;
    long frame = 0;
    for (auto _ : state) {
        // Odd frames lift the finger and even ones press it, so a tap spans two frames and the
        // average covers both halves. The very first frame lifts with no press before it.
        if (++frame % 2 == 0)
            screen.input.injectTouchDown(0, {300, 200});
        else
            screen.input.injectTouchUp(0);
        screen.engine.step();
    }
}
BENCHMARK(BM_UiScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_UiOutlinedLineRasterised(benchmark::State& state) {
    // Kept across the passes, so whatever the cache holds is reused while the line itself is
    // rasterised anew each time.
    FontCache fonts;
    TextStyle style;
    style.fontSize = 60.0f;
    style.outlineWidth = 4.0f;
    for (auto _ : state) {
        TextImage image = rasteriseText(fonts, "Chạy tiếp nhé! Đường còn dài", style, 1.0f, 1400);
        benchmark::DoNotOptimize(image.texture);
    }
}
BENCHMARK(BM_UiOutlinedLineRasterised)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
