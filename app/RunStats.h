#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Events.h"
#include "core/States.h"
#include "engine/scene/Behaviour.h"

namespace engine {
class GameObject;
class Scene;
}

/// Counts what happened in this process for the summary: runs, deaths, course rebuilds,
/// rushes and magnets, the combos laid, and for every pool template the most copies ever alive at once.
/// Created before the pool hands anything out, so that it hears a copy given back while
/// that copy is still active.
class RunStats : public engine::Behaviour {
public:
    int runs = 0;
    int deaths = 0;
    int rebuilds = 0;
    int rushes = 0;
    int magnets = 0;
    int endScreens = 0;  ///< end screens opened: one per death, four seconds after it
    float lastMeter = 0.0f;
    std::map<std::string, std::size_t> peakAlive;  ///< by template name
    std::set<int> combosSeen;                      ///< indexes of the combos laid since the start

    /// Copies the pool made beyond the most that were ever alive at once, over all templates.
    std::size_t poolExcess() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void onGameState(GameState state);
    void onInitMdl(InitMdlEvent event);
    void onMagnet(ItemEvent::Magnet event);
    void onReturn(PoolMemberOnReturn event);
    void countAlive();
    /// Lists the scene's pool copies anew, each with its template's tally.
    void listMembers(const engine::Scene& scene);

    struct Tally {
        std::string name;       // the template's
        std::size_t alive = 0;  // copies alive at the last count
        std::size_t peak = 0;   // the most counted here; peakAlive holds at least this
    };
    struct Member {
        const engine::GameObject* object;
        std::size_t tally;  // index in tallies_
    };
    std::vector<Tally> tallies_;  // every template seen, in the order first seen
    std::vector<Member> members_;
    // The scene and its versions at the last count and listing: nothing to count again until
    // its activity moves, nothing to list again until a component comes or goes.
    const engine::Scene* countedScene_ = nullptr;
    std::uint64_t countedAt_ = 0;
    std::uint64_t listedAt_ = 0;
    int lastCombo_ = -1;  // the combo last put in combosSeen
    bool wasRush_ = false;
    bool wasDie_ = false;
    bool wasEnd_ = false;
};
