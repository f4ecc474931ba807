/*
 * Turns the first touch into world-space steps and publishes them as FieldStickEvent. A press sets
 * the starting point, each move publishes the distance from the previous point, and release or
 * activation clears all three vectors.
 */
#include "ui/widgets/Fieldstick.h"

#include "core/Eventon.h"
#include "core/Events.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"

void Fieldstick::OnReturn() {
    direction = {};
    touchPoint = {};
    dragPoint = {};
}

void Fieldstick::OnDrag() {
    const engine::Camera* const camera = engine::Camera::main();
    const engine::Input* const input = engine::Input::current();
    if (!camera || !input || input->touches().empty()) return;
    const engine::Touch& touch = input->touches().front();
    const engine::ui::UiSystem* const ui = engine::ui::UiSystem::current();
    const engine::Vec2 screen = ui ? ui->screen().windowSize() : engine::ui::UiScreen{}.windowSize();
    const engine::Vec3 world = camera->screenToWorld(touch.position, screen);
    switch (touch.phase) {
        case engine::TouchPhase::Began:
            touchPoint = {world.x, world.y};
            Eventon<FieldStickEvent>::Trigger(FieldStickEvent{direction});
            return;
        case engine::TouchPhase::Moved:
            // Zero is the rest value left by OnReturn, so a move with no recorded press publishes
            // nothing.
            if (touchPoint == engine::Vec2{}) return;
            dragPoint = {world.x, world.y};
            direction = {dragPoint.x - touchPoint.x, dragPoint.y - touchPoint.y, 0.0f};
            // Advancing the point makes direction a step, not the offset from the press: x going
            // 1, 3, 4 gives 2, then 1.
            touchPoint = dragPoint;
            Eventon<FieldStickEvent>::Trigger(FieldStickEvent{direction});
            return;
        case engine::TouchPhase::Stationary:
        case engine::TouchPhase::Ended: return;
    }
}
