// The intro as authored in content/templates/ui/UIIntro.json.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "IntroScreenFixture.h"
#include "account/UISetting.h"
#include "core/Eventon.h"
#include "core/States.h"
#include "engine/ui/Text.h"
#include "meta/UIResShop.h"

namespace {

using intro_screen_test::IntroScreenFixture;

/// Records what the GameState channel carries while it lives.
struct StateLog {
    std::vector<GameState> seen;
    StateLog() { Eventon<GameState>::subscribe(Eventon<GameState>::Delegate::of<&StateLog::add>(this)); }
    ~StateLog() { Eventon<GameState>::unsubscribe(Eventon<GameState>::Delegate::of<&StateLog::add>(this)); }
    void add(GameState state) { seen.push_back(state); }
};

class Intro : public IntroScreenFixture {
protected:
    Intro() {
        UIIntro::show();
        intro = UIIntro::Instance();
    }
    std::string shown() const { return intro->txtDelay ? intro->txtDelay->text() : "<no text>"; }

    StateLog states;
    UIIntro* intro = nullptr;
};

TEST_F(Intro, TheLayoutBindsEveryPartAndEveryDoorIsOpen) {
    ASSERT_NE(intro, nullptr);
    ASSERT_TRUE(intro->btnStart && intro->txtDelay && intro->container && intro->icoQuestDone);
    EXPECT_TRUE(intro->btnStart->interactable());
    EXPECT_TRUE(intro->container->activeInHierarchy());
    EXPECT_FALSE(intro->icoQuestDone->gameObject().activeSelf()) << "no quest manager: no quest mark";
    for (engine::ui::Button* door : {intro->btnMission.get(), intro->btn7Day.get(), intro->btnSpin.get()})
        ASSERT_TRUE(door && door->interactable());
    EXPECT_EQ(manager->openDialogClasses(), std::vector<std::string>{"UIIntro"});
    EXPECT_EQ(shown(), "");
    // The shop is open: its door leads to the characters, not to the hats or vehicles.
    ASSERT_NE(intro->btnShop.get(), nullptr);
    EXPECT_TRUE(intro->btnShop->interactable());
    intro->btnShop->click();
    EXPECT_EQ(manager->openDialogClasses(), (std::vector<std::string>{"UIIntro", "UIResShop"}));
}

// The settings door is open: it opens the settings dialog above the intro, once per press.
TEST_F(Intro, TheSettingsDoorOpensTheSettingsDialog) {
    ASSERT_TRUE(intro->btnSetting);
    EXPECT_TRUE(intro->btnSetting->interactable());
    intro->btnSetting->click();
    EXPECT_EQ(manager->openDialogClasses(), (std::vector<std::string>{"UIIntro", "UISetting"}));
    EXPECT_EQ(shown(), "") << "the settings door is not a start";
    UISetting::Close();
    engine.step();
    intro->btnSetting->click();
    EXPECT_EQ(manager->openDialogClasses(), (std::vector<std::string>{"UIIntro", "UISetting"}));
}

// The whole screen is the start button, but a door takes its own taps.
TEST_F(Intro, ATapOnADoorDoesNothingAndATapElsewhereStarts) {
    const auto tap = [this](engine::Vec2 at) {
        input.injectTouchDown(0, at);
        engine.step();
        input.injectTouchUp(0, std::nullopt);
        engine.step();
    };
    engine.step();
    const std::optional<engine::ui::UiRect> shop = ui.rectOf(intro->btnShop->gameObject());
    ASSERT_TRUE(shop);
    tap({(shop->x + shop->w / 2) * 0.5f, 540.0f - (shop->y + shop->h / 2) * 0.5f});
    EXPECT_EQ(shown(), "") << "the tap opens the shop and is not a start";
    EXPECT_TRUE(UIResShop::Instance());
    EXPECT_TRUE(intro->container->activeSelf());
    EXPECT_FALSE(ui.gameTouchPressed());
    UIResShop::hide();
    engine.step();
    tap({700.0f, 300.0f});
    EXPECT_EQ(shown(), "3");
    EXPECT_FALSE(intro->container->activeSelf());
}

// Three one-second steps of real time; a time scale of 0 does not hold them back.
TEST_F(Intro, TheCountDownRunsInRealTimeAndHandsOverToTheRun) {
    engine.time().setTimeScale(0.0f);
    intro->btnStart->click();
    EXPECT_EQ(shown(), "3");
    EXPECT_FALSE(intro->container->activeSelf()) << "the buttons hide while counting";
    struct Step {
        int frames;  // one frame is 1/60 s of the engine's real clock
        const char* shown;
    };
    for (const Step step : {Step{59, "3"}, Step{1, "2"}, Step{59, "2"}, Step{1, "1"}, Step{59, "1"}}) {
        steps(step.frames);
        EXPECT_EQ(shown(), step.shown) << "after " << step.frames << " more frames";
        EXPECT_TRUE(states.seen.empty());
    }
    steps(1);
    EXPECT_EQ(states.seen, std::vector<GameState>{GameState::play});
    EXPECT_EQ(manager->openDialogClasses(), std::vector<std::string>{"UIPlay"}) << "the HUD took the intro's place";
    steps(1);
    EXPECT_EQ(UIIntro::Instance(), nullptr) << "closed and destroyed";
}

TEST_F(Intro, PressingStartAgainRestartsTheStepInProgress) {
    intro->btnStart->click();
    steps(30);
    intro->btnStart->click();  // a fresh step of a whole second
    steps(59);
    EXPECT_EQ(shown(), "3");
    steps(1);
    EXPECT_EQ(shown(), "2");
    steps(120);
    EXPECT_EQ(states.seen, std::vector<GameState>{GameState::play}) << "play once, when the count reaches 0";
}

TEST_F(Intro, AStepThatStartsWhileTheIntroIsInactiveDoesNotCount) {
    intro->gameObject().setActive(false);
    intro->btnStart->click();  // a click on an inactive button does nothing
    intro->gameObject().setActive(true);
    intro->btnStart->click();
    intro->gameObject().setActive(false);  // the running step ends with its object
    steps(240);
    intro->gameObject().setActive(true);
    steps(240);
    EXPECT_TRUE(states.seen.empty());
    EXPECT_EQ(intro->delay, UIIntro::kCountDownSeconds);
}

/// The pixels of `image` inside `rect` (window pixels) close to `colour`.
int pixelsNear(const engine::Texture2D& image, const engine::RectF& rect, engine::Color colour) {
    int count = 0;
    for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.y + rect.h); ++y)
        for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.x + rect.w); ++x) {
            const engine::Color p = image.pixel(x, y);
            if (std::abs(p.r - colour.r) < 0.08f && std::abs(p.g - colour.g) < 0.08f && std::abs(p.b - colour.b) < 0.08f) ++count;
        }
    return count;
}

void collectTexts(engine::GameObject& object, std::vector<engine::ui::Text*>& out) {
    if (!object.activeInHierarchy()) return;
    if (auto* const text = object.getComponent<engine::ui::Text>(); text && !text->text().empty()) out.push_back(text);
    for (int i = 0; i < object.transform().childCount(); ++i) collectTexts(object.transform().child(i).gameObject(), out);
}

// Every label of the title screen, and then the count-down's number, is drawn where it
// belongs: inside the window, with glyph pixels of its colour and of its outline.
TEST_F(Intro, EveryTextIsDrawnInItsRectangle) {
    const auto checkTexts = [&](const std::string& shot) -> std::size_t {
        const auto image = frame(shot);
        EXPECT_TRUE(image);
        std::vector<engine::ui::Text*> texts;
        if (!image) return 0;
        collectTexts(intro->gameObject(), texts);
        for (const engine::ui::Text* text : texts) {
            const engine::RectF r = text->drawnRect();
            SCOPED_TRACE(text->text());
            EXPECT_GT(r.w, 0.0f);
            EXPECT_GE(r.x, 0.0f);
            EXPECT_GE(r.y, 0.0f);
            EXPECT_LE(r.x + r.w, 960.0f);
            EXPECT_LE(r.y + r.h, 540.0f);
            EXPECT_GT(pixelsNear(*image, r, text->style().color), 15) << "glyphs of the text's colour";
            EXPECT_GT(pixelsNear(*image, r, text->style().outlineColor), 15) << "the outline";
        }
        return texts.size();
    };
    EXPECT_EQ(checkTexts("intro"), 10u) << "start, six door labels, and the wallet's two and the best";
    intro->btnStart->click();
    EXPECT_EQ(checkTexts("intro-count"), 1u) << "only the count-down";
}

}  // namespace
