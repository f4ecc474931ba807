#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Bhv.h"
#include "core/Events.h"
#include "core/States.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "game/Cfg.h"
#include "game/Course.h"
#include "game/DisplaySettings.h"
#include "game/PlayerRecords.h"
#include "game/RunFreeze.h"
#include "game/RunScore.h"
#include "game/RunScreens.h"
#include "game/RunState.h"
#include "game/Wallet.h"
#include "game/replay/RunReplays.h"
#include "protocol/ReplayFile.h"

class Player;

/// Owns a run: the game state, the course, the runner and the chaser, the stuck pause, and
/// the player's records. Reached through Singleton<GameMng>.
///
/// A face over small owners, each with one purpose: the records and their save path, the
/// wallet over the game record, where the run stands, its score, and the course.
class GameMng : public Bhv {
public:
    /// Authored: objects (the UI root among them) kept inactive until 0.2 s after activation.
    std::vector<engine::Ref<engine::GameObject>> elements;
    Cfg cfg;

    void startGame();
    bool IsStuck() const { return run_.isStuck; }
    Player* getPlayer() const { return player.get(); }
    GameState getGameState() const { return run_.state; }
    engine::Transform* getTheme() const { return course_.theme(); }

    /// Is the run frozen, and for what: the stuck pause, the game state, and the screens that
    /// hold the run (kept by them as they open and close). Every mover asks only this.
    RunFreeze getFreeze() const { return run_.freeze(); }
    bool isFrozen(Mover mover) const { return getFreeze().stops(mover); }
    /// A screen that holds the run calls this as it opens (true) and closes (false).
    void holdRun(Freeze screen, bool isHeld) { run_.hold(screen, isHeld); }

    /// Fullscreen and reduced motion, kept in "display_data".
    DisplaySettings& displaySettings() { return display_; }
    const DisplaySettings& displaySettings() const { return display_; }

    /// The screens the run opens, lent by the UI layer while it is up; nullptr without one.
    RunScreens* getScreens() const { return screens; }
    void setScreens(RunScreens* lent) { screens = lent; }

    // Player progress. `collect` and `getItem` take the names of the content ("coin", "gem",
    // "point", "meter"; "magnet" and "punch" for `collect`).
    bool collect(const std::string& item, int number, bool isSave);
    int getItem(const std::string& item) const;
    bool isHat(int index) const;
    bool selectHat(int index, bool isSave);
    bool unlockHat(int index);
    int getUsingHat() const;
    const std::optional<EquiptData>& getHatData() const { return records_.hatData; }
    bool isPlayer(int playerIndex) const;
    void selectPlayer(int index);
    int getUsingPlayer() const;
    void addVehicle(LimitData vehicle, bool isSave);
    /// Whether `price` of `currency` can be paid from the wallet.
    bool canPay(Currency currency, int price) const { return wallet_.canPay(currency, price); }
    /// Pays `price` of `currency` and saves, when it can be paid; false changes nothing.
    bool pay(Currency currency, int price);
    /// Takes one held vehicle unit, lowest index first, and saves; its index, or -1 with none.
    int spendVehicle();
    const std::optional<LimitData>& getVehicleData() const { return records_.vehicleData; }
    std::optional<std::string> getTutorial() const;
    std::optional<std::string> setTutorial(const std::string& tutorial);
    void signIn(const std::string& signToken, const std::string& userId);
    void signOut();
    std::optional<std::string> getSignToken() const;
    std::optional<std::string> getUserId() const;
    const std::optional<GameData>& getGameData() const { return records_.gameData; }

    // The run's score: what this run collected and ran, and the kept best distance.
    int getRunCoins() const { return score_.coins(); }
    int getRunGems() const { return score_.gems(); }
    int getRunMeter() const { return score_.meter(); }
    int getBestMeter() const { return records_.gameData ? records_.gameData->bestMeter : 0; }
    /// The last run ended beyond the best kept before it.
    bool isNewBest() const { return score_.isNewBest(); }
    /// The fewest coins any save of the game record has stored in this process (0 before one).
    int lowestSavedCoin() const { return records_.lowestSavedCoin(); }
    /// Vehicles ridden in this process.
    int rides() const { return rides_; }
    /// Saves every record that changed since it last reached the store (or whose save failed),
    /// and keeps the day's quests. Runs by itself when the app is sent away or quits and every
    /// 10 s of play; the pause dialog and the app's exit call it too.
    void savePoint();
    /// True once after saving started to fail: the player is to be told that progress cannot be
    /// saved (it stays in memory, and every later save point tries again).
    bool takeSaveNotice() { return records_.takeSaveNotice(); }

    // The course, as laid now (for the HUD's diagnostics and tests).
    const std::vector<engine::Ref<engine::Transform>>& getMdls() const { return course_.mdls(); }
    const std::vector<std::string>& getMdlCombos() const { return course_.mdlCombos(); }
    int getMdl() const { return course_.mdl(); }
    /// The index of the combo laid last in the course catalogue; -1 before the first.
    int getCombo() const { return course_.combo(); }

    // Replays (GameMngReplay.cpp). Every run is recorded while it is played.
    /// Set by the app before activation when this scene plays a replay: the records are made
    /// from it (nothing the data folder holds counts), and no run starts until startReplay.
    std::optional<protocol::ReplayStart> playback;
    RunReplays& replays() { return replays_; }
    const RunReplays& replays() const { return replays_; }
    /// A player's input to the run in progress, at this step (the screens call it).
    void recordInput(protocol::ReplayInput input);
    /// What the run in progress has given so far (or gave, once it has ended by a death).
    protocol::ReplayOutcome runOutcome() const;
    /// The run in progress ends here without a death (the game is left): its replay is kept.
    void endRun();
    /// The runner died: the run's replay ends with its outcome.
    void runnerDied();
    /// A playback's run: the recorded tutorial flag and random source, then startGame.
    void startReplay();
    bool isPlayback() const { return playback.has_value(); }

protected:
    void Enable() override;
    void OnStart() override;
    void OnUpdate() override;
    void Disable() override;

private:
    void onGameState(GameState state);
    /// At the start of a run: rides one held vehicle unit, if any (GameMngVehicle.cpp).
    void rideVehicle();
    /// Gives the ride back while the runner still holds it (its pool member listens only then).
    void endRide();
    void reset();
    /// The records a playback starts from, put over those just loaded.
    void applyPlaybackRecords(const protocol::ReplayStart& start);
    /// Where the recording of a run starts: the random source before the combo is drawn.
    void beginRecording();
    /// What was worn and ridden as `play` came.
    void notePlayStart();
    engine::Transform* initPlayer();
    void enableElements(bool isEnable);
    engine::Routine onDelayEnableElement(float delay);
    engine::Routine OnStartUI();
    engine::Routine onGenMdlCombos(float delay);
    engine::Routine onStuckEnd(float delay);

    // The course (GameMngCourse.cpp).
    void genMdlCombos();
    void initMdl();

    /// The run effects `collect` fires (GameMngProgress.cpp): a magnet, and the chaser punched back.
    void startMagnet();
    void punchChaser();
    void saveGameData() { records_.saveGameData(); }
    /// The save points of a frame: the app sent away or quitting, or the timed one.
    void keepProgress();

    PlayerRecords records_;
    DisplaySettings display_;
    Wallet wallet_{records_.gameData};
    RunState run_;
    RunScore score_;
    Course course_;
    engine::RoutineHandle gameCoroutine;  ///< the one course routine: the stuck end or the rebuild
    engine::Ref<Player> player;
    engine::Ref<engine::Transform> ride;  ///< the vehicle ridden in this run, while it lasts
    int rides_ = 0;
    RunReplays replays_;
    std::optional<std::uint32_t> deathStep_;  ///< the run's step of its death, once it died
    protocol::ReplayStage deathStage_ = protocol::ReplayStage::afterPhysics;
    RunScreens* screens = nullptr;  ///< not owned: the UI manager lends it while enabled
};
