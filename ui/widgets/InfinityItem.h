#pragma once

#include <cstdint>
#include <tuple>

#include "engine/reflect/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/ui/ScrollList.h"

/// The row an item view of a recycling list shows now. Every new row given to any view
/// publishes InfinityItemEvent, on which the rows redraw from their own Index.
class InfinityItem : public engine::ui::ScrollListItem {
public:
    engine::Ref<engine::ui::ScrollList> scroll;
    std::int32_t Index = 0;

    void OnLoad(engine::ui::ScrollList& list, int index) override;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("scroll", &InfinityItem::scroll), field("Index", &InfinityItem::Index)};
    }
};
