/*
 * Drives the endless course through the game manager and checks which pieces lie where, when the
 * course is rebuilt and which tune a run gets. A test builds the world, starts the game, lets the
 * start's pause run out and triggers play; from then on, moving the runner to the trigger point
 * and stepping one frame makes the course grow. When the combo's names are used up, a stuck pause
 * leads to a rebuild, whose two events the listener records by frame number. Times are counted in
 * frames, 60 to the second.
 */
#include <vector>

#include "../engine/AudioTestSupport.h"
#include "engine/core/Random.h"
#include "services/AudioMng.h"

#include "RunFixture.h"

namespace {

using run_test::RunFixture;

struct InitMdlListener {
    std::vector<std::pair<long, bool>> seen;  // (frame, isInit)
    void on(InitMdlEvent e) { seen.emplace_back(engine::Engine::instance()->time().frameCount(), e.isInit); }
};

// The event keeps the listener's address beyond any single test, so the destructor must
// unsubscribe it before the member goes away.
struct CourseFixture : RunFixture {
    InitMdlListener listener;
    CourseFixture() {
        Eventon<InitMdlEvent>::subscribe(Eventon<InitMdlEvent>::Delegate::of<&InitMdlListener::on>(&listener));
    }
    ~CourseFixture() override {
        Eventon<InitMdlEvent>::unsubscribe(Eventon<InitMdlEvent>::Delegate::of<&InitMdlListener::on>(&listener));
    }
    /// Puts the runner at the point where the course grows (5 units before the fourth piece).
    void toTriggerPoint() {
        // Needs at least four pieces laid. At the start the fourth is at 57.6, so the runner goes
        // to 52.6; each piece appended moves the point on by 19.2.
        const float x = manager->getMdls()[3]->position().x - 5.0f;
        runner()->transform().setPosition({x, 0.0f, 0.0f});
    }
};

TEST_F(CourseFixture, StartLaysFourPiecesThemeRunnerAndChaser) {
    build();
    manager->startGame();
    ASSERT_EQ(manager->getMdls().size(), 4u);
    const float expected[] = {0.0f, 19.2f, 38.4f, 57.6f};
    for (std::size_t i = 0; i < 4; ++i) {
        const engine::Vec3 at = manager->getMdls()[i]->position();
        EXPECT_FLOAT_EQ(at.x, expected[i]) << i;
        EXPECT_FLOAT_EQ(at.y, 0.0f) << i;
        EXPECT_EQ(templateOf(*manager->getMdls()[i]), "p" + std::to_string(i));
    }
    ASSERT_TRUE(manager->getTheme());
    EXPECT_EQ(manager->getTheme()->position(), (engine::Vec3{0.0f, 0.0f, 0.0f}));
    ASSERT_TRUE(runner());
    EXPECT_EQ(runner()->transform().position(), (engine::Vec3{0.0f, 0.0f, 0.0f})) << "2 units left of the manager";
    EXPECT_EQ(manager->getMdl(), 0);
    ASSERT_TRUE(Singleton<MrDeadline>::Ins());

    // While in intro the course never grows, however far the runner is.
    toTriggerPoint();
    // Only the game state holds the course back here, since the runner already stands at the
    // trigger point.
    frames(3);
    EXPECT_EQ(manager->getMdl(), 0);
}

TEST_F(CourseFixture, ComboIsUsedUpAfterItsNamesThenTheStuckPauseRebuilds) {
    build();
    manager->startGame();
    // The stuck end comes 0.2 s after the start, which is 12 frames; one more puts the test past
    // it.
    frames(13);  // past the start's stuck end
    Eventon<GameState>::Trigger(GameState::play);
    // Drops the events of the start itself, so that entries 0 and 1 below belong to the rebuild.
    listener.seen.clear();

    std::vector<std::string> appended;
    for (int i = 0; i < 6; ++i) {
        toTriggerPoint();
        frames(1);
        appended.push_back(templateOf(*manager->getMdls().back()));
        // Pieces 0 to 3 were laid at the start, so the first one appended is at 19.2 * 4 = 76.8
        // and the sixth at 172.8.
        EXPECT_FLOAT_EQ(manager->getMdls().back()->position().x, 19.2f * static_cast<float>(4 + i));
    }
    // Appending begins again at p0 although the start already laid p0 to p3, so six names last for
    // six triggers. The oldest piece leaves as a new one comes, which keeps the list at four.
    EXPECT_EQ(appended, (std::vector<std::string>{"p0", "p1", "p2", "p3", "p4", "p5"}));
    EXPECT_EQ(manager->getMdls().size(), 4u);
    EXPECT_FALSE(manager->IsStuck());

    toTriggerPoint();
    frames(1);
    const long stuckAt = engine.time().frameCount();
    EXPECT_TRUE(manager->IsStuck()) << "the seventh trigger enters the stuck pause instead of appending";

    // 60 frames to the rebuild and 12 to the stuck end leave 3 frames of running.
    frames(75);
    ASSERT_EQ(listener.seen.size(), 2u);
    EXPECT_TRUE(listener.seen[0].second);
    EXPECT_EQ(listener.seen[0].first - stuckAt, 60) << "the rebuild comes one second later";
    EXPECT_FALSE(listener.seen[1].second);
    EXPECT_EQ(listener.seen[1].first - listener.seen[0].first, 12) << "the stuck end 0.2 s after it";
    EXPECT_FALSE(manager->IsStuck());
    EXPECT_FLOAT_EQ(manager->getMdls().front()->position().x, 0.0f) << "the new course starts at x = 0";
    // At 0.12 units a frame the margin allows four frames of running, one more than expected.
    EXPECT_NEAR(runner()->transform().position().x, runner()->getStartPosition().x, 4 * 0.12f + 1e-4f)
        << "the runner went back to its start and has run the few frames since the stuck end";
}

TEST_F(CourseFixture, ARebuildWithoutACourseStillEndsThePause) {
    build();
    manager->startGame();
    frames(13);
    Eventon<GameState>::Trigger(GameState::play);
    for (int i = 0; i < 6; ++i) {
        toTriggerPoint();
        frames(1);
    }
    // Emptied only after the six appends, so the running course is used up normally and just the
    // rebuild finds nothing.
    combos->combos.clear();  // the next layout finds nothing to lay
    toTriggerPoint();
    frames(1);
    ASSERT_TRUE(manager->IsStuck());
    // One frame more than the 72 that the rebuild and the stuck end take together.
    frames(60 + 13);
    EXPECT_FALSE(manager->IsStuck());
    EXPECT_TRUE(manager->getMdls().empty());
}

TEST_F(CourseFixture, RestartGivesEverythingBackAndPlacesANewRunner) {
    build();
    manager->startGame();
    frames(13);
    Eventon<GameState>::Trigger(GameState::play);
    // The pointer is taken before the reset because the manager gives its pieces back then; the
    // object itself lives on, switched off.
    const engine::Transform* const firstPiece = manager->getMdls()[0].get();
    Eventon<GameState>::Trigger(GameState::reset);
    EXPECT_FALSE(firstPiece->gameObject().activeSelf());
    EXPECT_EQ(manager->getPlayer(), nullptr);
    EXPECT_EQ(Singleton<MrDeadline>::Ins(), nullptr) << "the chaser went back to the pool";
    manager->startGame();
    ASSERT_TRUE(runner());
    EXPECT_EQ(runner()->transform().position(), (engine::Vec3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(manager->getGameState(), GameState::intro);
}

/// A seed whose first draw out of `combos` is `combo`.
std::uint32_t seedDrawing(int combo, int combos) {
    // The combo must be one that range() can draw, or the search never ends. Trying a seed uses up
    // its first draw, so the caller has to seed again with the result.
    for (std::uint32_t seed = 1;; ++seed) {
        engine::Random::seed(seed);
        if (engine::Random::range(0, combos) == combo) return seed;
    }
}

// The first run after a launch on a combo without a tune of its own still plays one.
TEST_F(CourseFixture, EveryRunHasATuneCombosFromTwoOnKeepTheOneBefore) {
    engine::AudioDevice device{engine::test::headlessAudio()};
    std::filesystem::create_directories(root / "sounds");
    for (const char* tune : {"beach_theme", "street_theme"})
        engine::test::writeSineWav(root / "sounds" / (std::string(tune) + ".wav"), 0.5);
    // Each combo begins with a different piece, so the first piece laid tells which combo was
    // drawn.
    combos->combos = {MdlCombo{{"p0", "p1", "p2", "p3"}, "theme"}, MdlCombo{{"p1", "p2", "p3", "p4"}, "theme"},
                      MdlCombo{{"p2", "p3", "p4", "p5"}, "theme"}};
    build();
    // Created switched off and activated only once the source, the configuration and the loaded
    // tunes are in place.
    engine::GameObject& audioObject = engine.scene().createObject("audio", nullptr, false);
    AudioMng& audio = audioObject.addComponent<AudioMng>();
    audio.theme = engine.scene().createObject("theme", &audioObject.transform()).addComponent<engine::AudioSource>();
    audio.audioCfg = std::make_shared<AudioCfg>();
    audio.audioCfg->isLoad = true;
    audio.audioCfg->path = "sounds";
    audio.Load(*library);
    audioObject.setActive(true);
    manager->setTutorial("done");

    const struct {
        int combo;
        // Combo 2 comes twice: first with nothing before it, where it gets the beach tune, then
        // after combo 1, where it keeps the street tune. The second time shows that the tune is
        // kept and not merely set back to the first.
        const char* tune;
    } runs[] = {{2, "beach_theme"}, {1, "street_theme"}, {2, "street_theme"}, {0, "beach_theme"}};
    for (const auto& run : runs) {
        // Seeded right before the restart, so that the layout's choice of combo is the first draw;
        // the piece check below would show if another draw came earlier.
        engine::Random::seed(seedDrawing(run.combo, 3));
        Eventon<GameState>::Trigger(GameState::reset);
        manager->startGame();
        EXPECT_EQ(templateOf(*manager->getMdls()[0]), "p" + std::to_string(run.combo));
        EXPECT_EQ(audio.currentClip(Audio::Theme), run.tune) << "combo " << run.combo;
        EXPECT_TRUE(audio.theme->isPlaying()) << "combo " << run.combo;
    }
}

}  // namespace
