/*
 * Checks a five-star rating row: which stars light, when the store page opens and what survives a
 * rebuild. make() builds the panel object in code and activates it; tests press stars and read the
 * result from lit(), from the stars' interactable state and from `opened`, the list a replaced URL
 * handler fills.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MetaFixture.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "meta/rating/RatingPanel.h"

namespace {

struct RatingFixture : MetaFixture {
    std::vector<std::string> opened;
    engine::GameObject* panelObject = nullptr;
    RatingPanel* panel = nullptr;
    std::vector<engine::ui::Button*> stars;

    RatingFixture() {
        engine::UrlOpener::setHandler([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    // The handler holds a pointer to this fixture and is global, so it has to be removed before
    // the fixture goes away.
    ~RatingFixture() override { engine::UrlOpener::setHandler({}); }

    /// A panel of five stars, made active.
    void make() {
        if (panelObject) panelObject->destroy();
        frames(1);
        // These pointers belonged to the panel just destroyed.
        stars.clear();
        // Kept inactive until the stars, the address and the goal are set, because activation is
        // where the panel takes them up.
        panelObject = &engine.scene().createObject("rating", nullptr, false);
        engine::GameObject& grid = engine.scene().createObject("grid", &panelObject->transform());
        for (int i = 0; i < 5; ++i) {
            engine::GameObject& star = engine.scene().createObject("star", &grid.transform());
            star.addComponent<engine::ui::Image>();
            stars.push_back(&star.addComponent<engine::ui::Button>());
        }
        panel = &panelObject->addComponent<RatingPanel>();
        panel->grid = grid.transform();
        panel->uri = "https://store.example/runner";
        panel->goal = 4;
        panelObject->setActive(true);
    }
    // Writes the row as text, such as "***.." for a rating of 3. A star counts as lit when its red
    // channel is exactly 1.
    std::string lit() const {
        std::string marks;
        for (const engine::ui::Button* star : stars)
            marks += star->gameObject().getComponent<engine::ui::Image>()->color().r == 1.0f ? '*' : '.';
        return marks;
    }
};

TEST_F(RatingFixture, StarsLightUpToThePressedOneAndTheGoalOpensTheStorePage) {
    make();
    EXPECT_EQ(lit(), ".....");
    // Index 2 gives a rating of 3, below the goal of 4, so no page opens. Index 3 reaches the
    // goal, and index 1 would lower the rating and is ignored.
    stars[2]->click();
    EXPECT_EQ(lit(), "***..");
    EXPECT_TRUE(opened.empty());
    stars[3]->click();
    EXPECT_EQ(lit(), "****.");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://store.example/runner");
    stars[1]->click();
    EXPECT_EQ(lit(), "****.") << "a rating never goes down";
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(RatingFixture, TheRatingIsKeptAcrossLaunches) {
    make();
    stars[3]->click();
    make();  // the next launch
    EXPECT_EQ(panel->data.rated, 4);
    EXPECT_EQ(lit(), "****.");
    EXPECT_FALSE(stars[0]->interactable());
    // The fifth star stays open because a rating of 4 can still rise.
    EXPECT_TRUE(stars[4]->interactable());
}

TEST_F(RatingFixture, EveryStarActsOncePerPressHoweverOftenThePanelWasShown) {
    make();
    panelObject->setActive(false);
    panelObject->setActive(true);
    panelObject->setActive(false);
    panelObject->setActive(true);
    // The panel has been activated three times by now; a handler added on each activation would
    // run three times for this press.
    stars[4]->click();
    EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
