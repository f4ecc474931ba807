/*
 * Opens the notice and reward dialogs through their static functions and checks both what their
 * widgets hold and what reaches the screen. Drawn text is detected by counting near-white pixels
 * in a rectangle of a screenshot. Each test ends by clicking the close button and stepping once,
 * after which Instance() must be null.
 */
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

using screen_test::ScreenFixture;

/// Pixels inside `rect` (window pixels) that are near white: the glyphs of a white text.
int whitePixels(const engine::Texture2D& shot, const engine::RectF& rect) {
    // Both edges are cut to whole pixels and the far one is left out: x 10.6 with width 5 covers
    // columns 10 to 14.
    int count = 0;
    for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.y + rect.h); ++y)
        for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.x + rect.w); ++x) {
            const engine::Color c = shot.pixel(x, y);
            if (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) ++count;
        }
    return count;
}

using Notices = ScreenFixture;

TEST_F(Notices, TheNoticeShowsItsTextAndClosesOnItsButton) {
    UINotify::show();
    ASSERT_NE(UINotify::Instance(), nullptr);
    // Taken before any text is set. It proves that the area has no white of its own, so the white
    // counted later comes from the glyphs.
    const auto empty = screenshot();
    const engine::ui::Text* const text = UINotify::Instance()->txt.get();
    ASSERT_NE(text, nullptr);
    const engine::RectF area = ui.screen().toWindow(*ui.rectOf(text->gameObject()));
    EXPECT_EQ(whitePixels(*empty, area), 0) << "a new notice is empty";

    UINotify::onDevFeature();
    EXPECT_EQ(text->text(), "Tính Năng Sắp Ra Mắt !");
    const auto shot = screenshot();
    EXPECT_GT(whitePixels(*shot, area), 200);
    EXPECT_GT(whitePixels(*shot, text->drawnRect()), 200);

    UINotify::Instance()->btnClose->click();
    step();
    EXPECT_EQ(UINotify::Instance(), nullptr);
}

TEST_F(Notices, TheRewardShowsTheRightPictureAndTheAmount) {
    const auto hat = library.assets().load<engine::Sprite>("sprites/hats/cap.svg");
    ASSERT_TRUE(hat);
    UIGetItem::show();
    UIGetItem& reward = *UIGetItem::Instance();
    struct Case {
        std::shared_ptr<const engine::Sprite> picture;
        const char* currency;
        std::shared_ptr<const engine::Sprite> shown;
    };
    // A known currency wins over the picture, as the hat with "gem" shows. Without a currency the
    // picture is used, or the coin if there is none. An unknown currency with no picture leaves
    // the image empty.
    const Case cases[] = {{hat, "", hat},
                          {nullptr, "coin", reward.sprCoin},
                          {hat, "gem", reward.sprGem},
                          {nullptr, "", reward.sprCoin},
                          {nullptr, "heart", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currency);
        reward.display(c.picture, c.currency, 1);
        EXPECT_EQ(reward.imgItem->sprite(), c.shown);
    }
    // If the coin sprite were missing, the coin rows above would still pass by comparing null with
    // null.
    ASSERT_TRUE(reward.sprCoin);
    reward.display(nullptr, "coin", 250);
    EXPECT_EQ(reward.txtNumber->text(), "+250");
    const auto shot = screenshot();
    EXPECT_GT(whitePixels(*shot, reward.txtNumber->drawnRect()), 200);
    const engine::RectF picture = ui.screen().toWindow(*ui.rectOf(reward.imgItem->gameObject()));
    const engine::Color middle = shot->pixel(static_cast<int>(picture.x + picture.w / 2),
                                             static_cast<int>(picture.y + picture.h * 0.75f));
    EXPECT_GT(middle.r, 0.7f);  // the coin's gold, drawn at its own size
    EXPECT_LT(middle.b, 0.5f);
    EXPECT_EQ(picture.w, 80.0f) << "160 design units at half scale";

    reward.btnClose->click();
    step();
    EXPECT_EQ(UIGetItem::Instance(), nullptr);
}

}  // namespace
