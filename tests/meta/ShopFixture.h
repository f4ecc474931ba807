/*
 * Builds a headless engine with input, rendering, UI and a settings store in a temporary folder,
 * then puts small catalogues and the shop dialogs on top of the base fixture's game manager. The
 * constructor prepares services, templates and catalogues, and open() must run before a test
 * touches the manager or a dialog. After that a test shows a dialog, steps the engine and reaches
 * rows through the dialog's scroll list. The catalogues are shared pointers, so a change made
 * through the fixture is also seen through the manager's configuration. The store is installed
 * globally and withdrawn again on destruction.
 */
#pragma once

// The shop on a headless engine: the run fixture's game manager (with three characters and
// their previews, small hat and vehicle catalogues built here), a store of its own, and a UI
// manager holding the shipped shop layouts and notices.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "../TempFolder.h"
#include "../game/RunFixture.h"
#include "app/AppContent.h"
#include "meta/MetaContent.h"
#include "engine/input/Input.h"
#include "engine/render/RenderService.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UiSystem.h"
#include "game/EquipCfg.h"
#include "meta/LimitEquip.h"
#include "meta/model/LimitEquipCfg.h"
#include "meta/ShopEquip.h"
#include "meta/UIHat.h"
#include "meta/UIResShop.h"
#include "meta/UIVehicle.h"
#include "ui/UIMng.h"

namespace shop_test {

/// A preview: a UI picture with the worn hat on it.
inline constexpr const char* kPreview = R"({
  "components": [{"type": "RectTransform", "sizeDelta": [300, 360]}, {"type": "Image"},
                 {"type": "PlayerUI", "hat": "hat"}],
  "children": [{"name": "hat", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]
})";

struct ShopFixture : run_test::RunFixture {
    // Declared before the store: members are destroyed in reverse order, so the store closes while
    // its folder still exists.
    TempFolder temp;
    std::unique_ptr<engine::SettingsStore> store;
    engine::Input input;
    engine::RenderService render;
    engine::ui::UiSystem ui;
    engine::content::ContentLibrary screens{RUNNER_SOURCE_DIR "/content"};
    UIMng* uiManager = nullptr;
    std::shared_ptr<EquipCfg> hats = std::make_shared<EquipCfg>();
    std::shared_ptr<LimitEquipCfg> vehicles = std::make_shared<LimitEquipCfg>();

    // One size goes to the input, the window and the UI, so that all three agree on where things
    // are.
    explicit ShopFixture(int width = 960, int height = 540)
        : input(width, height),
          render(engine::WindowOptions{.width = width, .height = height, .title = "shop", .headless = true}),
          ui({static_cast<float>(width), static_cast<float>(height)}) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/runner-test-bus", 1);
        store = engine::SettingsStore::open(temp.path());
        engine::SettingsStore::install(store.get());
        engine.addService(input);
        engine.addService(render);
        ui.install(engine, &render);
        addAppContent(screens);
        // Set here so that the hook is in place before open() calls build().
        moreContent = [](engine::content::ContentLibrary& run) { addMetaContent(run); };
        write("minh", run_test::kRunner);
        write("khoa", run_test::kRunner);
        for (const char* who : {"runner_ui", "minh_ui", "khoa_ui"}) write(who, kPreview);
        // The entries vary in currency text (coin, gem, ruby and none) and in price, with zero
        // among the prices.
        hats->equips = {EquipBase{"", "coin", nullptr, 0},      EquipBase{"Mũ A", "coin", nullptr, 200},
                        EquipBase{"Mũ B", "gem", nullptr, 20},  EquipBase{"Mũ C", "", nullptr, 50},
                        EquipBase{"Mũ D", "ruby", nullptr, 10}, EquipBase{"Mũ E", "coin", nullptr, 0}};
        // The third value is the purchase limit: "Xe A" can be held twice, and the 0 of "Xe B"
        // means no limit.
        vehicles->limitEquips = {LimitEquipBase{"Xe A", nullptr, 2, 100, ""}, LimitEquipBase{"Xe B", nullptr, 0, 30, ""}};
    }
    ~ShopFixture() override {
        // Objects go first, while the services and the store they may use are still there. The
        // store is uninstalled last, before its owning member is destroyed, so the global pointer
        // never outlives it.
        engine.scene().destroyAll();
        engine.removeService(render);
        engine.removeService(input);
        engine::SettingsStore::install(nullptr);
    }

    /// The run's objects, three characters (prices 0, 100, 300), the catalogues and the UI manager.
    void open() {
        build();
        auto players = std::make_shared<PlayerCfg>();
        players->players = {PlayerBase{"Lan", "runner", 0}, PlayerBase{"Minh", "minh", 100}, PlayerBase{"Khoa", "khoa", 300}};
        manager->cfg.playerCfg = players;
        manager->cfg.hatCfg = hats;
        manager->cfg.vehicleCfg = vehicles;
        // Kept inactive until the dialog layouts are listed; activating it and stepping once then
        // starts the UI manager with the full list.
        engine::GameObject& object = engine.scene().createObject("ui", nullptr, false);
        uiManager = &object.addComponent<UIMng>();
        for (const char* name : {"ui/UIResShop", "ui/UIHat", "ui/UIVehicle", "ui/UINotify", "ui/UIGetItem"})
            if (auto layout = screens.loadTemplate(name)) uiManager->dialogs.push_back(layout);
        // A layout that fails to load is skipped above, so the collected errors are reported here
        // as test failures.
        for (const auto& e : screens.errors()) ADD_FAILURE() << e.message();
        object.setActive(true);
        engine.step();
    }

    // Collects the difference to what is held, so the result is absolute: going from 99 coins to
    // 100 collects 1, and going down collects a negative amount.
    void setWallet(int coin, int gem) {
        manager->collect("coin", coin - manager->getItem("coin"), false);
        manager->collect("gem", gem - manager->getItem("gem"), false);
    }
    // A missing button fails the test, but the assertion leaves only this helper and the caller
    // runs on.
    static void click(const engine::Ref<engine::ui::Button>& button) {
        ASSERT_TRUE(button.get());
        button.get()->click();
    }
    // The injected key is acted on during the step, so the dialog has already reacted when this
    // returns.
    void back() {
        input.injectBack();
        engine.step();
    }
    /// The hat row showing list row `row` (hat row + 1).
    ShopEquip* hatRow(int row) {
        engine::GameObject* const view = UIHat::Instance()->scroll.get()->viewFor(row);
        return view ? view->getComponent<ShopEquip>() : nullptr;
    }
    // Needs the vehicle dialog open. Gives null when the list has no view for the row.
    LimitEquip* vehicleRow(int row) {
        engine::GameObject* const view = UIVehicle::Instance()->scroll.get()->viewFor(row);
        return view ? view->getComponent<LimitEquip>() : nullptr;
    }
    // A missing label gives "?", so the comparison fails with a readable value instead of
    // following a null pointer.
    static std::string text(const engine::Ref<engine::ui::Text>& label) { return label.get() ? label.get()->text() : "?"; }
    static bool shown(const engine::Component* c) { return c && c->gameObject().activeInHierarchy(); }
};

}  // namespace shop_test
