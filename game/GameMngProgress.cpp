// The player's progress: loading and saving the records, the wallet, hats, characters,
// vehicles, the tutorial flag and the sign data.

#include <algorithm>

#include "core/Eventon.h"
#include "core/Singleton.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "game/GameMng.h"
#include "game/MrDeadline.h"
#include "game/Player.h"
#include "game/Wallet.h"
#include "services/AudioMng.h"
#include "io/SaveSlot.h"
#include "meta/model/QuestReport.h"

void GameMng::loadGameData() {
    gameData = GameData{};
    if (std::optional<GameData> stored = saveslot::load<GameData>(Cfg::gameData)) gameData = std::move(*stored);
    wallet::clamp(*gameData);  // a negative or edited count reads within range
    // An empty tutorial flag would start no game at all: it reads as a new record's.
    if (gameData->tutorial.empty()) gameData->tutorial = GameData{}.tutorial;
    // What was read counts as saved: a save point writes only what changed since.
    saves.read(Cfg::gameData, toXml(*gameData));
}

void GameMng::loadSignData() {
    signData = SignData{};
    if (std::optional<SignData> stored = saveslot::loadProtected<SignData>(Cfg::signData))
        signData = std::move(*stored);
    saves.read(Cfg::signData, toXml(*signData));
}

void GameMng::loadHatData() {
    hatData = EquiptData{};
    if (std::optional<EquiptData> stored = saveslot::load<EquiptData>(Cfg::hatData)) hatData = std::move(*stored);
    saves.read(Cfg::hatData, toXml(*hatData));
}

void GameMng::loadVehicleData() {
    vehicleData = LimitData{};
    if (std::optional<LimitData> stored = saveslot::load<LimitData>(Cfg::vehicleData))
        vehicleData = std::move(*stored);
    saves.read(Cfg::vehicleData, toXml(*vehicleData));
}

// Each save tells the keeper how it went: a failed one keeps the record in memory, marks it
// for the next save point and has the player told.
void GameMng::saveGameData() {
    if (!gameData) return;
    lowestSavedCoin_ = std::min(lowestSavedCoin_, gameData->coin);
    saves.saved(Cfg::gameData, toXml(*gameData), XmlIO::SetPrefs(Cfg::gameData, *gameData));
}

void GameMng::saveSignData() {
    if (signData) saves.saved(Cfg::signData, toXml(*signData), saveslot::saveProtected(Cfg::signData, *signData));
}

void GameMng::saveHatData() {
    if (hatData) saves.saved(Cfg::hatData, toXml(*hatData), XmlIO::SetPrefs(Cfg::hatData, *hatData));
}

void GameMng::savePoint() {
    saves.restartClock();
    if (gameData && saves.changed(Cfg::gameData, toXml(*gameData))) saveGameData();
    if (hatData && saves.changed(Cfg::hatData, toXml(*hatData))) saveHatData();
    if (signData && saves.changed(Cfg::signData, toXml(*signData))) saveSignData();
    if (vehicleData && saves.changed(Cfg::vehicleData, toXml(*vehicleData))) saveVehicleData();
    keepQuests();
}

void GameMng::keepProgress() {
    const engine::Input* const input = engine::Input::current();
    // The last frame before the process may be gone: the window closes, a stop signal came,
    // or the system takes the app away.
    const bool leaving = input && (input->quitRequested() || input->sentAway());
    const engine::Engine* const engine = engine::Engine::instance();
    const bool due = engine && saves.tick(engine->time().unscaledDeltaTime());
    if (leaving || due) savePoint();
}

void GameMng::saveVehicleData() {
    if (vehicleData)
        saves.saved(Cfg::vehicleData, toXml(*vehicleData), XmlIO::SetPrefs(Cfg::vehicleData, *vehicleData));
}

bool GameMng::collect(const std::string& item, int number, bool isSave) {
    if (item.empty() || !gameData) return false;
    bool answer = false;
    const bool inRun = gameState == GameState::play;
    if (item == "coin") {
        gameData->coin = wallet::add(gameData->coin, number);
        if (inRun) runCoins = wallet::add(runCoins, number);
        answer = true;
    } else if (item == "gem") {
        gameData->gem = wallet::add(gameData->gem, number);
        if (inRun) runGems = wallet::add(runGems, number);
        answer = true;
    } else if (item == "point") {
        gameData->point = wallet::add(gameData->point, number);
        answer = true;
    } else if (item == "meter") {
        // A run's metres, at its end: the total grows, and the best moves up past it.
        gameData->meter = wallet::add(gameData->meter, number);
        runMeter = number;
        newBest = number > gameData->bestMeter;
        if (newBest) gameData->bestMeter = number;
        answer = true;
    } else if (item == "magnet") {
        // A magnet never saves.
        Player* const runner = player.get();
        if (!runner) return false;
        runner->onMagnet();
        if (screens) screens->displayFx("Nam Châm");
        if (AudioMng* const audio = Singleton<AudioMng>::Ins()) audio->Play(Audio::Sound, "magnet", false);
        return false;
    } else if (item == "punch") {
        if (MrDeadline* const chaser = Singleton<MrDeadline>::Ins()) chaser->onBack();
        if (screens) screens->displayFx("Deadline");
    }
    if (isSave) saveGameData();
    return answer;
}

int GameMng::getItem(const std::string& item) const {
    if (item.empty() || !gameData) return 0;
    if (item == "gem") return gameData->gem;
    if (item == "coin") return gameData->coin;
    if (item == "point") return gameData->point;
    if (item == "meter") return gameData->meter;
    return 0;
}

bool GameMng::isHat(int index) const {
    return hatData && std::find(hatData->equips.begin(), hatData->equips.end(), index) != hatData->equips.end();
}

bool GameMng::selectHat(int index, bool isSave) {
    if (!isHat(index)) return false;
    hatData->equip = index;
    if (isSave) saveHatData();
    Eventon<ShopEquipUsingEvent>::Trigger(ShopEquipUsingEvent{});
    return true;
}

bool GameMng::unlockHat(int index) {
    if (!hatData || isHat(index)) return false;
    hatData->equips.push_back(index);
    selectHat(index, true);
    Eventon<ShopEquipUsingEvent>::Trigger(ShopEquipUsingEvent{});
    return true;
}

int GameMng::getUsingHat() const { return hatData ? hatData->equip : 0; }

bool GameMng::isPlayer(int playerIndex) const {
    return gameData &&
           std::find(gameData->players.begin(), gameData->players.end(), playerIndex) != gameData->players.end();
}

void GameMng::selectPlayer(int index) {
    if (!gameData) return;
    if (!isPlayer(index)) gameData->players.push_back(index);
    gameData->player = index;
    saveGameData();
    initPlayer();
}

int GameMng::getUsingPlayer() const { return gameData ? gameData->player : 0; }

void GameMng::addVehicle(LimitData vehicle, bool isSave) {
    vehicleData = std::move(vehicle);
    if (isSave) saveVehicleData();
}

// Purchases: the one answer to "may this be bought?", and the one way to pay.

bool GameMng::canPay(const std::string& currency, int price) const {
    // A negative price would pay the player (and the lowest one cannot even be negated).
    return (currency == "coin" || currency == "gem") && gameData && price >= 0 && getItem(currency) >= price;
}

bool GameMng::pay(const std::string& currency, int price) {
    if (!canPay(currency, price)) return false;
    collect(currency, -price, true);
    return true;
}

int GameMng::spendVehicle() {
    if (!vehicleData || !vehicleData->items) return -1;
    std::vector<std::int32_t>& held = *vehicleData->items;
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (held[i] <= 0) continue;
        --held[i];
        saveVehicleData();
        return static_cast<int>(i);
    }
    return -1;
}

std::optional<std::string> GameMng::getTutorial() const {
    if (!gameData || gameData->tutorial.empty()) return std::nullopt;
    return gameData->tutorial;
}

std::optional<std::string> GameMng::setTutorial(const std::string& tutorial) {
    if (tutorial.empty() || !gameData) return std::nullopt;
    gameData->tutorial = tutorial;
    return tutorial;
}

void GameMng::signIn(const std::string& signToken, const std::string& userId) {
    if (signToken.empty() || userId.empty() || !signData) return;
    signData->signToken = signToken;
    signData->userId = userId;
    saveSignData();
}

void GameMng::signOut() {
    if (!signData) return;
    signData->signToken.reset();
    signData->userId.reset();
    saveSignData();
}

std::optional<std::string> GameMng::getSignToken() const {
    if (!signData || !signData->signToken || signData->signToken->empty()) return std::nullopt;
    return signData->signToken;
}

std::optional<std::string> GameMng::getUserId() const {
    if (!signData || !signData->userId || signData->userId->empty()) return std::nullopt;
    return signData->userId;
}
