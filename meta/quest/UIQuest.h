/*
 * Declares the quest list dialog, which sets up its list and close button when enabled and
 * releases the button when disabled.
 */
#pragma once

#include <tuple>

#include "engine/reflect/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollList.h"
#include "ui/widgets/ClickBinding.h"
#include "ui/Dialog.h"

/// The day's quests, one row each, with their progress and reward buttons.
class UIQuest : public Dialog<UIQuest> {
public:
    engine::Ref<engine::ui::Button> btnClose;
    engine::Ref<engine::ui::ScrollList> scroll;

    static void show() { Open(); }

    // isDestroy and isCancel are inherited from the dialog base and listed here beside this
    // class's own references; closeBinding is left out because OnEnable() makes it anew.
    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("isDestroy", &UIQuest::isDestroy), field("isCancel", &UIQuest::isCancel),
                          field("btnClose", &UIQuest::btnClose), field("scroll", &UIQuest::scroll)};
    }

protected:
    void OnEnable() override;
    void OnDisable() override { closeBinding.unbind(); }

private:
    ClickBinding closeBinding;
};
