#pragma once

#include <string>
#include <tuple>

#include "core/States.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "ui/Dialog.h"

/// Freezes the run and shows one of three hints (jump, rush, hold). Showing a hint moves the
/// player's tutorial flag on: "jump" -> "rush" -> "hold" -> "done".
///
/// Game time stands still (time scale 0) while a hint is open and runs again (1) once it is
/// closed. The pause dialog is closed when a hint opens; when the pause dialog is opened over
/// a hint instead, its resume does not start the game under the hint, and a hint closed under
/// the pause leaves the game frozen for the pause.
class UITutorial : public Dialog<UITutorial> {
public:
    engine::Ref<engine::GameObject> jumpPanel;
    engine::Ref<engine::GameObject> rushPanel;
    engine::Ref<engine::GameObject> holdPanel;

    /// Opens the dialog and stops game time; a dialog that cannot open leaves time running.
    static void show();
    /// Closes the dialog and lets game time run, unless the pause dialog is open.
    static void hide();

    /// Shows only the hint for `tutorial` and advances the flag; no hint for an empty or
    /// unknown name, which leaves the flag as it is.
    void enablePanel(const std::string& tutorial);
    /// A death closes the dialog (leaving the time scale to whoever stops the run).
    void onPlayerState(PlayerState param);
    /// The back key closes the hint as hide does, so that game time runs again.
    void OnBackPressed() override;

    /// The pause dialog class, whose open instance a hint closes; set by the scene wiring.
    template <class Pause>
    static void setPauseDialog() {
        pauseDialog = [] { return static_cast<DialogBase*>(Pause::Instance()); };
        hidePause = [] { Pause::hide(); };
    }

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("jumpPanel", &UITutorial::jumpPanel), field("rushPanel", &UITutorial::rushPanel),
                          field("holdPanel", &UITutorial::holdPanel)};
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    /// Holds game time at 0 while the hint is open and no pause dialog is (the pause's resume
    /// sets it to 1 when it closes).
    void LateUpdate() override;

private:
    static bool runnerIsDead();
    static bool pauseIsOpen();
    static void setTimeScale(float scale);

    static inline DialogBase* (*pauseDialog)() = nullptr;
    static inline void (*hidePause)() = nullptr;
    bool subscribed = false;
};
