#pragma once

#include <memory>
#include <string_view>

#include "engine/math/Vec.h"

class MdlCfg;
class EquipCfg;
class LimitEquipCfg;
class PlayerCfg;

/// The run's tuning constants (speeds are per step: 60 steps a second at any refresh rate), the save keys,
/// and the configuration assets the game manager is given.
struct Cfg {
    static constexpr engine::Vec2 mdlDistance{19.2f, 0.0f};    ///< between consecutive course pieces
    static constexpr engine::Vec2 cameraPosition{2.5f, 0.0f};  ///< how far the camera leads the runner
    static constexpr float runSpeed = 0.12f;
    static constexpr float maxSpeed = 0.16f;
    static constexpr float rushSpeed = 0.6f;
    static constexpr float jumpPower = 14.0f;
    static constexpr float downGravity = 4.0f;
    static constexpr float jumpGravity = 0.8f;
    static constexpr float rushDuration = 0.4f;  ///< unscaled seconds
    static constexpr float maxPower = 20.0f;
    static constexpr float magnetDuration = 10.0f;
    static constexpr int maxMdl = 4;

    static constexpr std::string_view gameData = "game_data";
    static constexpr std::string_view hatData = "hat_data";
    static constexpr std::string_view audioData = "audio_data";
    static constexpr std::string_view questData = "quest_data";
    static constexpr std::string_view dailyData = "daily_data";
    static constexpr std::string_view signData = "sign_data";
    static constexpr std::string_view vehicleData = "vehicle_data";
    static constexpr std::string_view questUpload = "quest_upload";
    static constexpr std::string_view spinData = "spin_data";
    static constexpr std::string_view ratingData = "rating_data_key";
    static constexpr std::string_view displayData = "display_data";

    /// The runner's speed at the start of a run: `runSpeed`, or the cap to try a course at top speed.
    float startSpeed = runSpeed;
    /// The index in the full catalogue of the only combo laid (a test's choice); -1 for the draw.
    int onlyCombo = -1;

    std::shared_ptr<const MdlCfg> mdlCfg;
    std::shared_ptr<const EquipCfg> hatCfg;
    std::shared_ptr<const LimitEquipCfg> powerCfg;
    std::shared_ptr<const LimitEquipCfg> vehicleCfg;
    std::shared_ptr<const PlayerCfg> playerCfg;
};
