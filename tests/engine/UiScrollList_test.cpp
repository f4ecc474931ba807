#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollList.h"

using namespace engine;
using namespace engine::ui;
using namespace ui_test;

namespace {

/// Notes every row it is given, as the game's row views do.
struct RowView : ScrollListItem {
    std::vector<std::pair<int, int>>* loads = nullptr;  // (view id, row)
    int id = 0;
    int row = -1;
    void OnLoad(ScrollList& /*scroll*/, int index) override {
        row = index;
        if (loads) loads->emplace_back(id, index);
    }
};

class UiScrollLists : public UiFixture {
protected:
    /// A 600 x 500 list at the centre of the screen with 100-unit rows, each with a button.
    ScrollList& makeList(int rows) {
        GameObject& object = makeBox(makeCanvas(1), "list", {600, 500});
        ScrollList& list = object.addComponent<ScrollList>();
        list.setItemHeight(100.0f);
        list.setItemFactory([this](Transform& parent) -> GameObject& {
            GameObject& view = engine.scene().createObject("row", &parent);
            view.addComponent<RectTransform>();
            RowView& row = view.addComponent<RowView>();
            row.loads = &loads;
            row.id = ++made;
            view.addComponent<Button>().onClick().add([&row, this] { clicked.push_back(row.row); });
            return view;
        });
        list.setup(rows);
        return list;
    }

    /// Rows on show, sorted.
    std::vector<int> shownRows(const ScrollList& list) const {
        std::set<int> rows;
        for (const auto& child : list.gameObject().children())
            if (child->activeSelf()) rows.insert(child->getComponent<RowView>()->row);
        return {rows.begin(), rows.end()};
    }

    std::vector<std::pair<int, int>> loads;
    std::vector<int> clicked;
    int made = 0;
};

TEST_F(UiScrollLists, MakesOnlyTheViewsThatFitAndRebindsThemWhileScrolling) {
    ScrollList& list = makeList(100);
    EXPECT_EQ(list.viewCount(), 6);  // 5 rows fit, one more for the row coming in
    EXPECT_EQ(made, 6);
    EXPECT_EQ(shownRows(list), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(loads.size(), 6u);

    loads.clear();
    list.setScrollOffset(250.0f);  // rows 2.5 .. 7.5 in sight
    EXPECT_EQ(shownRows(list), (std::vector<int>{2, 3, 4, 5, 6, 7}));
    // Only the two views that left the top were given rows, the ones coming in at the bottom.
    std::vector<int> rows;
    for (const auto& [view, row] : loads) rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<int>{6, 7}));

    list.setVerticalNormalizedPosition(0.0f);  // the bottom
    EXPECT_FLOAT_EQ(list.scrollOffset(), 9500.0f);
    EXPECT_EQ(shownRows(list), (std::vector<int>{94, 95, 96, 97, 98, 99}));
    EXPECT_EQ(made, 6);
    EXPECT_FLOAT_EQ(list.verticalNormalizedPosition(), 0.0f);
    list.setScrollOffset(-50.0f);
    EXPECT_FLOAT_EQ(list.verticalNormalizedPosition(), 1.0f);
}

TEST_F(UiScrollLists, ViewsArePlacedAtTheirRows) {
    ScrollList& list = makeList(100);
    list.setScrollOffset(250.0f);
    // The list's top edge is at design y 790; row 3 starts 300 - 250 = 50 below it.
    const auto rect = ui.rectOf(*list.viewFor(3));
    ASSERT_TRUE(rect);
    EXPECT_FLOAT_EQ(rect->y + rect->h, 740.0f);
    EXPECT_FLOAT_EQ(rect->h, 100.0f);
    EXPECT_FLOAT_EQ(rect->w, 600.0f);
    EXPECT_EQ(list.viewFor(20), nullptr);
}

TEST_F(UiScrollLists, DraggingScrollsAndATapClicksTheRowUnderIt) {
    ScrollList& list = makeList(100);
    // The list's top edge is at window pixel y 145; rows are 50 pixels tall.
    tap({480, 145 + 75});
    EXPECT_EQ(clicked, (std::vector<int>{1}));

    // A drag that starts on a row scrolls the list and clicks nothing.
    press({480, 300});
    for (int i = 1; i <= 10; ++i) {
        input.injectTouchMove(0, {480, 300.0f - 10.0f * i});  // up by 100 pixels = 200 units
        engine.step();
    }
    release();
    EXPECT_EQ(clicked, (std::vector<int>{1}));
    EXPECT_FLOAT_EQ(list.scrollOffset(), 200.0f);
    EXPECT_EQ(shownRows(list), (std::vector<int>{2, 3, 4, 5, 6, 7}));
}

TEST_F(UiScrollLists, SetupShowsAFewRowsAndRebindsEveryView) {
    ScrollList& list = makeList(100);
    list.setScrollOffset(1000.0f);
    loads.clear();
    list.setup(3);
    EXPECT_FLOAT_EQ(list.scrollOffset(), 0.0f);
    EXPECT_EQ(shownRows(list), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(loads.size(), 3u);
    EXPECT_FLOAT_EQ(list.maxScrollOffset(), 0.0f);
    list.setup(0);
    EXPECT_TRUE(shownRows(list).empty());
}

TEST_F(UiScrollLists, RowsOutsideTheListAreClippedAndUntouchable) {
    ScrollList& list = makeList(100);
    list.setScrollOffset(50.0f);  // row 0 half above the list's top edge
    // Just above the list (window y 145 is its top): row 0 is there but cut off.
    press({480, 140});
    EXPECT_TRUE(ui.gameTouchPressed());
    release();
    EXPECT_TRUE(clicked.empty());
    GameObject& row0 = *list.viewFor(0);
    row0.addComponent<Image>().setColor({1, 0, 0, 1});
    const auto shot = frame();
    EXPECT_EQ(shot->pixel(480, 140).r, 0.0f);       // above the list: nothing
    EXPECT_GT(shot->pixel(480, 150).r, 0.9f);       // inside: row 0's lower half
}

TEST_F(UiScrollLists, WithoutTemplateOrFactoryItSaysSo) {
    GameObject& object = makeBox(makeCanvas(1), "list", {600, 500});
    ScrollList& list = object.addComponent<ScrollList>();
    CapturedLog log;
    list.setup(10);
    EXPECT_TRUE(log.contains("neither an item template nor a factory"));
    EXPECT_EQ(list.viewCount(), 0);
}

}  // namespace
