#include "ui/screens/SaveNotice.h"

#include "core/Singleton.h"
#include "game/GameMng.h"
#include "ui/UIMng.h"
#include "ui/screens/UINotify.h"

void SaveNotice::Update() {
    GameMng* const manager = Singleton<GameMng>::Ins();
    // Without the screens' manager the notice could not open: the report waits for it.
    if (!manager || !UIMng::Instance()) return;
    if (manager->takeSaveNotice()) UINotify::onSaveFailed();
}
