// Headless pictures of the HUD in play, the pause and the end screen: every text is drawn.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../PictureFolder.h"
#include "../engine/RenderFixture.h"
#include "RunScreenFixture.h"
#include "engine/render/Texture2D.h"

namespace {

using run_screen_test::RunScreenFixture;

// picture() draws and saves a frame, and expectTextsDrawn() then looks in it for the glyphs of
// each visible text below a screen's root.
struct PictureFixture : RunScreenFixture {
    std::shared_ptr<engine::Texture2D> picture(const std::string& name) {
        // Draws a frame first, so that changes made since the last one, such as a click, are in
        // the picture.
        engine.step();
        // The process id keeps test processes that run at the same time from writing the same
        // file.
        const std::filesystem::path file = pictureFolder(root) / ("runner-screen-" + std::to_string(::getpid()) + "-" + name + ".png");
        EXPECT_TRUE(render.saveScreenshot(file));
        std::cout << "picture: " << file.string() << "\n";
        // The pixels are decoded from the saved file, so the checks judge the same image a person
        // can open.
        return engine::Texture2D::decode(render_test::readBytes(file));
    }

    /// Pixels inside the text's drawn rectangle that are close to its own colour: its glyphs.
    static int glyphPixels(const engine::Texture2D& shot, const engine::ui::Text& text) {
        const engine::RectF r = text.drawnRect();
        const engine::Color want = text.style().color;
        int count = 0;
        // The casts drop fractions: a rectangle with y 10.6 and height 20 covers rows 10 to 29.
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
                const engine::Color c = shot.pixel(x, y);
                // The three channel differences are added up: 0.05 + 0.05 + 0.04 = 0.14 counts as
                // a match, 0.10 + 0.06 + 0 = 0.16 does not. Alpha is not compared.
                if (std::abs(c.r - want.r) + std::abs(c.g - want.g) + std::abs(c.b - want.b) < 0.15f) ++count;
            }
        return count;
    }

    /// Every active text under `root` with something to say is drawn with glyphs in its rectangle.
    void expectTextsDrawn(const engine::Texture2D& shot, const engine::GameObject& root, const char* screen) {
        // Counts the texts really checked; without the test at the end, a screen showing no text
        // at all would pass.
        int texts = 0;
        for (const engine::ui::Text* text : engine.scene().findAll<engine::ui::Text>()) {
            if (text->text().empty() || !text->gameObject().activeInHierarchy()) continue;
            bool under = false;
            // Climbs from the text's own object through its parents, so a text sitting on the root
            // itself counts as under it.
            for (const engine::GameObject* o = &text->gameObject(); o && !under; o = o->parent()) under = o == &root;
            // A text scaled to zero width has no glyphs to find, so it is skipped instead of
            // failing.
            if (!under || text->transform().localScale().x <= 0.0f) continue;
            ++texts;
            EXPECT_GT(text->drawnRect().w, 0.0f) << screen << ": " << text->text();
            EXPECT_GT(glyphPixels(shot, *text), 30) << screen << ": " << text->text();
        }
        EXPECT_GT(texts, 0) << screen;
    }
};

TEST_F(PictureFixture, TheHudThePauseAndTheEndDrawTheirTexts) {
    startRun();
    frames(120);
    runner()->collect(12);
    manager->collect("magnet", 1, false);
    frames(20);
    const auto hud = picture("hud");
    expectTextsDrawn(*hud, UIPlay::Instance()->gameObject(), "hud");
    // The HUD must have followed the run during the 140 frames since the start.
    EXPECT_NE(UIPlay::Instance()->txtMeter->text(), "0 mét");

    UIPlay::Instance()->btnPause->click();
    const auto paused = picture("pause");
    expectTextsDrawn(*paused, UIPause::Instance()->gameObject(), "pause");
    UIPause::Instance()->btnClose->click();
    // At 60 frames a second the first step ends after 60 frames, so 70 frames plus the one drawn
    // by picture() fall within the second step, which shows 2.
    frames(70);  // a second and a bit of real time
    const auto counting = picture("pause-count");
    expectTextsDrawn(*counting, UIPause::Instance()->gameObject(), "count-down");
    EXPECT_EQ(UIPause::Instance()->txtDelay->text(), "2");
    // The count-down takes 180 frames and 71 have passed, so 200 more end the pause before the end
    // screen opens.
    frames(200);

    UIEnd::show();
    const auto end = picture("end");
    expectTextsDrawn(*end, UIEnd::Instance()->gameObject(), "end");
}

}  // namespace
