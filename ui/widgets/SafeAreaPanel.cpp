/*
 * Converts the safe area from pixels to anchor fractions when the panel is activated. OnEnable
 * does so only if the area differs from lastRect, which ApplySafeArea updates.
 */
#include "ui/widgets/SafeAreaPanel.h"

#include "engine/ui/UiSystem.h"

namespace {

engine::Vec2 windowSize() {
    const engine::ui::UiSystem* const ui = engine::ui::UiSystem::current();
    return ui ? ui->screen().windowSize() : engine::ui::UiScreen{}.windowSize();
}

}  // namespace

engine::RectF SafeAreaPanel::GetSafeArea() {
    if (const engine::ui::UiSystem* const ui = engine::ui::UiSystem::current()) return ui->screen().safeAreaFromBottomLeft();
    const engine::Vec2 size = windowSize();
    return {0.0f, 0.0f, size.x, size.y};
}

void SafeAreaPanel::OnEnable() {
    const engine::RectF safe = GetSafeArea();
    if (safe != lastRect) ApplySafeArea(safe);
}

void SafeAreaPanel::ApplySafeArea(const engine::RectF& rect) {
    const engine::Vec2 size = windowSize();
    // Both sizes are divisors, so they must be positive. In a window 2000 high, y = 100 and h =
    // 1800 give vertical anchors 0.05 and 0.95.
    if (engine::ui::RectTransform* const target = panel.get(); target && size.x > 0.0f && size.y > 0.0f)
        target->setAnchors({rect.x / size.x, rect.y / size.y},
                           {(rect.x + rect.w) / size.x, (rect.y + rect.h) / size.y});
    lastRect = rect;
}
