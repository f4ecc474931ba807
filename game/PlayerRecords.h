#pragma once

#include <optional>

#include "game/SaveKeeper.h"
#include "game/records/EquiptData.h"
#include "game/records/GameData.h"
#include "game/records/LimitData.h"
#include "game/records/SignData.h"

/// The player's four records (game and wallet, hats, account, vehicle counts) and their way to
/// the store: each is read once, on the game manager's first frame, and written when it
/// changed. A save that fails keeps the record in memory and counts it as changed, so every
/// later save point tries again; the player is told once per run of failures.
class PlayerRecords {
public:
    std::optional<GameData> gameData;
    std::optional<EquiptData> hatData;
    std::optional<SignData> signData;
    std::optional<LimitData> vehicleData;

    /// Reads the four records, in the order game, sign, hat, vehicle: a missing or unreadable
    /// one is a new record.
    void load();

    void saveGameData();
    void saveSignData();
    void saveHatData();
    void saveVehicleData();

    /// Saves every record that changed since it last reached the store (or whose save failed).
    void saveChanged();

    /// Counts `seconds` of play; true when a timed save point is due.
    bool tick(double seconds) { return saves_.tick(seconds); }
    /// True once after saving started to fail.
    bool takeSaveNotice();
    /// The fewest coins any save of the game record has stored (0 before one).
    int lowestSavedCoin() const { return lowestSavedCoin_; }

private:
    void loadGameData();
    void loadSignData();
    void loadHatData();
    void loadVehicleData();

    SaveKeeper saves_;
    int lowestSavedCoin_ = 0;
};
