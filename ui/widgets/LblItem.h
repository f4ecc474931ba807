#pragma once

#include <string>
#include <tuple>

#include "core/Bhv.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

/// Shows how many of an item ("coin", "gem", "point", "meter") the player holds; shows nothing
/// while the item name is empty.
class LblItem : public Bhv {
public:
    engine::Ref<engine::ui::Text> txt;
    std::string item;

    void display();

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("txt", &LblItem::txt), field("item", &LblItem::item)};
    }

protected:
    void Enable() override {}
    void OnStart() override {}
    void OnUpdate() override { display(); }
    void Disable() override {}
};
