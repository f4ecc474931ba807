#pragma once

#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "core/Bhv.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/widgets/ClickBinding.h"
#include "ui/widgets/InfinityItem.h"

/// One row of the quest list: title, reward, progress and the button that claims the reward
/// once the quest is done. Redraws itself every frame from the row its list item shows.
class QuestAdapter : public Bhv {
public:
    std::int32_t index = 0;
    engine::Ref<InfinityItem> infItem;
    engine::Ref<engine::ui::Button> btnReward;
    engine::Ref<engine::ui::Text> txtTitle;
    engine::Ref<engine::ui::Text> txtReward;
    engine::Ref<engine::ui::Text> txtProgress;
    engine::Ref<engine::GameObject> container;
    engine::Ref<engine::ui::Image> imgDone;  ///< the row's check mark, shown once the quest is done
    engine::Ref<engine::ui::Image> imgIcon;  ///< the quest's picture
    std::vector<std::shared_ptr<const engine::Sprite>> sprIcons;  ///< one picture per quest, in quest order

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("infItem", &QuestAdapter::infItem),     field("btnReward", &QuestAdapter::btnReward),
                          field("txtTitle", &QuestAdapter::txtTitle),   field("txtReward", &QuestAdapter::txtReward),
                          field("txtProgress", &QuestAdapter::txtProgress), field("container", &QuestAdapter::container),
                          field("imgDone", &QuestAdapter::imgDone),     field("imgIcon", &QuestAdapter::imgIcon),
                          field("sprIcons", &QuestAdapter::sprIcons)};
    }

    void display();
    /// Claims this row's reward: marked and saved, paid in coins, shown on the item notice.
    void claim();

protected:
    void Enable() override;
    void OnStart() override {}
    void OnUpdate() override { display(); }
    void Disable() override { rewardBinding.unbind(); }

private:
    ClickBinding rewardBinding;
};
