/*
 * Turns key presses into the engine's step rate and keeps a line of text in step with it. Both
 * frame hooks lead to readKeys(), which sets the rate first and then hands the engine's own value
 * to show(). The line is made on first need and rewritten only when the rate changes.
 */
#include "bot/ReplayViewer.h"

#include <string>

#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace {

/// Over every screen of the run, the HUD and its dialogs included.
constexpr int kOverEverything = 1000;
constexpr engine::Vec2 kLineSize{1400.0f, 56.0f};
constexpr float kFromTheBottom = 20.0f;

/// The line's text, in a canvas of its own at the foot of the safe area (the HUD holds the top).
engine::ui::Text* makeLine() {
    engine::Engine* const engine = engine::Engine::instance();
    if (!engine) return nullptr;
    engine::Scene& scene = engine->scene();
    engine::GameObject& canvas = scene.createObject("ReplayLine");
    canvas.addComponent<engine::ui::Canvas>().setSortOrder(kOverEverything);
    engine::GameObject& box = scene.createObject("line", &canvas.transform());
    engine::ui::RectTransform& rect = box.addComponent<engine::ui::RectTransform>();
    // Both anchors are one point, so the size delta is the box's whole size. With the pivot on the
    // bottom edge, the box spans 20 to 76 units above the foot of the safe area.
    rect.setAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    rect.setPivot({0.5f, 0.0f});
    rect.setSizeDelta(kLineSize);
    rect.setAnchoredPosition({0.0f, kFromTheBottom});
    rect.setAnchorToSafeArea(true);
    engine::ui::Text& text = box.addComponent<engine::ui::Text>();
    engine::ui::TextStyle style;
    style.fontSize = 30.0f;
    style.outlineWidth = 3.0f;
    style.wrap = false;
    text.setStyle(style);
    return &text;
}

}  // namespace

std::string ReplayViewer::lineFor(double rate) {
    // The cast drops the decimals to_string would print for a double: 4.0 reads "4x".
    const std::string state = rate <= 0.0 ? "Xem lại · Đã dừng" : "Xem lại · " + std::to_string(static_cast<int>(rate)) + "x";
    return state + "   (phím 1, 2, 4: tốc độ · P: dừng / chạy tiếp)";
}

void ReplayViewer::readKeys() {
    engine::Engine* const engine = engine::Engine::instance();
    const engine::Input* const input = engine::Input::current();
    if (!engine || !input) return;
    for (const int speed : {1, 2, 4})
        if (input->keyPressed(std::to_string(speed))) {
            rate_ = speed;
            engine->setStepRate(rate_);
        }
    // Holding leaves rate_ alone: after key 4, P sets 0 and the next P sets 4 again.
    if (input->keyPressed("P") || input->keyPressed("Space")) engine->setStepRate(engine->stepRate() > 0.0 ? 0.0 : rate_);
    show(engine->stepRate());
}

void ReplayViewer::show(double rate) {
    if (!line_) line_ = makeLine();
    engine::ui::Text* const text = line_.get();
    // With no line, shownRate_ stays as it was, so a later call still writes the text.
    if (!text || rate == shownRate_) return;
    shownRate_ = rate;
    text->setText(lineFor(rate));
}
