#pragma once

#include <tuple>

#include "core/Events.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"

/// Shows the worn hat on a character picture (a shop preview); no hat shows nothing. While
/// active it follows the worn hat: a hat bought, put on or taken off shows at once.
class PlayerUI : public engine::Behaviour {
public:
    engine::Ref<engine::ui::Image> hat;

    static constexpr auto fields() { return std::tuple{engine::reflect::field("hat", &PlayerUI::hat)}; }

    /// Puts the worn hat's picture on the character.
    void display();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void onEquipItemUsing(ShopEquipUsingEvent) { display(); }
};
