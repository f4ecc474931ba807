#pragma once

#include <tuple>

#include "engine/reflect/Fields.h"
#include "engine/render/Rect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"

/// Fits a panel into the screen's safe area (away from notches and rounded corners) when it
/// becomes active.
class SafeAreaPanel : public engine::Behaviour {
public:
    engine::Ref<engine::ui::RectTransform> panel;
    /// The safe area last applied, in window pixels from the bottom-left corner.
    engine::RectF lastRect{};

    /// The screen's safe area now, in pixels from the window's bottom-left corner; the whole
    /// window without a UI system.
    static engine::RectF GetSafeArea();
    /// Anchors `panel` to `rect` as fractions of the window.
    void ApplySafeArea(const engine::RectF& rect);

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("panel", &SafeAreaPanel::panel)};
    }

protected:
    void OnEnable() override;
};
