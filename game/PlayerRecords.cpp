#include "game/PlayerRecords.h"

#include <algorithm>

#include "engine/store/SettingsStore.h"
#include "game/Cfg.h"
#include "game/Wallet.h"
#include "io/SaveSlot.h"
#include "io/XmlIO.h"

void PlayerRecords::load() {
    loadGameData();
    loadSignData();
    loadHatData();
    loadVehicleData();
}

// What was read counts as saved: a save point writes only what changed since.

void PlayerRecords::loadGameData() {
    gameData = saveslot::load<GameData>(Cfg::gameData).value_or(GameData{});
    // A negative or edited count reads within range, and the log says what was replaced.
    for (const std::string& replaced : Wallet::clamp(*gameData)) saveslot::warnReplaced(Cfg::gameData, replaced);
    // An empty tutorial flag would start no game at all: it reads as a new record's.
    if (gameData->tutorial.empty()) {
        gameData->tutorial = GameData{}.tutorial;
        saveslot::warnReplaced(Cfg::gameData, "an empty tutorial read as \"" + gameData->tutorial + "\"");
    }
    saves_.read(Cfg::gameData, toXml(*gameData));
}

void PlayerRecords::loadSignData() {
    signData = saveslot::loadProtected<SignData>(Cfg::signData).value_or(SignData{});
    saves_.read(Cfg::signData, toXml(*signData));
}

void PlayerRecords::loadHatData() {
    hatData = saveslot::load<EquiptData>(Cfg::hatData).value_or(EquiptData{});
    saves_.read(Cfg::hatData, toXml(*hatData));
}

void PlayerRecords::loadVehicleData() {
    vehicleData = saveslot::load<LimitData>(Cfg::vehicleData).value_or(LimitData{});
    saves_.read(Cfg::vehicleData, toXml(*vehicleData));
}

// Each save tells the keeper what the store was handed; a write that fails is the store's to
// keep and write again, and the player is told by takeSaveNotice.
void PlayerRecords::saveGameData() {
    if (!gameData) return;
    lowestSavedCoin_ = std::min(lowestSavedCoin_, gameData->coin);
    saves_.saved(Cfg::gameData, toXml(*gameData), XmlIO::SetPrefs(Cfg::gameData, *gameData));
}

void PlayerRecords::saveSignData() {
    if (signData) saves_.saved(Cfg::signData, toXml(*signData), saveslot::saveProtected(Cfg::signData, *signData));
}

void PlayerRecords::saveHatData() {
    if (hatData) saves_.saved(Cfg::hatData, toXml(*hatData), XmlIO::SetPrefs(Cfg::hatData, *hatData));
}

void PlayerRecords::saveVehicleData() {
    if (vehicleData)
        saves_.saved(Cfg::vehicleData, toXml(*vehicleData), XmlIO::SetPrefs(Cfg::vehicleData, *vehicleData));
}

void PlayerRecords::saveChanged() {
    saves_.restartClock();
    // One transaction: these, after what the store kept from a failed write (alone if nothing changed).
    const saveslot::Together together;
    if (gameData && saves_.changed(Cfg::gameData, toXml(*gameData))) saveGameData();
    if (hatData && saves_.changed(Cfg::hatData, toXml(*hatData))) saveHatData();
    if (signData && saves_.changed(Cfg::signData, toXml(*signData))) saveSignData();
    if (vehicleData && saves_.changed(Cfg::vehicleData, toXml(*vehicleData))) saveVehicleData();
}

bool PlayerRecords::takeSaveNotice() {
    const engine::SettingsStore* const store = engine::SettingsStore::current();
    return store && saves_.takeNotice(store->failureRuns());
}
