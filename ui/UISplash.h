#pragma once

#include <tuple>

#include "engine/reflect/Fields.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/VideoPlayer.h"
#include "ui/Dialog.h"
#include "ui/widgets/ClickBinding.h"

/// The first launch's splash: plays the introductory video and, once the video's length has
/// passed, shows the button that leads on to the intro.
class UISplash : public Dialog<UISplash> {
public:
    engine::Ref<engine::ui::Button> btnNext;
    engine::Ref<engine::ui::VideoPlayer> videoPlayer;

    static void show() { Open(); }

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("isDestroy", &UISplash::isDestroy), field("isCancel", &UISplash::isCancel),
                          field("btnNext", &UISplash::btnNext), field("videoPlayer", &UISplash::videoPlayer)};
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    /// Shows the next button after `delay` seconds of game time.
    engine::Routine onNext(float delay);
    void onNextPressed();

    ClickBinding nextBinding;
};
