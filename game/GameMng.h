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
#include "game/RunFreeze.h"
#include "game/RunScreens.h"
#include "game/SaveKeeper.h"
#include "game/records/EquiptData.h"
#include "game/records/GameData.h"
#include "game/records/LimitData.h"
#include "game/records/SignData.h"

class Player;

/// Owns a run: the game state, the course, the runner and the chaser, the stuck pause, and
/// the player's records. Reached through Singleton<GameMng>.
class GameMng : public Bhv {
public:
    /// Authored: objects (the UI root among them) kept inactive until 0.2 s after activation.
    std::vector<engine::Ref<engine::GameObject>> elements;
    Cfg cfg;

    void startGame();
    bool IsStuck() const { return isStuck; }
    Player* getPlayer() const { return player.get(); }
    GameState getGameState() const { return gameState; }
    engine::Transform* getTheme() const { return theme.get(); }

    /// Is the run frozen, and for what: the stuck pause, the game state, and the screens that
    /// hold the run (kept by them as they open and close). Every mover asks only this.
    RunFreeze getFreeze() const;
    bool isFrozen(Mover mover) const { return getFreeze().stops(mover); }
    /// A screen that holds the run calls this as it opens (true) and closes (false).
    void holdRun(Freeze screen, bool isHeld) { screenFreeze = screenFreeze.with(screen, isHeld); }

    /// The screens the run opens, lent by the UI layer while it is up; nullptr without one.
    RunScreens* getScreens() const { return screens; }
    void setScreens(RunScreens* lent) { screens = lent; }

    // Player progress.
    bool collect(const std::string& item, int number, bool isSave);
    int getItem(const std::string& item) const;
    bool isHat(int index) const;
    bool selectHat(int index, bool isSave);
    bool unlockHat(int index);
    int getUsingHat() const;
    const std::optional<EquiptData>& getHatData() const { return hatData; }
    bool isPlayer(int playerIndex) const;
    void selectPlayer(int index);
    int getUsingPlayer() const;
    void addVehicle(LimitData vehicle, bool isSave);
    /// Whether `price` of `currency` ("coin" or "gem") can be paid from the wallet.
    bool canPay(const std::string& currency, int price) const;
    /// Pays `price` of `currency` and saves, when it can be paid; false changes nothing.
    bool pay(const std::string& currency, int price);
    /// Takes one held vehicle unit, lowest index first, and saves; its index, or -1 with none.
    int spendVehicle();
    const std::optional<LimitData>& getVehicleData() const { return vehicleData; }
    std::optional<std::string> getTutorial() const;
    std::optional<std::string> setTutorial(const std::string& tutorial);
    void signIn(const std::string& signToken, const std::string& userId);
    void signOut();
    std::optional<std::string> getSignToken() const;
    std::optional<std::string> getUserId() const;
    const std::optional<GameData>& getGameData() const { return gameData; }

    // The run's score: what this run collected and ran, and the kept best distance.
    int getRunCoins() const { return runCoins; }
    int getRunGems() const { return runGems; }
    int getRunMeter() const { return runMeter; }
    int getBestMeter() const { return gameData ? gameData->bestMeter : 0; }
    /// The last run ended beyond the best kept before it.
    bool isNewBest() const { return newBest; }
    /// The fewest coins any save of the game record has stored in this process (0 before one).
    int lowestSavedCoin() const { return lowestSavedCoin_; }
    /// Vehicles ridden in this process.
    int rides() const { return rides_; }
    /// Saves every record that changed since it last reached the store (or whose save failed).
    /// Runs by itself when the app is sent away or quits and every 10 s of play; the pause
    /// dialog and the app's exit call it too.
    void savePoint();
    /// True once after saving started to fail: the player is to be told that progress cannot be
    /// saved (it stays in memory, and every later save point tries again).
    bool takeSaveNotice() { return saves.takeNotice(); }

    // The course, as laid now (for the HUD's diagnostics and tests).
    const std::vector<engine::Ref<engine::Transform>>& getMdls() const { return mdls; }
    const std::vector<std::string>& getMdlCombos() const { return mdlCombos; }
    int getMdl() const { return mdl; }
    /// The index of the combo laid last in the course catalogue; -1 before the first.
    int getCombo() const { return combo; }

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
    engine::Transform* initPlayer();
    void enableElements(bool isEnable);
    engine::Routine onDelayEnableElement(float delay);
    engine::Routine OnStartUI();
    engine::Routine onGenMdlCombos(float delay);
    engine::Routine onStuckEnd(float delay);

    // The course (GameMngCourse.cpp).
    void genMdlCombos();
    void initMdl();

    void loadGameData();
    void loadSignData();
    void loadHatData();
    void loadVehicleData();
    void saveGameData();
    void saveSignData();
    void saveHatData();
    void saveVehicleData();
    /// The save points of a frame: the app sent away or quitting, or the timed one.
    void keepProgress();

    std::vector<engine::Ref<engine::Transform>> mdls;
    std::optional<GameData> gameData;
    std::optional<EquiptData> hatData;
    std::optional<SignData> signData;
    std::optional<LimitData> vehicleData;
    engine::RoutineHandle gameCoroutine;
    engine::Ref<Player> player;
    engine::Ref<engine::Transform> theme;
    engine::Ref<engine::Transform> ride;  ///< the vehicle ridden in this run, while it lasts
    GameState gameState = GameState::none;
    std::vector<std::string> mdlCombos;
    int mdl = 0;
    int combo = -1;
    int runCoins = 0;
    int runGems = 0;
    int runMeter = 0;
    bool newBest = false;
    bool isStuck = false;
    int lowestSavedCoin_ = 0;
    int rides_ = 0;
    RunFreeze screenFreeze;
    RunScreens* screens = nullptr;  ///< not owned: the UI manager lends it while enabled
    SaveKeeper saves;
};
