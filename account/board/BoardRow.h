#pragma once

#include <cstddef>
#include <string>
#include <tuple>

#include "core/Bhv.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/widgets/ClickBinding.h"
#include "ui/widgets/InfinityItem.h"

/// One row of a leaderboard list: rank, name, distance and the button that plays its replay.
/// Redraws itself every frame from the board dialog's line for the row its list item shows; a
/// name drawn wider than its box is cut shorter, with "…", once it has been drawn.
class BoardRow : public Bhv {
public:
    engine::Ref<InfinityItem> infItem;
    engine::Ref<engine::GameObject> container;
    engine::Ref<engine::ui::Image> imgBack;  ///< the row's back, tinted on the player's own entry
    engine::Ref<engine::ui::Text> txtRank;
    engine::Ref<engine::ui::Text> txtName;
    engine::Ref<engine::ui::Text> txtMeter;
    engine::Ref<engine::ui::Button> btnPlay;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("infItem", &BoardRow::infItem),   field("container", &BoardRow::container),
                          field("imgBack", &BoardRow::imgBack),   field("txtRank", &BoardRow::txtRank),
                          field("txtName", &BoardRow::txtName),   field("txtMeter", &BoardRow::txtMeter),
                          field("btnPlay", &BoardRow::btnPlay)};
    }

    void display();
    /// Plays this row's replay, when it has one.
    void onPlay();

protected:
    void Enable() override;
    void OnStart() override {}
    void OnUpdate() override { display(); }
    void Disable() override { playBinding.unbind(); }

private:
    /// Cuts the name to what its box holds, measured from how it was last drawn.
    void fitName();

    ClickBinding playBinding;
    std::string fullName_;        ///< the line's name, whole
    std::size_t kept_ = 0;        ///< characters of it shown; 0: all
    bool nameSetThisFrame_ = false;
};
