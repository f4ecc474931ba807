// The player's progress: loading and saving the records, the wallet, hats, characters,
// vehicles, the tutorial flag and the sign data.

#include <algorithm>

#include "core/Eventon.h"
#include "core/Singleton.h"
#include "game/GameMng.h"
#include "game/MrDeadline.h"
#include "game/Player.h"
#include "services/AudioMng.h"
#include "io/SaveSlot.h"
#include "ui/UIPlay.h"

void GameMng::loadGameData() {
    gameData = GameData{};
    if (std::optional<GameData> stored = saveslot::load<GameData>(Cfg::gameData)) gameData = std::move(*stored);
}

void GameMng::loadSignData() {
    signData = SignData{};
    if (std::optional<SignData> stored = saveslot::loadProtected<SignData>(Cfg::signData))
        signData = std::move(*stored);
}

void GameMng::loadHatData() {
    hatData = EquiptData{};
    if (std::optional<EquiptData> stored = saveslot::load<EquiptData>(Cfg::hatData)) hatData = std::move(*stored);
}

void GameMng::loadVehicleData() {
    vehicleData = LimitData{};
    if (std::optional<LimitData> stored = saveslot::load<LimitData>(Cfg::vehicleData))
        vehicleData = std::move(*stored);
}

void GameMng::saveGameData() {
    if (gameData) lowestSavedCoin_ = std::min(lowestSavedCoin_, gameData->coin);
    XmlIO::SetPrefs(Cfg::gameData, gameData);
}

void GameMng::saveSignData() {
    if (signData) saveslot::saveProtected(Cfg::signData, *signData);
}

void GameMng::saveHatData() { XmlIO::SetPrefs(Cfg::hatData, hatData); }

void GameMng::saveVehicleData() { XmlIO::SetPrefs(Cfg::vehicleData, vehicleData); }

bool GameMng::collect(const std::string& item, int number, bool isSave) {
    if (item.empty() || !gameData) return false;
    bool answer = false;
    if (item == "coin") {
        gameData->coin += number;
        answer = true;
    } else if (item == "gem") {
        gameData->gem += number;
        answer = true;
    } else if (item == "point") {
        gameData->point += number;
        answer = true;
    } else if (item == "meter") {
        gameData->meter += number;
        answer = true;
    } else if (item == "magnet") {
        // A magnet never saves.
        Player* const runner = player.get();
        if (!runner) return false;
        runner->onMagnet();
        if (UIPlay* const hud = UIPlay::Instance()) hud->displayFx("Nam Châm");
        if (AudioMng* const audio = Singleton<AudioMng>::Ins()) audio->Play(Audio::Sound, "magnet", false);
        return false;
    } else if (item == "punch") {
        if (MrDeadline* const chaser = Singleton<MrDeadline>::Ins()) chaser->onBack();
        if (UIPlay* const hud = UIPlay::Instance()) hud->displayFx("Deadline");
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
    return (currency == "coin" || currency == "gem") && gameData && getItem(currency) >= price;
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
