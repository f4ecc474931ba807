// Every screen played without a pointer: the keyboard's focus alone, and a game controller
// (SDL's virtual one, through SDL's own events) alone, reach and press every button each
// dialog shows.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <typeinfo>
#include <vector>

#include "ScreenFixture.h"
#include "VirtualPad.h"
#include "account/UISetting.h"
#include "account/UISign.h"
#include "engine/ui/Button.h"
#include "meta/UIHat.h"
#include "meta/UIResShop.h"
#include "meta/UIVehicle.h"
#include "meta/daily/UIDailyReward.h"
#include "meta/quest/UIQuest.h"
#include "meta/spin/UISpin.h"
#include "ui/UIEnd.h"
#include "ui/UIIntro.h"
#include "ui/UIPause.h"
#include "ui/UISplash.h"
#include "ui/screens/UIGetItem.h"
#include "ui/screens/UINotify.h"

namespace {

using screen_test::VirtualPad;

enum class Device { keyboard, pad };

class NoPointer : public screen_test::ScreenFixture {
protected:
    /// One press and release of the move-on key or button, a step each.
    void moveOn(Device device) { tap(device, "Tab", SDL_CONTROLLER_BUTTON_DPAD_RIGHT); }

    /// One step of the way to `target`, as a player would go: the keyboard by Tab, a
    /// controller by the D-pad, along the row when the target is in it, else up or down.
    void moveTowards(Device device, const engine::Component& target) {
        const engine::Component* const focused = ui.controlFocus().focused();
        if (device == Device::keyboard || !focused) {
            moveOn(device);
            return;
        }
        const engine::ui::UiRect from = *ui.rectOf(focused->gameObject()), to = *ui.rectOf(target.gameObject());
        const engine::Vec2 d = to.centre() - from.centre();
        const SDL_GameControllerButton way = std::fabs(d.y) > 40.0f ? (d.y > 0 ? SDL_CONTROLLER_BUTTON_DPAD_UP : SDL_CONTROLLER_BUTTON_DPAD_DOWN)
                                             : (d.x > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        tap(device, "", way);
    }
    void pressFocused(Device device) { tap(device, "Return", SDL_CONTROLLER_BUTTON_A); }

    void tap(Device device, const char* key, SDL_GameControllerButton button) {
        for (const bool down : {true, false}) {
            if (device == Device::keyboard)
                input.injectKey(key, down);
            else
                pad->set(button, down);
            step();
        }
    }

    std::vector<engine::ui::Button*> focusableButtons() const {
        std::vector<engine::ui::Button*> buttons;
        for (engine::Component* const control : ui.controlFocus().controls(ui))
            if (auto* const button = dynamic_cast<engine::ui::Button*>(control)) buttons.push_back(button);
        return buttons;
    }

    static std::vector<engine::ui::Button*> buttonsUnder(engine::GameObject& object) {
        std::vector<engine::ui::Button*> found;
        if (auto* const button = object.getComponent<engine::ui::Button>()) found.push_back(button);
        for (const auto& child : object.children())
            for (engine::ui::Button* const b : buttonsUnder(*child)) found.push_back(b);
        return found;
    }

    void closeEverything() {
        for (DialogBase* const dialog : manager->openDialogs()) manager->CloseDialog(*dialog);
        engine->time().setTimeScale(1.0f);
        step(2);
    }

    /// Opens D alone and, for each button it shows, reaches it from the first control with
    /// the move-on key or button only, presses it, and checks that it clicked once.
    template <class D>
    void pressEveryButton(Device device) {
        SCOPED_TRACE(typeid(D).name());
        std::size_t shown = 1;
        for (std::size_t k = 0; k < shown; ++k) {
            closeEverything();
            D::Open();
            step(2);
            ASSERT_NE(D::Instance(), nullptr);
            // The splash shows its button once its clip has played.
            for (int wait = 0; wait < 1800 && focusableButtons().empty(); ++wait) step();
            const std::vector<engine::ui::Button*> buttons = focusableButtons();
            ASSERT_FALSE(buttons.empty()) << "no button can take the focus";
            // Every button the dialog shows can take the focus.
            for (engine::ui::Button* const shown : k == 0 ? buttonsUnder(D::Instance()->gameObject()) : std::vector<engine::ui::Button*>{}) {
                if (!shown->isActiveAndEnabled() || !shown->interactable()) continue;
                EXPECT_NE(std::find(buttons.begin(), buttons.end(), shown), buttons.end())
                    << shown->gameObject().name() << " is shown but cannot take the focus";
            }
            shown = buttons.size();
            engine::ui::Button* const target = buttons[k];
            const std::size_t moves = 3 * ui.controlFocus().controls(ui).size() + 1;
            for (std::size_t m = 0; m < moves && ui.controlFocus().focused() != target; ++m) moveTowards(device, *target);
            ASSERT_EQ(ui.controlFocus().focused(), target) << "button " << k << " of " << shown << " never took the focus";
            int clicks = 0;
            target->onClick().add([&clicks] { ++clicks; });
            pressFocused(device);
            EXPECT_EQ(clicks, 1) << "button " << target->gameObject().name();
        }
        closeEverything();
    }

    void pressEveryScreensButtons(Device device) {
        pressEveryButton<UISplash>(device);
        pressEveryButton<UIIntro>(device);  // the start button and every door
        pressEveryButton<UIPause>(device);
        pressEveryButton<UIEnd>(device);
        pressEveryButton<UIGetItem>(device);
        pressEveryButton<UINotify>(device);
        pressEveryButton<UISetting>(device);
        pressEveryButton<UISign>(device);
        pressEveryButton<UIHat>(device);
        pressEveryButton<UIVehicle>(device);
        pressEveryButton<UIResShop>(device);
        pressEveryButton<UIQuest>(device);
        pressEveryButton<UIDailyReward>(device);
        pressEveryButton<UISpin>(device);
    }

    std::vector<std::uint8_t> frameBytes(const std::string& name) {
        step();
        const auto file = temp / ("focus-" + name + ".png");
        EXPECT_TRUE(render.saveScreenshot(file));
        return render_test::readBytes(file);
    }

    std::optional<VirtualPad> pad;
};

TEST_F(NoPointer, TheKeyboardAloneReachesAndPressesEveryButtonOfEveryScreen) {
    pressEveryScreensButtons(Device::keyboard);
}

TEST_F(NoPointer, AGameControllerAloneReachesAndPressesEveryButtonOfEveryScreen) {
    pad.emplace();
    ASSERT_TRUE(pad->plugged()) << SDL_GetError();
    step();
    ASSERT_EQ(input.padCount(), 1);
    pressEveryScreensButtons(Device::pad);
}

TEST_F(NoPointer, TheBackButtonClosesTheTopDialogAndTheFocusIsDrawn) {
    pad.emplace();
    ASSERT_TRUE(pad->plugged());
    step();
    UISetting::show();
    UINotify::show();
    step(2);
    // No focus is drawn until the player moves it; then a ring round the focused button.
    const std::vector<std::uint8_t> before = frameBytes("before");
    moveOn(Device::pad);
    ASSERT_NE(ui.controlFocus().focused(), nullptr);
    EXPECT_NE(frameBytes("after"), before);
    tap(Device::pad, "", SDL_CONTROLLER_BUTTON_B);
    step();
    EXPECT_EQ(manager->openDialogClasses(), std::vector<std::string>{"UISetting"});
}

}  // namespace
