#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <tuple>

#include "engine/reflect/Fields.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "meta/daily/DailyRewardRules.h"
#include "ui/widgets/ClickBinding.h"

namespace engine {
class Sprite;
}
struct DailyRewardTabDisplayEvent;

/// One day of the seven-day calendar: its title and coins, the marks of the tab to claim next
/// and of the tab claimed last, and the button that claims it.
class DailyRewardTab : public engine::Behaviour {
public:
    std::array<std::int32_t, 7> rewards = dailyreward::kRewards;
    std::int32_t index = 0;  ///< position among the calendar's tabs
    engine::Ref<engine::ui::Button> btn;
    engine::Ref<engine::ui::Text> txtTitle;
    engine::Ref<engine::ui::Text> txtReward;
    engine::Ref<engine::ui::Image> imgTheme;
    engine::Ref<engine::ui::Image> imgSelect;
    engine::Ref<engine::ui::Image> imgRewarded;
    std::shared_ptr<const engine::Sprite> sprNormal;
    std::shared_ptr<const engine::Sprite> sprSelect;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("btn", &DailyRewardTab::btn),           field("txtTitle", &DailyRewardTab::txtTitle),
                          field("txtReward", &DailyRewardTab::txtReward), field("imgTheme", &DailyRewardTab::imgTheme),
                          field("imgSelect", &DailyRewardTab::imgSelect), field("imgRewarded", &DailyRewardTab::imgRewarded),
                          field("sprNormal", &DailyRewardTab::sprNormal), field("sprSelect", &DailyRewardTab::sprSelect)};
    }

    void display();
    void onRedisplay(DailyRewardTabDisplayEvent event);
    void claim();

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    ClickBinding claimBinding;
    bool subscribed_ = false;
};
