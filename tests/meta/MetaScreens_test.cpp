/*
 * Drives the quest list, the seven-day calendar, the prize wheel, the intro and the account
 * dialogs as a player would: a dialog is opened with its static show(), frames are run with
 * step(), buttons are clicked, and the shown texts, colours and item balances are compared with
 * the managers behind them. The tests cross midnight by assigning `now` between frames. A second
 * suite walks one world through the dialogs at several window sizes, taking a picture and checking
 * the layout at each stop. Opening must be followed by frames before anything is read, and
 * Instance() pointers belong to the dialog open at that moment.
 */
#include <gtest/gtest.h>

#include "MetaScreenFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollList.h"
#include "account/UISetting.h"
#include "engine/platform/UrlOpener.h"
#include "meta/daily/DailyRewardTab.h"
#include "meta/rating/RatingPanel.h"
#include "meta/daily/UIDailyReward.h"
#include "io/XmlIO.h"
#include "meta/quest/QuestAdapter.h"
#include "meta/quest/UIQuest.h"
#include "meta/spin/UISpin.h"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include "ui/UIIntro.h"
#include "ui/screens/UIGetItem.h"
#include "ui/screens/UINotify.h"
#include "account/SessionEnd.h"
#include "account/UISign.h"

namespace {

using meta_screen_test::MetaScreenFixture;
using meta_screen_test::Size;

// Inheriting the fixture beside the gtest base lets the tests name `quests`, `game`, `now` and
// `step` directly. gtest builds a new object for each TEST_F, so balances and dialogs don't carry
// over through these members.
struct MetaScreens : ::testing::Test, MetaScreenFixture {};

/// The row view showing quest `index` in the open quest list.
QuestAdapter* rowFor(int index) {
    // Null comes back when the quest dialog isn't open, when it has no list, or when the list
    // gives no view for `index`. A row far down the list may need scrolling to first, as the
    // picture test below does.
    engine::ui::ScrollList* const list = UIQuest::Instance() ? UIQuest::Instance()->scroll.get() : nullptr;
    engine::GameObject* const view = list ? list->viewFor(index) : nullptr;
    return view ? view->getComponent<QuestAdapter>() : nullptr;
}

// Goes through the button. The claim is followed through its four results: the coin balance, the
// manager's reward mark, the locked button and the amount in the reward dialog.
TEST_F(MetaScreens, AClaimPaysTheQuestsCoinsOnceAndShowsThem) {
    quests->Collect(1, quests->bases[1].purpose);  // the jumps quest is done
    UIQuest::show();
    step(2);
    QuestAdapter* const row = rowFor(1);
    ASSERT_NE(row, nullptr);
    // Collecting exactly the target makes both halves of the text equal: a target of 3 would read
    // "3/3".
    EXPECT_EQ(row->txtProgress->text(), std::to_string(quests->bases[1].purpose) + "/" + std::to_string(quests->bases[1].purpose));
    ASSERT_TRUE(row->btnReward->interactable());
    EXPECT_FALSE(rowFor(3)->btnReward->interactable()) << "a quest not done cannot be claimed";
    // The balance is read before the click, so the check is on the difference and holds whatever
    // the fixture starts with.
    const int before = game->getItem("coin");
    row->btnReward->click();
    step(2);
    EXPECT_EQ(game->getItem("coin"), before + quests->bases[1].reward);
    EXPECT_TRUE(quests->isReward(1));
    EXPECT_FALSE(row->btnReward->interactable());
    ASSERT_NE(UIGetItem::Instance(), nullptr);
    EXPECT_EQ(UIGetItem::Instance()->txtNumber->text(), "+" + std::to_string(quests->bases[1].reward));
    // The second click falls on a locked button. The balance must stay at one reward above
    // `before`, not two.
    row->btnReward->click();
    EXPECT_EQ(game->getItem("coin"), before + quests->bases[1].reward);
}

// Calls claim() directly and so skips the button's interactable state, which leaves the quest
// manager's own answer as the one thing that decides the payment.
TEST_F(MetaScreens, AClaimPaysOnlyWhatTheQuestManagerMarks) {
    quests->Collect(1, quests->bases[1].purpose);
    UIQuest::show();
    step(2);
    const int before = game->getItem("coin");
    // The claim itself asks, whatever the button's state says.
    rowFor(3)->claim();  // not done
    // A refused claim must leave both sides alone: no coins paid and no reward mark set. A mark
    // set here would cost the player the reward once the quest is done.
    EXPECT_EQ(game->getItem("coin"), before);
    EXPECT_FALSE(quests->isReward(3));
    // Two claims in the same frame, with no step between them for the row to redraw. The first
    // sets the mark and the second has to see it at once, so the sum is one reward.
    rowFor(1)->claim();
    rowFor(1)->claim();  // already rewarded
    EXPECT_EQ(game->getItem("coin"), before + quests->bases[1].reward);
}

TEST_F(MetaScreens, TheFirstTabPaysAHundredAndLocksTheCalendarUntilMidnight) {
    UIDailyReward::show();
    step(2);
    UIDailyReward* const dialog = UIDailyReward::Instance();
    ASSERT_NE(dialog, nullptr);
    std::vector<DailyRewardTab*> tabs = engine->scene().findAll<DailyRewardTab>();
    ASSERT_EQ(tabs.size(), 7u);
    // The order in which the scene finds the tabs isn't relied on. After sorting, tabs[0] is day
    // 1, since `index` counts from 0 and the title from 1.
    std::sort(tabs.begin(), tabs.end(), [](auto* a, auto* b) { return a->index < b->index; });
    EXPECT_EQ(tabs[0]->txtTitle->text(), "NGÀY 1");
    EXPECT_TRUE(tabs[0]->btn->interactable());
    EXPECT_FALSE(tabs[1]->btn->interactable());
    EXPECT_EQ(dialog->txtCooldown->text(), "");
    tabs[0]->btn->click();
    step(1);
    // An absolute 100 and not a difference, so this also needs the fixture to start without coins.
    EXPECT_EQ(game->getItem("coin"), 100);
    EXPECT_EQ(UIGetItem::Instance()->txtNumber->text(), "+100");
    // The claim locks the whole calendar, the next day's tab included. That tab is told apart by
    // its selection mark, which is drawn at full alpha while its button stays off.
    for (const DailyRewardTab* tab : tabs) EXPECT_FALSE(tab->btn->interactable());
    EXPECT_EQ(tabs[0]->imgRewarded->color().a, 1.0f);
    EXPECT_EQ(tabs[1]->imgSelect->color().a, 1.0f);
    // The text reads 1 hour, 29 minutes, 59 seconds. It follows from the fixture's starting time
    // and the frames run so far, so changing either one changes this string.
    EXPECT_EQ(dialog->txtCooldown->text(), "Quay Lại Sau \n1 Giờ, 29 Phút, 59 Giây");
    // Midnight passes with the dialog open: the next tab opens without closing it.
    now = {2026, 12, 25, 0, 0, 1};
    step(2);
    EXPECT_TRUE(tabs[1]->btn->interactable());
    EXPECT_EQ(dialog->txtCooldown->text(), "");
}

// The drawn slot isn't known beforehand, so the test reads it from the wheel at rest and then asks
// for that slot's prize in the balance and in the reward dialog.
TEST_F(MetaScreens, OneFreeSpinADayPaysTheSlotTheWheelShows) {
    UISpin::show();
    step(2);
    UISpin* const dialog = UISpin::Instance();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->canSpin());
    EXPECT_EQ(dialog->spin->currentAngle, 0.0f);
    dialog->btnSpin->click();
    step(5);
    dialog->btnSpin->click();  // once more while it turns: it runs on
    EXPECT_FALSE(dialog->btnClose->interactable()) << "a turning wheel is not left";
    // The limit keeps a wheel that never rests from hanging the run. At 60 frames a second, 3000
    // frames are 50 seconds, far beyond the 8 that a first spin may last.
    for (int i = 0; i < 3000 && dialog->spin->isSpin; ++i) step();
    const int slot = dialog->spin->shownSlot();
    const SpinPrize& prize = dialog->prizes[static_cast<std::size_t>(slot)];
    // The whole balance of the currency must equal the prize, so the clicks made before the wheel
    // stopped paid nothing extra.
    EXPECT_EQ(game->getItem(prize.currency), prize.amount);
    EXPECT_EQ(UIGetItem::Instance()->txtNumber->text(), "+" + std::to_string(prize.amount));
    EXPECT_FALSE(dialog->canSpin());
    EXPECT_FALSE(dialog->btnSpin->interactable());
    // Thirty frames are too few for a full spin, but a payment made on the click, or a wheel set
    // turning again, would have had its chance to show in the balance.
    dialog->btnSpin->click();
    step(30);
    EXPECT_EQ(game->getItem(prize.currency), prize.amount) << "one prize per free spin";
    now = {2026, 12, 25, 8, 0, 0};
    // The dialog is closed and opened again on the new date, so this covers the check made on
    // opening. The next test covers a wheel that stays open over midnight.
    UISpin::Close();
    step(2);
    UISpin::show();
    step(2);
    EXPECT_TRUE(UISpin::Instance()->canSpin()) << "a new day, a new spin";
    EXPECT_EQ(UISpin::Instance()->spin->currentAngle, 0.0f) << "the wheel starts at 0 each time";
}

// Three dialogs lie over one another when the date changes: the intro at the bottom, the quest
// list above it and the wheel on top. None is reopened, so each has to pick up the new day while
// it is open.
TEST_F(MetaScreens, PastMidnightTheIntroStartsTheNewDayUnderTheOpenQuestListAndTheWheel) {
    const int target = quests->bases[1].purpose;
    // One minute before midnight. The clock is set before Collect, so the count belongs to the
    // 24th.
    now = {2026, 12, 24, 23, 59, 0};
    quests->Collect(1, target);  // done on the 24th
    UIIntro::show();
    step(2);
    UIQuest::show();
    step(2);
    ASSERT_NE(rowFor(1), nullptr);
    EXPECT_TRUE(rowFor(1)->btnReward->interactable());
    UISpin::show();
    step(2);
    UISpin* const wheel = UISpin::Instance();
    ASSERT_NE(wheel, nullptr);
    wheel->btnSpin->click();
    for (int i = 0; i < 3000 && wheel->spin->isSpin; ++i) step();
    // The prize dialog that the spin opened is closed first, which leaves the wheel as the top
    // dialog for the rest of the test.
    UIGetItem::Close();
    step(2);
    EXPECT_EQ(wheel->txtInfo->text(), UISpin::kTomorrow);
    EXPECT_FALSE(wheel->btnSpin->interactable());

    // Half a minute into the 25th, and two frames are all the dialogs get to notice it.
    now = {2026, 12, 25, 0, 0, 30};
    step(2);
    EXPECT_EQ(quests->questData.yearData.day, 25) << "the new day's quests";
    // The stored record has to turn as well as the one in memory. Otherwise a restart would load
    // the 24th again.
    EXPECT_EQ(XmlIO::GetPrefs<QuestData>(QuestMng::kSaveKey)->yearData.day, 25);
    EXPECT_EQ(wheel->txtInfo->text(), UISpin::kFree) << "the open wheel offers the new day's spin";
    EXPECT_TRUE(wheel->btnSpin->interactable());
    // With the wheel gone, the quest list opened on the 24th is read again. Its row was done and
    // claimable above, and now has to show 0 with a locked button.
    UISpin::Close();
    step(2);
    EXPECT_EQ(rowFor(1)->txtProgress->text(), "0/" + std::to_string(target)) << "the open quest list shows the new day";
    EXPECT_FALSE(rowFor(1)->btnReward->interactable());
    // Shown progress and the amounts waiting for upload are separate counts. The turn of the day
    // sets the first to 0 and leaves the second at `target`.
    EXPECT_EQ(quests->pendingOf(1), target) << "the old day's count still waits for its upload";
}

/// Frames the shipped wheel takes to come to rest from where it stands, when it stops `slot`
/// slots on (the draw the layout's weights make is set aside: every slot is tried).
int framesToRest(LuckySpin& wheel, int slot, MetaScreenFixture& world) {
    // These three assignments start the wheel without the button, so neither the draw nor the
    // one-spin-a-day rule applies and the caller can choose the slot.
    wheel.isSpin = true;
    // The turn is added to the old target, so a second call goes on from where the last one
    // stopped. A caller that wants a first spin sets both angles to 0 beforehand.
    wheel.targetAngle += wheel.GetAngle(slot);
    wheel.currentSpeed = wheel.speed;
    int frames = 0;
    // A wheel that doesn't stop ends the loop at 10000 frames, and the caller's upper bound of 480
    // then fails instead of the run hanging.
    while (wheel.isSpin && frames < 10000) {
        world.step();
        ++frames;
    }
    return frames;
}

// Every slot shows its currency's icon and the amount it pays, read from the prizes, and keeps
// them on its slot as the wheel turns: the slot under the pointer at rest is the one paid.
TEST_F(MetaScreens, EachSlotShowsThePrizeItPaysWhereverTheWheelStops) {
    UISpin::show();
    step(2);
    UISpin* const dialog = UISpin::Instance();
    ASSERT_NE(dialog, nullptr);
    LuckySpin& wheel = *dialog->spin;
    // The loops below use one slot number for the prizes, the rates and the labels. Unequal sizes
    // would read past an end, so the test stops here if they differ.
    ASSERT_EQ(dialog->prizes.size(), wheel.rates.size());
    ASSERT_EQ(dialog->slotLabels().size(), dialog->prizes.size());
    const auto centreOf = [this](const engine::GameObject& object) { return ui.rectOf(object)->centre(); };
    // Copied before any spin. The centre of this rectangle is the origin for all the angles
    // measured below.
    const engine::ui::UiRect disc = *ui.rectOf(wheel.container->gameObject());
    // Runs at rest, in mid-turn and after the stop. An ASSERT inside it leaves the lambda and not
    // the test, so the later stages still run after a failure.
    const auto check = [&](const std::string& when) {
        for (std::size_t slot = 0; slot < dialog->prizes.size(); ++slot) {
            SCOPED_TRACE(when + ", slot " + std::to_string(slot));
            const UISpin::SlotLabel& label = dialog->slotLabels()[slot];
            ASSERT_NE(label.amount.get(), nullptr);
            ASSERT_NE(label.icon.get(), nullptr);
            EXPECT_EQ(label.amount->text(), std::to_string(dialog->prizes[slot].amount));
            EXPECT_EQ(label.icon->sprite(), dialog->prizes[slot].currency == "gem" ? dialog->sprGem : dialog->sprCoin);
            // Needed beside the comparison above, which would also hold if both the label's sprite
            // and the dialog's were null.
            EXPECT_NE(label.icon->sprite(), nullptr);
            // Both sit in the slot's own sector: i slots clockwise from the top, less the turn.
            const float expected = std::fmod(wheel.angle * static_cast<float>(slot) - wheel.currentAngle + 3600.0f, 360.0f);
            // For a slot width of 45 degrees, slot 2 with the wheel turned by 100 gives 90 - 100 +
            // 3600 = 3590, which is 350 after the modulo. Adding 3600 keeps the value positive for
            // up to ten full turns, since fmod keeps the sign of its argument.
            for (const engine::GameObject* part : {&label.icon->gameObject(), &label.amount->gameObject()}) {
                const engine::Vec2 at = centreOf(*part);
                const engine::Vec2 off{at.x - disc.centre().x, at.y - disc.centre().y};
                // With x passed first, atan2 measures clockwise from the top, like `expected`. A
                // part straight to the right gives 90, and one straight to the left gives -90,
                // which becomes 270.
                const float degrees = std::fmod(std::atan2(off.x, off.y) * 180.0f / 3.14159265f + 360.0f, 360.0f);
                // The shorter way round the circle. For 359 and 1 the plain difference is 358, and
                // 360 - 358 gives the true distance of 2.
                const float apart = std::min(std::abs(degrees - expected), 360.0f - std::abs(degrees - expected));
                // Less than half a slot's width from the slot's middle line means inside its own
                // sector and not in a neighbour's.
                EXPECT_LT(apart, wheel.angle / 2.0f) << part->name() << " at " << degrees << " degrees";
            }
        }
    };
    check("at rest");
    dialog->btnSpin->click();
    // A first spin takes at least 300 frames, so after 40 the wheel is still moving and the labels
    // are caught away from their resting places.
    step(40);
    check("turning");
    for (int i = 0; i < 3000 && wheel.isSpin; ++i) step();
    check("stopped");
    const SpinPrize& paid = dialog->prizes[static_cast<std::size_t>(wheel.shownSlot())];
    EXPECT_EQ(game->getItem(paid.currency), paid.amount);
    // The label nearest the pointer is the prize paid.
    std::size_t top = 0;
    // Y grows upwards in these coordinates, so the label with the largest y is the one nearest the
    // top, where the pointer is.
    for (std::size_t slot = 1; slot < dialog->slotLabels().size(); ++slot)
        if (centreOf(dialog->slotLabels()[slot].amount->gameObject()).y > centreOf(dialog->slotLabels()[top].amount->gameObject()).y)
            top = slot;
    EXPECT_EQ(dialog->slotLabels()[top].amount->text(), std::to_string(paid.amount));
    // The day's spin is spent: the button says so by its look as well.
    UIGetItem::Close();
    step(2);
    EXPECT_FALSE(dialog->btnSpin->interactable());
    // A locked button could still be drawn in its normal colour. A red channel below 1 shows that
    // the image itself has been darkened.
    EXPECT_LT(dialog->btnSpin->gameObject().getComponent<engine::ui::Image>()->color().r, 1.0f) << "\"Quay\" looks live";
}

// A first spin lasts 5 to 8 seconds at 60 frames a second, whatever slot it stops on; spins
// after it in the same opening start from a larger angle and slow down over more frames.
TEST_F(MetaScreens, AFirstSpinLastsFiveToEightSeconds) {
    UISpin::show();
    step(2);
    LuckySpin& wheel = *UISpin::Instance()->spin;
    const int slots = static_cast<int>(wheel.rates.size());
    for (int slot = 0; slot < slots; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        // Both angles go back to 0 for each slot, so every round is measured as the first spin
        // after opening and earlier rounds don't lengthen it.
        wheel.currentAngle = wheel.targetAngle = 0.0f;
        const int frames = framesToRest(wheel, slot, *this);
        // The bounds are 300 and 480 frames. The lower one also catches a wheel that stops at
        // once.
        EXPECT_GE(frames, 5 * 60);
        EXPECT_LE(frames, 8 * 60);
    }
    // Three spins in a row, each stopping on the middle slot.
    wheel.currentAngle = wheel.targetAngle = 0.0f;
    // From here the angles aren't reset between spins. Each spin must take strictly more frames
    // than the one before, and the 0 lets the first one pass.
    int before = 0;
    for (int spin = 1; spin <= 3; ++spin) {
        const int frames = framesToRest(wheel, slots / 2, *this);
        // Printed for whoever tunes the wheel's speed; 420 frames would appear as 7.00 s. The
        // check is the comparison below.
        std::printf("spin %d of one opening: %d frames (%.2f s)\n", spin, frames, frames / 60.0);
        EXPECT_GT(frames, before) << "spin " << spin;
        before = frames;
    }
}

TEST_F(MetaScreens, TheIntroDoorsOpenTheirDialogsAndTheQuestMarkShowsADoneQuest) {
    UIIntro::show();
    step(2);
    UIIntro* const intro = UIIntro::Instance();
    ASSERT_NE(intro, nullptr);
    // The mark starts hidden and must appear one frame after a quest is done, while the intro
    // stays open.
    EXPECT_FALSE(intro->icoQuestDone->gameObject().activeSelf());
    quests->Collect(3, quests->bases[3].purpose);
    step(1);
    EXPECT_TRUE(intro->icoQuestDone->gameObject().activeSelf());
    for (int round = 0; round < 2; ++round) {  // bound once however often the intro opened
        // Counts the listeners on the button. If the intro added one each time it was enabled, the
        // second round would find two and a click would open the dialog twice.
        EXPECT_EQ(intro->btnMission->onClick().size(), 1u) << round;
        intro->btnMission->click();
        step(1);
        EXPECT_NE(UIQuest::Instance(), nullptr);
        UIQuest::Close();
        intro->btn7Day->click();
        step(1);
        EXPECT_NE(UIDailyReward::Instance(), nullptr);
        UIDailyReward::Close();
        intro->btnSpin->click();
        step(1);
        EXPECT_NE(UISpin::Instance(), nullptr);
        UISpin::Close();
        step(1);
        // Switching the object off and on makes the intro go through its enabling again, which
        // sets up the second round.
        intro->gameObject().setActive(false);
        intro->gameObject().setActive(true);
    }
}

// Every row of the quest list shows its quest's own picture in its icon box, the check mark
// beside it once done.
TEST_F(MetaScreens, EveryQuestRowShowsItsOwnPicture) {
    // One quest is completed so that the loop can expect the check mark on row 2 and nowhere else.
    quests->Collect(2, quests->bases[2].purpose);
    UIQuest::show();
    step(2);
    engine::ui::ScrollList& list = *UIQuest::Instance()->scroll;
    // Sprites are compared by pointer. Holding them here keeps each one alive, so a later sprite
    // can't get a freed one's address and look like a repeat.
    std::vector<std::shared_ptr<const engine::Sprite>> seen;
    for (int index = 0; index < quests->getBases(); ++index) {
        SCOPED_TRACE("quest " + std::to_string(index));
        // Position 1 is the top of the list and 0 the bottom. With five quests, index 2 gives 1 -
        // 2/4 = 0.5. The divisor is the count less one, so there must be at least two quests.
        list.setVerticalNormalizedPosition(1.0f - static_cast<float>(index) / static_cast<float>(quests->getBases() - 1));
        step(2);
        // Looked up again after each scroll, because the view that shows a given quest depends on
        // where the list stands.
        const QuestAdapter* const row = rowFor(index);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->imgIcon.get(), nullptr) << "the row has no icon box";
        const engine::ui::Image& icon = *row->imgIcon;
        EXPECT_NE(icon.sprite(), nullptr) << "an empty icon box";
        EXPECT_EQ(icon.color().a, 1.0f);
        EXPECT_TRUE(std::find(seen.begin(), seen.end(), icon.sprite()) == seen.end()) << "the same picture as another quest";
        seen.push_back(icon.sprite());
        EXPECT_EQ(row->imgDone->color().a, index == 2 ? 1.0f : 0.0f);
    }
}

// Doesn't inherit the world as the other suite does. The test builds it in its body, with the
// window size taken from the parameter.
class MetaPictures : public ::testing::TestWithParam<Size> {};

// One world serves the whole walk, so the order matters: the claimed calendar and the spent wheel
// are pictured after the clicks that cause them. Each dialog is closed before the next opens,
// which keeps it out of the following picture.
TEST_P(MetaPictures, EveryDialogFitsTheWindowWithItsTextsDrawn) {
    MetaScreenFixture world(GetParam());
    world.quests->Collect(1, 500);
    UIQuest::show();
    world.step(2);
    world.picture("quests");
    world.expectTextsInside(UIQuest::Instance()->gameObject(), "quests");
    world.expectLaidOut(UIQuest::Instance()->gameObject(), "quests");
    world.expectButtonsInside(UIQuest::Instance()->gameObject(), "quests");
    UIQuest::Instance()->scroll->setVerticalNormalizedPosition(0.0f);  // the last rows, the longest titles
    world.step(2);
    world.picture("quests-end");
    world.expectLaidOut(UIQuest::Instance()->gameObject(), "quests, the last rows");
    UIQuest::Close();
    UIDailyReward::show();
    world.step(2);
    world.picture("daily");
    world.expectTextsInside(UIDailyReward::Instance()->gameObject(), "daily");
    world.expectLaidOut(UIDailyReward::Instance()->gameObject(), "daily");
    world.expectButtonsInside(UIDailyReward::Instance()->gameObject(), "daily");
    {
        // The tabs and the mark of the next one stay inside the panel's dotted border.
        const engine::GameObject& panel = *UIDailyReward::Instance()->txtCooldown->gameObject().parent();
        // Layout rectangles are converted to window coordinates before they are compared, here for
        // the panel and below for each part, so both sides use the same units.
        const engine::RectF frame = world.ui.screen().toWindow(*world.ui.rectOf(panel));
        // The border is 5% of the width and is taken off all four sides. A panel of 1000 by 600
        // gives a border of 50 and an inner area of 900 by 500.
        const float border = frame.w * 0.05f;
        const engine::RectF inner{frame.x + border, frame.y + border, frame.w - 2 * border, frame.h - 2 * border};
        for (const DailyRewardTab* tab : world.engine->scene().findAll<DailyRewardTab>())
            for (const engine::GameObject* part : {&tab->gameObject(), &tab->imgSelect->gameObject()}) {
                // The selection mark is measured apart from its tab because it can reach beyond
                // the tab's own rectangle. The last argument of the check allows one unit of
                // rounding.
                const engine::RectF r = world.ui.screen().toWindow(*world.ui.rectOf(*part));
                EXPECT_TRUE(layout_check::within(r, inner, 1.0f))
                    << "day " << tab->index + 1 << ": " << part->name() << " " << layout_check::describe(r)
                    << " sits on the panel's border; inside " << layout_check::describe(inner);
            }
    }
    for (DailyRewardTab* tab : world.engine->scene().findAll<DailyRewardTab>())
        if (tab->index == 0) tab->btn->click();
    world.step(2);
    world.picture("daily-reward");
    ASSERT_NE(UIGetItem::Instance(), nullptr);
    world.expectTextsInside(UIGetItem::Instance()->gameObject(), "daily reward");
    world.expectLaidOut(UIGetItem::Instance()->gameObject(), "daily reward");
    UIGetItem::Close();
    world.step(2);
    world.picture("daily-claimed");
    // The countdown is empty until a reward is claimed, so the layout checks after this line are
    // the first to see the panel with that text in it.
    EXPECT_NE(UIDailyReward::Instance()->txtCooldown->text(), "");
    world.expectTextsInside(UIDailyReward::Instance()->gameObject(), "daily, claimed");
    world.expectLaidOut(UIDailyReward::Instance()->gameObject(), "daily, claimed");
    for (const DailyRewardTab* tab : world.engine->scene().findAll<DailyRewardTab>()) {
        const auto mark = world.ui.rectOf(tab->imgRewarded->gameObject());
        ASSERT_TRUE(mark.has_value());
        const engine::RectF m = world.ui.screen().toWindow(*mark);
        const engine::RectF amount = tab->txtReward->drawnRect();
        // Two rectangles are apart if one ends before the other begins, vertically or
        // horizontally. A mark from y 100 to 140 is clear of an amount starting at 150, and
        // touching edges also count as clear.
        EXPECT_TRUE(m.y + m.h <= amount.y || amount.y + amount.h <= m.y || m.x + m.w <= amount.x ||
                    amount.x + amount.w <= m.x)
            << "the claimed mark covers the amount of day " << tab->index + 1;
    }
    UIDailyReward::Close();
    UISpin::show();
    world.step(2);
    world.picture("spin");
    world.expectTextsInside(UISpin::Instance()->gameObject(), "spin");
    world.expectLaidOut(UISpin::Instance()->gameObject(), "spin");
    // The info text changes with the wheel's state, so it is measured against its own box three
    // times: before the spin, during it and after it.
    world.expectTextInItsBox(*UISpin::Instance()->txtInfo, "spin");
    world.expectButtonsInside(UISpin::Instance()->gameObject(), "spin");
    UISpin::Instance()->btnSpin->click();
    world.step(5);
    world.picture("spin-turning");
    world.expectTextsInside(UISpin::Instance()->gameObject(), "spin, turning");
    world.expectLaidOut(UISpin::Instance()->gameObject(), "spin, turning");
    world.expectTextInItsBox(*UISpin::Instance()->txtInfo, "spin, turning");
    for (int i = 0; i < 3000 && UISpin::Instance()->spin->isSpin; ++i) world.step();
    UIGetItem::Close();
    world.step(2);
    world.picture("spin-tomorrow");
    world.expectTextsInside(UISpin::Instance()->gameObject(), "spin, tomorrow");
    world.expectLaidOut(UISpin::Instance()->gameObject(), "spin, tomorrow");
    world.expectTextInItsBox(*UISpin::Instance()->txtInfo, "spin, tomorrow");
    UISpin::Close();
    UISetting::show();
    world.step(2);
    world.picture("settings");
    world.expectTextsInside(UISetting::Instance()->gameObject(), "settings");
    world.expectLaidOut(UISetting::Instance()->gameObject(), "settings");
    world.expectButtonsInside(UISetting::Instance()->gameObject(), "settings");
    UISetting::Close();
    UISign::show();
    world.step(2);
    UISign::Instance()->enableSign(true);
    world.step(2);
    world.picture("sign-in");
    world.expectTextsInside(UISign::Instance()->gameObject(), "sign-in");
    world.expectLaidOut(UISign::Instance()->gameObject(), "sign-in");
    world.expectButtonsInside(UISign::Instance()->gameObject(), "sign-in");
    // The sign-in form is switched off before the register form is switched on, so the two aren't
    // pictured over each other in their shared dialog.
    UISign::Instance()->enableSign(false);
    UISign::Instance()->enableReg(true);
    world.step(2);
    world.picture("register");
    world.expectTextsInside(UISign::Instance()->gameObject(), "register");
    world.expectLaidOut(UISign::Instance()->gameObject(), "register");
    world.expectButtonsInside(UISign::Instance()->gameObject(), "register");
    UISign::Close();
    // A session must exist before it can be ended. The assertion after it makes sure that the
    // later "signed out" check isn't true from the start.
    world.game->signIn("tok-1", "u-4471");
    ASSERT_TRUE(world.game->getSignToken());
    endSession("Phiên đăng nhập đã hết hạn hoặc không hợp lệ, hãy đăng nhập lại !");
    world.step(2);
    EXPECT_FALSE(world.game->getSignToken()) << "signed out";
    // The test never calls show() for this notice: ending the session has to bring it up by
    // itself.
    ASSERT_NE(UINotify::Instance(), nullptr);
    world.picture("session-ended");
    world.expectTextsInside(UINotify::Instance()->gameObject(), "session ended");
    world.expectButtonsInside(UINotify::Instance()->gameObject(), "session ended");
    UINotify::Close();
    world.step(2);
    UINotify::show();
    // show() has to come first, because display() is reached through the instance of the open
    // dialog.
    UINotify::Instance()->display(UINotify::kSaveFailed);
    world.step(2);
    world.picture("save-failed");
    world.expectTextsInside(UINotify::Instance()->gameObject(), "save failed");
    world.expectLaidOut(UINotify::Instance()->gameObject(), "save failed");
    world.expectButtonsInside(UINotify::Instance()->gameObject(), "save failed");
    UINotify::Close();
    UIGetItem::show();
    UIGetItem::Instance()->display(nullptr, "coin", 700);
    world.step(2);
    world.picture("reward");
    world.expectTextsInside(UIGetItem::Instance()->gameObject(), "reward");
    world.expectLaidOut(UIGetItem::Instance()->gameObject(), "reward");
    world.expectButtonsInside(UIGetItem::Instance()->gameObject(), "reward");
    UIGetItem::Close();
    UIIntro::show();
    world.step(2);
    world.picture("intro");
    world.expectTextsInside(UIIntro::Instance()->gameObject(), "intro");
    world.expectLaidOut(UIIntro::Instance()->gameObject(), "intro");
    world.expectButtonsInside(UIIntro::Instance()->gameObject(), "intro");
}

TEST_F(MetaScreens, TheSettingsDialogsStarsRateTheGameOnceAndKeepIt) {
    std::vector<std::string> opened;
    // Records each address instead of handing it to the platform, and returns true to report it as
    // opened.
    engine::UrlOpener::setHandler([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    RatingPanel::setStoreAddress("https://store.example/runner");
    UISetting::show();
    step(2);
    std::vector<RatingPanel*> panels = engine->scene().findAll<RatingPanel>();
    ASSERT_EQ(panels.size(), 1u);
    engine::Transform& stars = *panels[0]->grid;
    ASSERT_EQ(stars.childCount(), 5);
    // Child 4 is the fifth star, so the click stands for a rating of 5, which is the value
    // expected after the dialog is reopened.
    stars.child(4).gameObject().getComponent<engine::ui::Button>()->click();
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/runner"});
    UISetting::Close();
    step(2);
    UISetting::show();
    step(2);
    // The panel is searched for again, as the pointers found earlier belong to the dialog that was
    // closed.
    panels = engine->scene().findAll<RatingPanel>();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]->data.rated, 5);
    // Even the first star is locked, so a stored rating can't be replaced by a lower one.
    EXPECT_FALSE(panels[0]->grid->child(0).gameObject().getComponent<engine::ui::Button>()->interactable());
    // Handler and address are static and would outlive the test. The handler also refers to the
    // local `opened`, so a call after this function returns would write to a dead vector.
    engine::UrlOpener::setHandler({});
    RatingPanel::setStoreAddress({});
}

// The first two sizes share the 16:9 shape at different scales, 2340 by 1080 is much wider, and
// 1600 by 1200 is the narrow 4:3 case.
INSTANTIATE_TEST_SUITE_P(Sizes, MetaPictures,
                         ::testing::Values(Size{1920, 1080}, Size{1280, 720}, Size{2340, 1080}, Size{1600, 1200}));

}  // namespace
