#pragma once

#include <tuple>

#include "engine/reflect/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "meta/daily/DailyRewardData.h"
#include "ui/widgets/ClickBinding.h"
#include "ui/Dialog.h"

/// The seven-day calendar: one tab a day to claim, then a cool-down until local midnight.
class UIDailyReward : public Dialog<UIDailyReward> {
public:
    DailyRewardData data;
    engine::Ref<engine::ui::Button> btnClose;
    engine::Ref<engine::ui::Text> txtCooldown;

    static void show() { Open(); }

    void loadData();
    void saveData() const;
    /// Records a claim made now: the cool-down starts and the calendar moves on a day.
    void onCoolDown();
    void displayCoolDown();
    int getDay() const { return data.day; }
    bool IsCoolDown() const { return data.isCoolDown(); }

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("isDestroy", &UIDailyReward::isDestroy), field("isCancel", &UIDailyReward::isCancel),
                          field("btnClose", &UIDailyReward::btnClose), field("txtCooldown", &UIDailyReward::txtCooldown)};
    }

protected:
    void OnEnable() override;
    void OnDisable() override { closeBinding.unbind(); }
    void LateUpdate() override;

private:
    ClickBinding closeBinding;
};
