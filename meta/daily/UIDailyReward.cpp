/*
 * Runs the daily calendar dialog from one in-memory record: enabling it loads the record, a claim
 * advances and saves it, and the frame update watches for the cool-down to end. Opening changes
 * the record in memory only; onCoolDown() is what stores it.
 */
#include "meta/daily/UIDailyReward.h"

#include "core/Eventon.h"
#include "core/Events.h"
#include "engine/platform/LocalTime.h"
#include "game/Cfg.h"
#include "io/SaveSlot.h"
#include "io/XmlIO.h"
#include "meta/daily/DailyRewardRules.h"

void UIDailyReward::OnEnable() {
    loadData();
    closeBinding.bind(btnClose.get(), [] { Close(); });
}

void UIDailyReward::loadData() {
    DailyRewardData stored = saveslot::load<DailyRewardData>(Cfg::dailyData).value_or(DailyRewardData{});
    data = dailyreward::opened(stored, engine::LocalTime::now());
}

void UIDailyReward::saveData() const { XmlIO::SetPrefs(Cfg::dailyData, data); }

void UIDailyReward::onCoolDown() {
    data = dailyreward::claimed(data, engine::LocalTime::now());
    saveData();
}

void UIDailyReward::LateUpdate() {
    // Midnight passed while the dialog is open: the cool-down ends without closing it.
    if (data.isCoolDown() && dailyreward::isLaterDate(data, engine::LocalTime::now())) {
        // Reload before the trigger, so that handlers reading this dialog's data see the new day's
        // record.
        loadData();
        Eventon<DailyRewardTabDisplayEvent>::Trigger(DailyRewardTabDisplayEvent{});
    }
    displayCoolDown();
}

void UIDailyReward::displayCoolDown() {
    if (engine::ui::Text* const label = txtCooldown.get())
        label->setText(dailyreward::coolDownText(data, engine::LocalTime::now()));
}
