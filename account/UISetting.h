#pragma once

#include <tuple>

#include "engine/reflect/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/Dialog.h"
#include "ui/widgets/ClickBinding.h"

/// The settings dialog: whether an account is linked (registration and sign-in, or the user
/// id with sign-out and copy), the three volume sliders, the fullscreen and reduced-motion
/// switches, and a line that says what the keys and a controller's buttons do.
class UISetting : public Dialog<UISetting> {
public:
    engine::Ref<engine::ui::Button> btnClose;
    engine::Ref<engine::ui::Button> btnReg;
    engine::Ref<engine::ui::Button> btnSign;
    engine::Ref<engine::ui::Button> btnExit;
    engine::Ref<engine::ui::Button> btnCopy;
    /// Shows the user id; its parent is the label's frame, shown and hidden with it.
    engine::Ref<engine::ui::Text> txtToken;
    engine::Ref<engine::ui::Button> btnFullscreen;
    engine::Ref<engine::ui::Button> btnReduceMotion;
    engine::Ref<engine::ui::Text> txtFullscreen;
    engine::Ref<engine::ui::Text> txtReduceMotion;
    engine::Ref<engine::ui::Text> txtControls;

    /// What the keys and buttons do, as the dialog says it.
    static constexpr const char* kControls =
        "Phím: Space/W/↑ nhảy (giữ: lượn) · Shift/R tăng tốc · P dừng · Esc quay lại · Tab/mũi tên, Enter chọn · "
        "F11 toàn màn hình. Tay cầm: A nhảy · X/vai tăng tốc · Start dừng · B quay lại";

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
    void onFullscreen();
    void onReduceMotion();
    /// The two switches' labels as the choices stand.
    void displaySwitches();

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("isDestroy", &UISetting::isDestroy), field("isCancel", &UISetting::isCancel),
                          field("btnClose", &UISetting::btnClose),   field("btnReg", &UISetting::btnReg),
                          field("btnSign", &UISetting::btnSign),     field("btnExit", &UISetting::btnExit),
                          field("btnCopy", &UISetting::btnCopy),     field("txtToken", &UISetting::txtToken),
                          field("btnFullscreen", &UISetting::btnFullscreen),
                          field("btnReduceMotion", &UISetting::btnReduceMotion),
                          field("txtFullscreen", &UISetting::txtFullscreen),
                          field("txtReduceMotion", &UISetting::txtReduceMotion),
                          field("txtControls", &UISetting::txtControls)};
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    /// F11 and Alt+Enter switch fullscreen while the dialog is open: its label follows.
    void Update() override { displaySwitches(); }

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
    ClickBinding fullscreenBinding;
    ClickBinding reduceMotionBinding;
};
