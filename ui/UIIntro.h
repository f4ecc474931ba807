#pragma once

#include <cstdint>
#include <tuple>

#include "engine/reflect/Fields.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/CountDown.h"
#include "ui/Dialog.h"
#include "ui/widgets/ClickBinding.h"

class AudioMng;

/// The title screen before every run: the start button, the doors to the settings, the
/// quests, the seven-day reward and the shop; on start a count-down of three real-time
/// seconds, then the run's HUD opens, `play` is published and the intro closes.
class UIIntro : public Dialog<UIIntro> {
public:
    static constexpr std::int32_t kCountDownSeconds = 3;
    /// The start button leaves out each door's rectangle grown by this, in canvas units (of
    /// 1080): a tap that just misses a door starts nothing.
    static constexpr float kDoorMargin = 16.0f;

    engine::RoutineHandle pauseCoroutine;
    std::int32_t delay = kCountDownSeconds;  ///< seconds left in the count-down
    engine::Ref<engine::ui::Button> btnStart;
    engine::Ref<engine::ui::Button> btnSetting;
    engine::Ref<engine::ui::Button> btnMission;
    engine::Ref<engine::ui::Button> btn7Day;
    engine::Ref<engine::ui::Button> btnShop;
    engine::Ref<engine::ui::Button> btnSpin;
    engine::Ref<engine::ui::Button> btnBoard;
    engine::Ref<engine::ui::Text> txtDelay;
    engine::Ref<engine::ui::Image> icoQuestDone;
    engine::Ref<engine::GameObject> container;

    static void show() { Open(); }

    /// Hands over to the run: the HUD, `play`, and the intro closes.
    void onClose();
    void enableContainer(bool isEnable);

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("isDestroy", &UIIntro::isDestroy),   field("isCancel", &UIIntro::isCancel),
                          field("btnStart", &UIIntro::btnStart),     field("btnSetting", &UIIntro::btnSetting),
                          field("btnMission", &UIIntro::btnMission), field("btn7Day", &UIIntro::btn7Day),
                          field("btnShop", &UIIntro::btnShop),       field("txtDelay", &UIIntro::txtDelay),
                          field("icoQuestDone", &UIIntro::icoQuestDone), field("container", &UIIntro::container),
                          field("btnSpin", &UIIntro::btnSpin),       field("btnBoard", &UIIntro::btnBoard)};
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void onStartPressed();
    /// Whether a press at `canvasPoint` is the start button's: not on or beside a door.
    bool startTakes(engine::Vec2 canvasPoint) const;
    void showDelay();
    /// The quest door's mark: a quest is done today, or a reward waits.
    void showQuestMark();

    engine::Ref<AudioMng> audio;
    ClickBinding startBinding;
    ClickBinding missionBinding;
    ClickBinding sevenDayBinding;
    ClickBinding spinBinding;
    ClickBinding settingBinding;
    ClickBinding shopDoor;
    ClickBinding boardBinding;
    CountDown countDown{*this, delay, pauseCoroutine, txtDelay, [this] { onClose(); }};
};
