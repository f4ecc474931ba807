#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class GameMng;
class UIIntro;
class UIResShop;
class UIHat;
class UIVehicle;

/// The bot's shopping between runs (--bot-meta): on the intro it opens the shop through its
/// buttons, buys (and so wears) the cheapest hat it can afford and does not own, the cheapest
/// character it can afford, and a vehicle when coins are to spare, closes the shop and
/// lets the run start. One press every few frames, as a person would.
class ShopBot : public engine::Behaviour {
public:
    static constexpr int kStepFrames = 20;

    /// True while the bot is shopping on the open intro: the start button must wait.
    bool busy() const;

    /// Coins left over after a vehicle of `price`: the bot keeps as much again.
    static bool spares(int coins, int price) { return coins >= 2 * price; }

protected:
    void Update() override;

private:
    enum class Step { idle, shop, vehicle, hat };

    void plan(const GameMng& manager);
    void atShop(UIResShop& shop, GameMng& manager);
    void atVehicle(UIVehicle& dialog, GameMng& manager);
    void atHat(UIHat& dialog, GameMng& manager);

    /// The cheapest hat that can be paid and is not owned; -1 with none.
    static int hatToBuy(const GameMng& manager);
    static int characterToBuy(const GameMng& manager);
    static int vehicleToBuy(const GameMng& manager, const UIVehicle* dialog);

    engine::Ref<UIIntro> visited;  ///< the intro this visit belongs to
    Step step = Step::idle;
    int wait = 0;
    int hat = -1;
    int character = -1;
    bool vehicleDone = false;
};
