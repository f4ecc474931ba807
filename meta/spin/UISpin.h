#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/reflect/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "meta/spin/LuckySpin.h"
#include "meta/spin/SpinData.h"
#include "ui/widgets/ClickBinding.h"
#include "ui/Dialog.h"

/// What one slot of the wheel pays.
struct SpinPrize {
    std::string currency = "coin";  ///< "coin" or "gem"
    std::int32_t amount = 0;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("currency", &SpinPrize::currency), field("amount", &SpinPrize::amount)};
    }
};

/// The lucky wheel: one free spin per local day; the slot under the pointer when the wheel
/// stops is paid. A press while it turns lets it run on further, for the same one prize.
/// Each slot shows what it pays (its currency's icon and the amount), made from `prizes` when
/// the dialog opens and kept on its slot as the wheel turns, so picture and prize always agree.
class UISpin : public Dialog<UISpin> {
public:
    static constexpr const char* kFree = "Quay Miễn Phí\nHôm Nay!";
    static constexpr const char* kSpinning = "Chạm Để\nQuay Thêm!";
    static constexpr const char* kTomorrow = "Hẹn Gặp Lại\nNgày Mai!";

    engine::Ref<LuckySpin> spin;
    engine::Ref<engine::ui::Button> btnSpin;
    engine::Ref<engine::ui::Button> btnClose;
    engine::Ref<engine::ui::Text> txtInfo;
    std::vector<SpinPrize> prizes;  ///< one per slot of the wheel, in slot order
    std::shared_ptr<const engine::Sprite> sprCoin;
    std::shared_ptr<const engine::Sprite> sprGem;
    engine::ui::TextStyle slotStyle;  ///< how a slot's amount is written
    SpinData data;

    /// What slot `slot` shows: its icon and its amount (absent before the dialog opened).
    struct SlotLabel {
        engine::Ref<engine::ui::Image> icon;
        engine::Ref<engine::ui::Text> amount;
    };
    const std::vector<SlotLabel>& slotLabels() const { return slotLabels_; }

    static void show() { Open(); }

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("isDestroy", &UISpin::isDestroy), field("isCancel", &UISpin::isCancel),
                          field("spin", &UISpin::spin),         field("btnSpin", &UISpin::btnSpin),
                          field("btnClose", &UISpin::btnClose), field("txtInfo", &UISpin::txtInfo),
                          field("prizes", &UISpin::prizes),     field("sprCoin", &UISpin::sprCoin),
                          field("sprGem", &UISpin::sprGem),     field("slotStyle", &UISpin::slotStyle)};
    }

    /// A free spin is there today (and none is turning).
    bool canSpin() const;
    void onSpinPressed();
    /// The wheel is not left while a paid spin turns: its prize would be lost.
    void OnBackPressed() override {
        if (!paying_) Dialog<UISpin>::OnBackPressed();
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    /// Past midnight the open wheel offers the new day's free spin.
    void LateUpdate() override;

private:
    void onStopped(int slot);
    void showInfo();
    /// One icon and one amount per prize, over the wheel.
    void makeSlotLabels();
    /// Puts each slot's label on its slot at the wheel's present angle.
    void placeSlotLabels();

    std::vector<SlotLabel> slotLabels_;
    ClickBinding spinBinding;
    ClickBinding closeBinding;
    bool paying_ = false;  ///< a free spin is turning and owes its prize
    YearData shownFor_;    ///< the local date the texts were shown for
};
