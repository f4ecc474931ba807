#pragma once

#include <string>
#include <tuple>

#include "core/Bhv.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

/// Shows how many of an item the player holds in the text of its own object (or an authored
/// one); an empty or unknown item name shows 0.
class TxtItem : public Bhv {
public:
    engine::Ref<engine::ui::Text> txt;
    std::string item;

    void display();

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("txt", &TxtItem::txt), field("item", &TxtItem::item)};
    }

protected:
    void Enable() override;
    void OnStart() override {}
    void OnUpdate() override { display(); }
    void Disable() override {}
};
