#pragma once

#include <tuple>
#include <vector>

#include "engine/reflect/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "meta/model/QuestBase.h"
#include "ui/widgets/ClickBinding.h"
#include "ui/Dialog.h"

/// A mission board with a back button; kept for a later use, nothing opens it yet.
class UIMission : public Dialog<UIMission> {
public:
    std::vector<QuestBase> quests;
    engine::Ref<engine::ui::Button> btnBack;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("btnBack", &UIMission::btnBack)};
    }

protected:
    void OnEnable() override {
        quests.clear();
        quests.reserve(3);
        backBinding.bind(btnBack.get(), [] { Close(); });
    }
    void OnDisable() override { backBinding.unbind(); }

private:
    ClickBinding backBinding;
};
