#pragma once

#include <memory>
#include <string>
#include <tuple>

#include "engine/reflect/Fields.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/Dialog.h"
#include "ui/widgets/ClickBinding.h"

/// Three places of the character carousel: left, middle and right.
struct ScrollElement {
    engine::Ref<engine::Transform> back;
    engine::Ref<engine::Transform> current;
    engine::Ref<engine::Transform> next;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("back", &ScrollElement::back), field("current", &ScrollElement::current),
                          field("next", &ScrollElement::next)};
    }
};

/// The character dialog, the shop's entry: a carousel of the characters' previews (pooled
/// "<template>_ui" objects) on three anchors, turned by the back and next buttons; the
/// select button chooses or buys the middle one. A button of its layout opens the vehicles.
/// The anchors are siblings anchored at one point, so that a preview moves between them by
/// its anchored position; distances are in design units (100 to a world unit).
class UIResShop : public Dialog<UIResShop> {
public:
    static constexpr const char* kChoose = "Chọn";
    static constexpr const char* kBuy = "Mua";

    ScrollElement owner;  ///< the previews now placed (each may be empty)
    ScrollElement rect;   ///< the anchors of the layout
    engine::Ref<engine::ui::Button> btnClose;
    engine::Ref<engine::ui::Button> btnBack;
    engine::Ref<engine::ui::Button> btnNext;
    engine::Ref<engine::ui::Button> btnSelect;
    engine::Ref<engine::ui::Button> btnVehicle;
    engine::Ref<engine::ui::Text> txtPrice;
    engine::Ref<engine::ui::Text> txtName;
    engine::Ref<engine::ui::Text> txtSelect;  ///< the select button's label: "Chọn" or "Mua"
    engine::Ref<engine::ui::Image> icoPrice;
    engine::Ref<engine::ui::Image> icoLock;
    engine::Ref<engine::ui::Image> icoSelect;
    std::shared_ptr<const engine::Sprite> sprBtnSelect;
    std::shared_ptr<const engine::Sprite> sprBtnUnlock;
    float scrollSpeed = 60.0f;  ///< the most a preview moves towards its anchor per frame

    static void show() { Open(); }
    /// Gives the previews back to the pool, then closes.
    static void hide();

    void initUI();
    /// Turns the carousel: "back", "next", or "none" (only the labels are refreshed).
    void onChange(const std::string& side);
    void onScroll();
    void OnBackPressed() override {
        if (isCancel) hide();
    }
    /// The character index of the middle preview; -1 without one.
    int middleCharacter() const;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("isCancel", &UIResShop::isCancel),     field("rect", &UIResShop::rect),
                          field("btnClose", &UIResShop::btnClose),     field("btnBack", &UIResShop::btnBack),
                          field("btnNext", &UIResShop::btnNext),       field("btnSelect", &UIResShop::btnSelect),
                          field("btnVehicle", &UIResShop::btnVehicle), field("txtPrice", &UIResShop::txtPrice),
                          field("txtName", &UIResShop::txtName),       field("icoPrice", &UIResShop::icoPrice),
                          field("icoLock", &UIResShop::icoLock),       field("icoSelect", &UIResShop::icoSelect),
                          field("txtSelect", &UIResShop::txtSelect),
                          field("sprBtnSelect", &UIResShop::sprBtnSelect),
                          field("sprBtnUnlock", &UIResShop::sprBtnUnlock),
                          field("scrollSpeed", &UIResShop::scrollSpeed)};
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override { onScroll(); }

private:
    void onSelect();
    void giveBackPreviews();

    ClickBinding close;
    ClickBinding back;
    ClickBinding next;
    ClickBinding select;
    ClickBinding vehicle;
};
