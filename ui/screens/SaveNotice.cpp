/*
 * Checks once a frame for something to report and opens at most one notice per frame, the restore
 * report ahead of a save failure.
 */
#include "ui/screens/SaveNotice.h"

#include "core/Singleton.h"
#include "engine/store/SettingsStore.h"
#include "game/GameMng.h"
#include "game/Player.h"
#include "ui/UIMng.h"
#include "ui/screens/UINotify.h"

bool SaveNotice::runUnderWay(const GameMng& manager) {
    const Player* const runner = manager.getPlayer();
    return manager.getGameState() == GameState::play && runner && !runner->IsDie() &&
           !manager.isFrozen(Mover::runner);
}

void SaveNotice::Update() {
    GameMng* const manager = Singleton<GameMng>::Ins();
    // Without the screens' manager the notice could not open: the report waits for it.
    if (!manager || !UIMng::Instance() || runUnderWay(*manager)) return;
    if (!restoreTold_)
        if (const engine::SettingsStore* const store = engine::SettingsStore::current(); store && store->recovery()) {
            // Set before the notice opens and not cleared here, so this object tells of the
            // restore once; the return leaves a save failure for a later frame.
            restoreTold_ = true;
            const auto& recovery = *store->recovery();
            UINotify::onStoreRestored(recovery.fromCopy, recovery.newer.size());
            return;
        }
    // Taken only past the early returns above, so a report is not used up while no notice may
    // open.
    if (manager->takeSaveNotice()) UINotify::onSaveFailed();
}
