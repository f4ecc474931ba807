#pragma once

#include <tuple>

#include "engine/reflect/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/Dialog.h"
#include "ui/widgets/ClickBinding.h"

/// The settings dialog: whether an account is linked (registration and sign-in, or the user
/// id with sign-out and copy), and the three volume sliders.
class UISetting : public Dialog<UISetting> {
public:
    engine::Ref<engine::ui::Button> btnClose;
    engine::Ref<engine::ui::Button> btnReg;
    engine::Ref<engine::ui::Button> btnSign;
    engine::Ref<engine::ui::Button> btnExit;
    engine::Ref<engine::ui::Button> btnCopy;
    /// Shows the user id; its parent is the label's frame, shown and hidden with it.
    engine::Ref<engine::ui::Text> txtToken;

    static void show() { Open(); }

    /// The signed-out layout, or the signed-in one with the user id when one is stored.
    void display();
    void enableBtnReg(bool isEnable);
    void enableBtnSign(bool isEnable);
    void enableBtnExit(bool isEnable);
    void enableBtnCopy(bool isEnable);
    void enableLblToken(bool isEnable);

    void onReg();
    void onSign();
    void onExit();
    void onCopy();

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("isDestroy", &UISetting::isDestroy), field("isCancel", &UISetting::isCancel),
                          field("btnClose", &UISetting::btnClose),   field("btnReg", &UISetting::btnReg),
                          field("btnSign", &UISetting::btnSign),     field("btnExit", &UISetting::btnExit),
                          field("btnCopy", &UISetting::btnCopy),     field("txtToken", &UISetting::txtToken)};
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    /// Shows the sign dialog with one of its forms.
    static void openSign(bool registration);
    /// Shows register and sign-in, hides sign-out, copy and the label, or the opposite.
    void showSignedIn(bool signedIn);

    ClickBinding closeBinding;
    ClickBinding regBinding;
    ClickBinding signBinding;
    ClickBinding exitBinding;
    ClickBinding copyBinding;
};
