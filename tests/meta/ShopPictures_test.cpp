// Headless pictures of the three shop dialogs, as authored, at the screen sizes the game meets:
// every text they show is drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "../PictureFolder.h"
#include "../ui/LayoutChecks.h"
#include "ShopFixture.h"
#include "engine/render/Texture2D.h"
#include "game/PlayerCfg.h"
#include "meta/ShopPanel.h"

namespace shop_test {
namespace {

struct Size {
    int width;
    int height;
};

// Each test runs once per window size, and the size must reach the base constructor because the
// window is created there.
struct ShopPictures : ShopFixture, ::testing::WithParamInterface<Size> {
    ShopPictures() : ShopFixture(GetParam().width, GetParam().height) {
        // The shipped previews, and runners for their names.
        for (const char* who : {"lan", "minh", "khoa"}) {
            // The base constructor has already written plain previews for "minh" and "khoa";
            // writing the same names again puts the shipped ones in their place.
            std::ifstream in(std::string(RUNNER_SOURCE_DIR) + "/content/templates/runner/" + who + "_ui.json");
            write(std::string(who) + "_ui", std::string(std::istreambuf_iterator<char>(in), {}));
            write(who, run_test::kRunner);
            const std::string art = std::string("sprites/characters/") + who + "/" + who + "_ui.svg";
            // The art keeps its relative path below the fixture's root. Its folders are made first
            // because copy_file does not create them.
            std::filesystem::create_directories((root / art).parent_path());
            std::filesystem::copy_file(std::filesystem::path(RUNNER_SOURCE_DIR) / "content" / art, root / art,
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }

    // open() installs the small test catalogues, so the shipped ones must replace them afterwards
    // and before a dialog is shown.
    void openShipped() {
        open();
        manager->cfg.hatCfg = screens.loadConfig<EquipCfg>("hat");
        manager->cfg.vehicleCfg = screens.loadConfig<LimitEquipCfg>("vehicle");
        manager->cfg.playerCfg = screens.loadConfig<PlayerCfg>("player");
        // A catalogue that did not load stops here, before the manager uses it.
        ASSERT_TRUE(manager->cfg.hatCfg && manager->cfg.vehicleCfg && manager->cfg.playerCfg);
        setWallet(1500, 30);
        manager->unlockHat(1);
        manager->unlockHat(2);
    }

    // Runs two frames after the last click, saves the window as a file and decodes that same file,
    // so the checks look at exactly the picture a person can open.
    std::shared_ptr<engine::Texture2D> picture(const std::string& name) {
        engine.step();
        engine.step();
        std::ostringstream file;
        // Joining an empty path adds the trailing separator, so the name lands inside the folder.
        // Process id, picture name and size keep runs apart, as in "-hats-1280x720.png" at the
        // end.
        file << (pictureFolder(temp.path()) / "").string() << "runner-shop-" << ::getpid() << "-" << name << "-" << GetParam().width << "x" << GetParam().height << ".png";
        EXPECT_TRUE(render.saveScreenshot(file.str()));
        std::cout << "picture: " << file.str() << "\n";
        std::ifstream in(file.str(), std::ios::binary);
        return engine::Texture2D::decode(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
    }

    // Counts the pixels in the text's rectangle that are close to its own colour, which tells
    // drawn glyphs from a rectangle that stayed blank.
    static int glyphPixels(const engine::Texture2D& shot, const engine::ui::Text& text) {
        const engine::RectF r = text.drawnRect();
        const engine::Color want = text.style().color;
        int count = 0;
        // The rectangle is clipped to the picture, so a text that reaches past an edge never asks
        // for a pixel outside it.
        for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(shot.height(), static_cast<int>(r.y + r.h)); ++y)
            for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(shot.width(), static_cast<int>(r.x + r.w)); ++x) {
                const engine::Color c = shot.pixel(x, y);
                // The three channel differences are added up: 0.04 on each gives 0.12 and counts,
                // 0.06 on each gives 0.18 and does not. Alpha is not compared.
                if (std::abs(c.r - want.r) + std::abs(c.g - want.g) + std::abs(c.b - want.b) < 0.15f) ++count;
            }
        return count;
    }

    /// A text of a list row is drawn only where the list shows it.
    bool insideItsList(const engine::ui::Text& text) const {
        // Walks up from the text itself; the nearest list above it decides.
        for (const engine::GameObject* o = &text.gameObject(); o; o = o->parent()) {
            if (!o->getComponent<engine::ui::ScrollList>()) continue;
            const engine::ui::UiRect r = *ui.rectOf(*o);
            const engine::Vec2 a = ui.screen().toWindow(engine::Vec2{r.x, r.y});
            const engine::Vec2 b = ui.screen().toWindow(engine::Vec2{r.x + r.w, r.y + r.h});
            const engine::RectF t = text.drawnRect();
            // The middle of the text decides, so a row cut by the list's edge still counts while
            // its middle is visible.
            const float y = t.y + t.h / 2.0f;
            // Taking the smaller and larger of the two corners makes the test independent of which
            // way the UI's vertical axis runs.
            return y > std::min(a.y, b.y) && y < std::max(a.y, b.y);
        }
        // A text outside any list has nothing to be clipped by.
        return true;
    }

    /// Every shown text under the top dialog is drawn inside the window.
    void expectTextsDrawn(const engine::Texture2D& shot, const engine::GameObject& root, const char* screen,
                          int atLeast = 6) {
        int texts = 0;
        for (const engine::ui::Text* text : engine.scene().findAll<engine::ui::Text>()) {
            if (text->text().empty() || !text->gameObject().activeInHierarchy()) continue;
            bool under = false;
            // Climbs the parents until the dialog's root is met, so texts of other dialogs open at
            // the same time are left out.
            for (const engine::GameObject* o = &text->gameObject(); o && !under; o = o->parent()) under = o == &root;
            if (!under || !insideItsList(*text)) continue;
            ++texts;
            const engine::RectF r = text->drawnRect();
            EXPECT_GT(r.w, 0.0f) << screen << ": " << text->text();
            // One pixel of tolerance on each side allows for rounding at the window's edge.
            EXPECT_GE(r.x, -1.0f) << screen << ": " << text->text();
            EXPECT_GE(r.y, -1.0f) << screen << ": " << text->text();
            EXPECT_LE(r.y + r.h, static_cast<float>(shot.height()) + 1.0f) << screen << ": " << text->text();
            EXPECT_LE(r.x + r.w, static_cast<float>(shot.width()) + 1.0f) << screen << ": " << text->text();
            // Text in the right place is not enough: more than 20 pixels must carry its colour.
            EXPECT_GT(glyphPixels(shot, *text), 20) << screen << ": " << text->text();
        }
        // Without a minimum, a dialog that showed no text would pass, since the loop would have
        // checked nothing.
        EXPECT_GE(texts, atLeast) << screen;
        EXPECT_EQ(layout_check::joined(layout_check::problemsOf(engine.scene(), ui, root, GetParam().width, GetParam().height)), "")
            << screen;
    }
};

TEST_P(ShopPictures, TheCharacterHatAndVehicleDialogsDrawTheirTexts) {
    openShipped();
    UIResShop::show();
    // The character dialog gets twenty frames before its picture, here and after the next button,
    // where the others rely on the two in picture().
    for (int i = 0; i < 20; ++i) engine.step();
    const auto characters = picture("characters");
    expectTextsDrawn(*characters, UIResShop::Instance()->gameObject(), "characters");
    click(UIResShop::Instance()->btnNext);
    for (int i = 0; i < 20; ++i) engine.step();
    const auto locked = picture("characters-locked");
    expectTextsDrawn(*locked, UIResShop::Instance()->gameObject(), "characters, locked");

    UIHat::show();
    const auto hats = picture("hats");
    expectTextsDrawn(*hats, UIHat::Instance()->gameObject(), "hats");
    // The row exists by now because picture() has stepped the engine since the dialog was shown.
    click(hatRow(2)->ui.btnAction);
    const auto panel = picture("hats-panel");
    // The panel holds fewer texts than a whole dialog, so the minimum drops from six to three.
    expectTextsDrawn(*panel, UIHat::Instance()->shopPanel.get()->gameObject(), "hat panel", 3);
    UIHat::hide();
    engine.step();

    UIVehicle::show();
    const auto vehicles = picture("vehicles");
    expectTextsDrawn(*vehicles, UIVehicle::Instance()->gameObject(), "vehicles");
    click(vehicleRow(0)->ui.btnAction);
    const auto vehiclePanel = picture("vehicles-panel");
    expectTextsDrawn(*vehiclePanel, UIVehicle::Instance()->shopPanel.get()->gameObject(), "vehicle panel", 3);
}

// Two sizes are 16:9, one is wider (19.5:9) and one is narrower (4:3), so layouts are stretched
// both ways.
INSTANTIATE_TEST_SUITE_P(ScreenSizes, ShopPictures,
                         ::testing::Values(Size{1920, 1080}, Size{1280, 720}, Size{2340, 1080}, Size{1600, 1200}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             // Gives names such as "1280x720", which are unique and hold only
                             // letters and digits, as GoogleTest requires.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace shop_test
