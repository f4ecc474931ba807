#pragma once

#include <tuple>

#include "engine/reflect/Fields.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"

/// Shows the worn hat on a character picture (a shop preview); no hat shows nothing.
class PlayerUI : public engine::Behaviour {
public:
    engine::Ref<engine::ui::Image> hat;

    static constexpr auto fields() { return std::tuple{engine::reflect::field("hat", &PlayerUI::hat)}; }

protected:
    void OnEnable() override;
};
