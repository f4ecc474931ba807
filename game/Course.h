#pragma once

#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

struct MdlCfg;

/// The course of a run: the pieces laid from one combo, 19.2 units apart, and its theme
/// background, all taken from the pool and given back to it. It grows one piece ahead of the
/// runner until the combo is used up.
class Course {
public:
    /// What `grow` did.
    enum class Growth { waiting, grown, usedUp };

    /// Gives back the old pieces and theme, then lays the first pieces of a combo drawn from
    /// `combos` (the tutorial's, combo 0, while `tutorial` is true) and its theme, and picks
    /// the theme's tune. True once the pieces are laid; false when there was nothing to lay
    /// (no catalogue, theme, pool or pieces).
    bool lay(const MdlCfg* combos, bool tutorial);
    /// Lays the combo's next piece once the runner at `runnerX` comes near the newest one, and
    /// gives back the oldest; `usedUp` when the combo has no piece left to lay.
    Growth grow(float runnerX);
    /// Gives back every piece and forgets the combo (the theme stays until the next lay).
    void clear();

    const std::vector<engine::Ref<engine::Transform>>& mdls() const { return mdls_; }
    const std::vector<std::string>& mdlCombos() const { return mdlCombos_; }
    /// The index in mdlCombos of the next piece to lay.
    int mdl() const { return mdl_; }
    /// The index of the combo laid last in the catalogue; -1 before the first.
    int combo() const { return combo_; }
    engine::Transform* theme() const { return theme_.get(); }

private:
    void giveBackPieces();

    std::vector<engine::Ref<engine::Transform>> mdls_;  ///< oldest first
    std::vector<std::string> mdlCombos_;
    engine::Ref<engine::Transform> theme_;
    int mdl_ = 0;
    int combo_ = -1;
};
