#pragma once

#include <cstdint>
#include <tuple>

#include "engine/reflect/Fields.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/CountDown.h"
#include "ui/Dialog.h"
#include "ui/widgets/ClickBinding.h"

/// The pause dialog: freezes game time while open, offers resume, restart and back to the
/// intro, and resumes only after a count-down of three seconds of real time.
class UIPause : public Dialog<UIPause> {
public:
    static constexpr std::int32_t kCountDownSeconds = 3;
    engine::Ref<engine::ui::Button> btnClose;
    engine::Ref<engine::ui::Button> btnReset;
    engine::Ref<engine::ui::Button> btnIntro;
    engine::Ref<engine::ui::Text> txtDelay;
    engine::Ref<engine::GameObject> container;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("isDestroy", &UIPause::isDestroy), field("isCancel", &UIPause::isCancel),
                          field("btnClose", &UIPause::btnClose),   field("btnReset", &UIPause::btnReset),
                          field("btnIntro", &UIPause::btnIntro),   field("txtDelay", &UIPause::txtDelay),
                          field("container", &UIPause::container)};
    }

    static void show() { Open(); }
    static void hide() { Close(); }

    /// Starts the count-down; pressing again restarts the step in progress.
    void onResume();
    /// Restores the time scale and closes.
    void onClose();
    void restartGame();
    void enableContainer(bool isEnable);
    /// The back key resumes, as the resume button does: the generic close would leave the
    /// game frozen.
    void OnBackPressed() override { onResume(); }

    std::int32_t secondsLeft() const { return delay; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    /// Looking away during the count-down stops it and shows the panel again.
    void Update() override;

private:
    void showDelay();

    engine::RoutineHandle pauseCoroutine;
    std::int32_t delay = kCountDownSeconds;
    ClickBinding closeBinding;
    ClickBinding resetBinding;
    ClickBinding introBinding;
    CountDown countDown{*this, delay, pauseCoroutine, txtDelay, [this] { onClose(); }};
};
