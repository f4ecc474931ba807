// The player's progress: the save points, the wallet, hats, characters, vehicles, the tutorial
// flag and the sign data. The records and their save path are PlayerRecords'.

#include <algorithm>

#include "core/Eventon.h"
#include "core/Singleton.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "game/GameMng.h"
#include "game/MrDeadline.h"
#include "game/Pickup.h"
#include "game/Player.h"
#include "meta/model/QuestReport.h"
#include "services/AudioMng.h"

void GameMng::savePoint() {
    records_.saveChanged();
    keepQuests();
}

void GameMng::keepProgress() {
    const engine::Input* const input = engine::Input::current();
    // The last frame before the process may be gone: the window closes, a stop signal came,
    // or the system takes the app away.
    const bool leaving = input && (input->quitRequested() || input->sentAway());
    const engine::Engine* const engine = engine::Engine::instance();
    // The tick is taken before the test below, not inside it, so the save timer also counts a
    // frame on which the app is leaving.
    const bool due = engine && records_.tick(engine->time().unscaledDeltaTime());
    if (leaving || due) savePoint();
}

// True means that the item was counted, not that it was saved or had an effect. Without a game
// record nothing happens, not even the magnet. A magnet leaves early, while a punch goes on and
// may still save. A counted item given with 5 adds 5 to the wallet and passes the same 5 to the
// run's score.
bool GameMng::collect(const std::string& item, int number, bool isSave) {
    if (item.empty() || !records_.gameData) return false;
    const std::optional<Pickup> pickup = pickupNamed(item);
    if (pickup && pickup->effect == Pickup::Effect::magnet) {
        startMagnet();
        return false;  // a magnet never saves
    }
    if (pickup && pickup->effect == Pickup::Effect::punch) punchChaser();
    if (pickup && pickup->count) {
        wallet_.add(*pickup->count, number);
        score_.collect(*pickup->count, number, run_.state == GameState::play, records_.gameData->bestMeter);
    }
    if (isSave) saveGameData();
    return pickup && pickup->count;
}

void GameMng::startMagnet() {
    Player* const runner = player.get();
    if (!runner) return;
    runner->onMagnet();
    if (screens) screens->displayFx("Nam Châm");
    if (AudioMng* const audio = Singleton<AudioMng>::Ins()) audio->Play(Audio::Sound, "magnet", false);
}

void GameMng::punchChaser() {
    if (MrDeadline* const chaser = Singleton<MrDeadline>::Ins()) chaser->onBack();
    if (screens) screens->displayFx("Deadline");
}

int GameMng::getItem(const std::string& item) const {
    const std::optional<Count> count = countNamed(item);
    return count ? wallet_.count(*count) : 0;
}

// Purchases: the one answer to "may this be bought?" is the wallet's, and this the one way to pay.
bool GameMng::pay(Currency currency, int price) {
    if (!canPay(currency, price)) return false;
    // Widened before the minus, so that negating cannot overflow; a price of 30 adds -30.
    wallet_.add(countOf(currency), -static_cast<std::int64_t>(price));
    saveGameData();
    return true;
}

bool GameMng::isHat(int index) const {
    const std::optional<EquiptData>& hats = records_.hatData;
    return hats && std::find(hats->equips.begin(), hats->equips.end(), index) != hats->equips.end();
}

bool GameMng::selectHat(int index, bool isSave) {
    if (!isHat(index)) return false;
    // isHat has passed, so the hat record is sure to exist here.
    records_.hatData->equip = index;
    if (isSave) records_.saveHatData();
    Eventon<ShopEquipUsingEvent>::Trigger(ShopEquipUsingEvent{});
    return true;
}

bool GameMng::unlockHat(int index) {
    if (!records_.hatData || isHat(index)) return false;
    // The hat joins the list first, because selectHat refuses one that is not in it; its save then
    // stores the new hat and the choice together. Nothing is paid here.
    records_.hatData->equips.push_back(index);
    selectHat(index, true);
    Eventon<ShopEquipUsingEvent>::Trigger(ShopEquipUsingEvent{});
    return true;
}

int GameMng::getUsingHat() const { return records_.hatData ? records_.hatData->equip : 0; }

bool GameMng::isPlayer(int playerIndex) const {
    const std::optional<GameData>& game = records_.gameData;
    return game && std::find(game->players.begin(), game->players.end(), playerIndex) != game->players.end();
}

void GameMng::selectPlayer(int index) {
    if (!records_.gameData) return;
    // Selecting also grants: an index not yet held joins the list, with no price asked.
    if (!isPlayer(index)) records_.gameData->players.push_back(index);
    // Set before initPlayer, which reads the choice back to pick the runner's template.
    records_.gameData->player = index;
    saveGameData();
    initPlayer();
}

int GameMng::getUsingPlayer() const { return records_.gameData ? records_.gameData->player : 0; }

// Replaces the whole vehicle record; units already held are not added to the new ones.
void GameMng::addVehicle(LimitData vehicle, bool isSave) {
    records_.vehicleData = std::move(vehicle);
    if (isSave) records_.saveVehicleData();
}

// Held counts of 0, 2, 1 become 0, 1, 1 and give index 1: the empty first entry is passed over.
int GameMng::spendVehicle() {
    if (!records_.vehicleData || !records_.vehicleData->items) return -1;
    std::vector<std::int32_t>& held = *records_.vehicleData->items;
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (held[i] <= 0) continue;
        --held[i];
        records_.saveVehicleData();
        return static_cast<int>(i);
    }
    return -1;
}

// An empty flag reads as none, so one cleared for a playback does not look like a tutorial step.
std::optional<std::string> GameMng::getTutorial() const {
    if (!records_.gameData || records_.gameData->tutorial.empty()) return std::nullopt;
    return records_.gameData->tutorial;
}

// Changes the record in memory only; it reaches the store with a later save. An empty result means
// that nothing was changed.
std::optional<std::string> GameMng::setTutorial(const std::string& tutorial) {
    if (tutorial.empty() || !records_.gameData) return std::nullopt;
    records_.gameData->tutorial = tutorial;
    return tutorial;
}

void GameMng::signIn(const std::string& signToken, const std::string& userId) {
    std::optional<SignData>& sign = records_.signData;
    // Token and id are taken together or not at all.
    if (signToken.empty() || userId.empty() || !sign) return;
    sign->signToken = signToken;
    sign->userId = userId;
    records_.saveSignData();
}

void GameMng::signOut() {
    std::optional<SignData>& sign = records_.signData;
    if (!sign) return;
    sign->signToken.reset();
    sign->userId.reset();
    records_.saveSignData();
}

// An empty token counts as absent, so a returned one has text in it.
std::optional<std::string> GameMng::getSignToken() const {
    const std::optional<SignData>& sign = records_.signData;
    if (!sign || !sign->signToken || sign->signToken->empty()) return std::nullopt;
    return sign->signToken;
}

std::optional<std::string> GameMng::getUserId() const {
    const std::optional<SignData>& sign = records_.signData;
    if (!sign || !sign->userId || sign->userId->empty()) return std::nullopt;
    return sign->userId;
}
