#pragma once

#include <set>
#include <string>
#include <tuple>

#include "core/States.h"
#include "engine/anim/Animator.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/Dialog.h"
#include "ui/widgets/ClickBinding.h"

/// The run's HUD, open for the whole run: the rush gauge and the metres run, the pause and
/// rush buttons, the jump input (a press on the play area no button takes, or a jump key), and
/// three small animations the run asks for: the rush button lighting up, the cloud over a
/// course rebuild, and a floating notice.
class UIPlay : public Dialog<UIPlay> {
public:
    engine::Ref<engine::ui::Button> btnPause;
    engine::Ref<engine::ui::Button> btnRush;
    engine::Ref<engine::ui::Image> imgPower;
    engine::Ref<engine::ui::Text> txtMeter;
    engine::Ref<engine::ui::Text> txtFx;
    engine::Ref<engine::GameObject> power;  ///< shown while the rush is available
    engine::Ref<engine::Animator> rush;
    engine::Ref<engine::Animator> cloud;
    engine::Ref<engine::Animator> fx;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("isDestroy", &UIPlay::isDestroy), field("isCancel", &UIPlay::isCancel),
                          field("btnPause", &UIPlay::btnPause),   field("btnRush", &UIPlay::btnRush),
                          field("imgPower", &UIPlay::imgPower),   field("txtMeter", &UIPlay::txtMeter),
                          field("txtFx", &UIPlay::txtFx),         field("power", &UIPlay::power),
                          field("rush", &UIPlay::rush),           field("cloud", &UIPlay::cloud),
                          field("fx", &UIPlay::fx)};
    }

    static void show() { Open(); }

    /// The jump input: true when the player presses, false when they let go. The first and
    /// second presses jump; after two jumps a press and its release switch the glide on and off.
    void jump(bool isJump);
    void activePower(bool isActive);
    void enableCloud(bool isEnable);
    /// Shows `text` floating for a moment; an empty text changes nothing.
    void displayFx(const std::string& text);
    void onGameState(GameState param);
    /// Fires the rush, as the rush button does.
    void onRush();

    /// The metre count as shown: whole metres (halves to the even neighbour) and " mét".
    static std::string meterText(float meter);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void onPause();
    void readJumpInput();
    void readRunKeys();

    ClickBinding pauseBinding;
    ClickBinding rushBinding;
    std::set<int> gameTouches_;  ///< touches that went down on the play area, not lifted yet
    std::string shownMeter_;     ///< the metre text last made, for shownMetres_
    int shownMetres_ = 0;
};
