/*
 * Follows the names that code and config files use to the templates, sounds, screens and animator
 * clips they should lead to, and gathers a line of text for those that lead nowhere. A Checker
 * first takes over the library's own load errors, then loads the pool and the sounds, which the
 * later checks search. Its helpers add to the shared problem list themselves, so a caller only
 * skips what depends on a lost item. Course pieces found on the way are kept for the platform
 * check, which comes last.
 */
#include "app/ContentCheck.h"

#include "app/CatalogueCheck.h"
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string_view>

#include "engine/anim/AnimatorController.h"
#include "engine/content/ComponentType.h"
#include "engine/content/ContentError.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/ObjectPath.h"
#include "game/MdlCfg.h"
#include "game/PlayerCfg.h"
#include "meta/model/LimitEquipCfg.h"
#include "services/AudioCfg.h"
#include "services/PoolCfg.h"
#include "ui/UICfg.h"

namespace {

using engine::content::Template;

// Names the run's code asks for by literal.
constexpr std::array<std::string_view, 7> kRunTemplates = {"mr_deadline", "fx_collect", "fx_hit", "fx_smoke",
                                                           "fx_cry",      "fx_shield",  "hat"};
// The size is written by hand: more names than it allows do not compile, but a size left too large
// pads the array with empty names, which would then be looked up as well.
constexpr std::array<std::string_view, 13> kSounds = {"click",    "collect",     "magnet",     "rush",
                                                      "crash",    "collision",   "bone_break", "plat_run_on",
                                                      "chainsaw", "cheer",       "baby_crying", "beach_theme",
                                                      "street_theme"};
// Every screen the game opens, by the class its layout's root holds.
constexpr std::array<std::string_view, 17> kScreens = {
    "UISplash", "UIIntro",  "UIPlay",        "UIPause",     "UIEnd",   "UITutorial", "UINotify", "UIGetItem", "UISign",
    "UISetting", "UIQuest", "UIMission",     "UIResShop",   "UIHat",   "UIVehicle",  "UISpin",   "UIDailyReward"};
// Compared letter for letter with the names of the controller's clips; see hasClip.
constexpr std::array<std::string_view, 5> kRunnerStates = {"Idle", "Run", "Jump_1", "Hit", "Die"};
constexpr std::array<std::string_view, 3> kChaserStates = {"Move", "Move2", "Hit"};

// Walks down one child per name, starting below `root`, whose own name is not part of the path.
// Among siblings of one name the first is taken. Null means a path that cannot be split or a step
// with no such child. The pointer reaches into the template and lives no longer than it does.
const Template::Node* findNode(const Template::Node& root, std::string_view path) {
    const auto names = engine::content::splitObjectPath(path);
    if (!names) return nullptr;
    const Template::Node* node = &root;
    for (const std::string_view name : *names) {
        const auto it = std::find_if(node->children.begin(), node->children.end(),
                                     [&](const Template::Node& child) { return child.name == name; });
        if (it == node->children.end()) return nullptr;
        node = &*it;
    }
    return node;
}

// Looks at this one object only, not at its children, and gives the first component of that type.
const Template::AuthoredComponent* findComponent(const Template::Node& node, std::string_view type) {
    for (const auto& component : node.components)
        if (component.type && component.type->name() == type) return &component;
    return nullptr;
}

// The value comes back as it was authored, with no check of its type, so callers test is_string()
// or is_object() before they read it.
const nlohmann::json* findField(const Template::AuthoredComponent& component, std::string_view name) {
    for (const auto& [slot, value] : component.fields)
        if (slot && slot->name == name) return &value;
    return nullptr;
}

// Good for one run(): the pool, the sounds, the pieces and the missing-template counts build up in
// the members while it works. problems_ may only grow at its end, because missingTemplates_ holds
// indices into it.
class Checker {
public:
    explicit Checker(engine::content::ContentLibrary& library) : library_(library) {}

    // The order matters: pool_ and audio_ are loaded before requireTemplate and requireSound
    // search them, and checkCombos must fill pieces_ before the platform loop at the end.
    std::vector<std::string> run() {
        reportLoadErrors(library_.checkAll());

        const auto authoredPool = library_.loadConfig<PoolCfg>("pool");
        if (!authoredPool) {
            // No template could be looked up without the pool, so the run ends here, and the
            // screens and catalogues go unchecked as well. Lost audio settings, below, do not end
            // it.
            problems_.push_back("config/pool.json: missing or unreadable; no pool template can be checked");
            return problems_;
        }
        pool_ = *authoredPool;
        pool_.Load(library_);
        if (const auto authoredAudio = library_.loadConfig<AudioCfg>("audio")) {
            audio_ = *authoredAudio;
            audio_.Load(library_);
        } else {
            problems_.push_back("config/audio.json: missing or unreadable; no sound can be checked");
        }

        checkCombos();
        checkPlayers();
        checkVehicles();
        checkScreens();
        for (std::string& problem : checkCatalogues(library_.root())) problems_.push_back(std::move(problem));
        for (const std::string_view name : kRunTemplates) requireTemplate(std::string(name), "the run");
        for (const std::string_view name : kSounds) requireSound(std::string(name), "the game");
        // A lost mr_deadline was already reported by the loop over kRunTemplates, so here it is
        // passed over.
        if (const auto chaser = pool_.GetTemplate("mr_deadline"))
            requireStates(*chaser, "MrDeadline", kChaserStates);
        for (const auto& piece : pieces_) checkPlatAnimations(*piece);
        return problems_;
    }

private:
    /// Every load problem, but a missing file once, however many places ask for it: one lost
    /// picture of the ground would otherwise fill the report with a line per tile.
    void reportLoadErrors(const engine::content::ContentErrors& errors) {
        struct Missing {
            std::size_t users = 0;
            std::string firstUser;
        };
        // The map counts and `order` remembers: walking the map would sort the files by name,
        // while `order` keeps them as they first turned up.
        std::map<std::string, Missing> missing;
        std::vector<std::string> order;
        for (const auto& error : errors) {
            const auto file = engine::content::missingAssetOf(error.problem);
            if (!file) {
                problems_.push_back(error.message());
                continue;
            }
            Missing& entry = missing[*file];
            // The old count is compared, so only the first user enters this branch. Three tiles
            // asking for one picture leave `users` at 3 and give one line, "3 places ask for it",
            // with the first tile's message.
            if (entry.users++ == 0) {
                entry.firstUser = error.message();
                order.push_back(*file);
            }
        }
        for (const std::string& file : order) {
            const Missing& entry = missing[file];
            problems_.push_back(file + ": the file is missing; " + std::to_string(entry.users) +
                                (entry.users == 1 ? " place asks" : " places ask") + " for it, the first: " +
                                entry.firstUser);
        }
    }

    void checkScreens() {
        const auto authored = library_.loadConfig<UICfg>("ui");
        if (!authored) return problems_.push_back("config/ui.json: missing or unreadable; no screen can be checked");
        UICfg ui = *authored;
        ui.Load(library_);
        for (const std::string_view screen : kScreens) {
            // A layout counts by the component at its root, not by its file name; the file named
            // in the message below is only where such a layout is expected.
            const bool found = std::any_of(ui.dialogs.begin(), ui.dialogs.end(), [&](const auto& layout) {
                return layout && findComponent(layout->root(), screen) != nullptr;
            });
            if (!found)
                problems_.push_back("templates/" + ui.path + "/" + std::string(screen) + ".json: missing; no layout in '" +
                                    ui.path + "' has the screen " + std::string(screen) + " at its root");
        }
    }

    void checkCombos() {
        const auto mdl = library_.loadConfig<MdlCfg>("mdl");
        if (!mdl) return problems_.push_back("config/mdl.json: missing or unreadable");
        if (mdl->combos.empty()) problems_.push_back("config/mdl.json: no combo");
        for (std::size_t c = 0; c < mdl->combos.size(); ++c) {
            const MdlCombo& combo = mdl->combos[c];
            const std::string where = "config/mdl.json combo " + std::to_string(c);
            if (combo.mdls.size() < 4) problems_.push_back(where + ": fewer than four pieces");
            // Pieces that were found are kept for checkPlatAnimations. The set holds a template
            // once, so a piece laid by several combos does not have its platforms reported again.
            // The theme must exist too but is not kept.
            for (const auto& name : combo.mdls)
                if (const auto piece = requireTemplate(name, where)) pieces_.insert(piece);
            requireTemplate(combo.theme, where + " theme");
        }
    }

    void checkPlayers() {
        const auto players = library_.loadConfig<PlayerCfg>("player");
        if (!players) return problems_.push_back("config/player.json: missing or unreadable");
        if (players->players.empty()) problems_.push_back("config/player.json: no character");
        for (const PlayerBase& player : players->players) {
            const std::string where = "config/player.json character '" + player.pName + "'";
            // One authored name stands for four things: "x" needs the pool templates "x" and
            // "x_ui" and the sounds "x_jump" and "x_get_hit". The runner's states can be checked
            // only when "x" itself was found.
            if (const auto runner = requireTemplate(player.pTemplate, where))
                requireStates(*runner, "Player", kRunnerStates);
            requireTemplate(player.pTemplate + "_ui", where + " preview");
            requireSound(player.pTemplate + "_jump", where);
            requireSound(player.pTemplate + "_get_hit", where);
        }
    }

    void checkVehicles() {
        const auto vehicles = library_.loadConfig<LimitEquipCfg>("vehicle");
        if (!vehicles) return problems_.push_back("config/vehicle.json: missing or unreadable");
        for (const LimitEquipBase& vehicle : vehicles->limitEquips) {
            const std::string where = "config/vehicle.json vehicle '" + vehicle.equip + "'";
            const auto ride = requireTemplate(vehicle.ride, where + " ride");
            // Riding shields the runner only when the ride's root is named as a shield.
            if (ride && ride->root().name.find("shield") == std::string::npos)
                problems_.push_back(where + ": the ride's root name has no 'shield' in it");
        }
    }

    /// A missing template is told once, with how many more places ask for it: a piece that
    /// does not load is named by every combo that lays it.
    std::shared_ptr<const Template> requireTemplate(const std::string& name, const std::string& askedBy) {
        // An empty name is never put to the pool and counts as missing; all askers with an empty
        // name share one line.
        auto found = name.empty() ? nullptr : pool_.GetTemplate(name);
        if (!found) {
            const std::string text = askedBy + ": pool template '" + name + "' is not in any folder of config/pool.json";
            // problems_.size() is read before the push below, so it is the index the new line will
            // get. For a name already known, try_emplace leaves the stored entry alone, and `told`
            // leads to the first asker's line.
            const auto [told, first] = missingTemplates_.try_emplace(name, MissingTemplate{problems_.size(), text, 0});
            if (first) {
                problems_.push_back(text);
            } else {
                const std::size_t more = ++told->second.moreAskers;
                // Rebuilt from the first asker's text rather than from the current line, or the
                // counts would pile up. With three combos laying one lost piece, the line ends
                // first in "(and 1 more place asks for it)" and then in "(and 2 more places ask
                // for it)".
                problems_[told->second.line] = told->second.text + " (and " + std::to_string(more) +
                                               (more == 1 ? " more place asks" : " more places ask") + " for it)";
            }
        }
        return found;
    }

    void requireSound(const std::string& name, const std::string& askedBy) {
        // Unlike a template, a lost sound gets a line for each place that asks for it.
        if (audio_.GetClip(name)) return;
        // The clips are the sound files of the folder config/audio.json names.
        const std::filesystem::path folder = library_.root() / audio_.path;
        // With an error_code these tests do not throw: a folder that is absent makes both false,
        // and the sound is reported as missing. The disk is asked only to tell a file that failed
        // to load from one that is not there.
        std::error_code error;
        const bool onDisk = std::filesystem::is_regular_file(folder / (name + ".wav"), error) ||
                            std::filesystem::is_regular_file(folder / (name + ".ogg"), error);
        problems_.push_back(askedBy + ": sound '" + name + "': " +
                            (onDisk ? "its file in " + audio_.path + "/ did not load"
                                    : audio_.path + "/" + name + ".wav (or .ogg) is missing"));
    }

    /// The controller of the Animator on the object that `behaviour`'s `animator` field names.
    std::shared_ptr<const engine::AnimatorController> controllerOf(const Template& tree, const Template::Node& node,
                                                                   const Template::AuthoredComponent& behaviour,
                                                                   const std::string& where) {
        // The field holds an object path from the template's root, not from `node`, which only
        // serves the message. Each way to fail adds its own line and gives null, so callers need
        // no message of theirs.
        const nlohmann::json* path = findField(behaviour, "animator");
        if (!path || !path->is_string()) {
            problems_.push_back(where + ": names no animator");
            return nullptr;
        }
        const Template::Node* target = findNode(tree.root(), path->get<std::string>());
        const Template::AuthoredComponent* animator = target ? findComponent(*target, "Animator") : nullptr;
        const nlohmann::json* controller = animator ? findField(*animator, "controller") : nullptr;
        // One test covers three failures: no object at the path, no Animator on it, and no
        // controller authored as a string.
        if (!controller || !controller->is_string()) {
            problems_.push_back(where + ": the object '" + path->get<std::string>() + "' of " + node.path +
                                " has no Animator with a controller");
            return nullptr;
        }
        std::string problem;
        auto loaded = library_.assets().find<engine::AnimatorController>(controller->get<std::string>(), problem);
        if (!loaded) problems_.push_back(where + ": " + problem);
        return loaded;
    }

    // A template over N because the state lists differ in length. The behaviour must sit on the
    // root object, while its Animator may be on whichever object the field names. Without a
    // controller nothing is compared, as controllerOf has reported that.
    template <std::size_t N>
    void requireStates(const Template& tree, std::string_view behaviourType, const std::array<std::string_view, N>& states) {
        const std::string where = tree.file() + " " + std::string(behaviourType);
        const Template::AuthoredComponent* behaviour = findComponent(tree.root(), behaviourType);
        if (!behaviour) return problems_.push_back(tree.file() + ": the root has no " + std::string(behaviourType));
        const auto controller = controllerOf(tree, tree.root(), *behaviour, where);
        if (!controller) return;
        for (const std::string_view state : states)
            if (!hasClip(*controller, state))
                problems_.push_back(where + ": the animator has no state '" + std::string(state) + "'");
    }

    /// Every platform's "anim_" states exist in its animator.
    void checkPlatAnimations(const Template& tree) { checkPlatNode(tree, tree.root()); }

    void checkPlatNode(const Template& tree, const Template::Node& node) {
        if (const Template::AuthoredComponent* plat = findComponent(node, "Plat")) {
            const nlohmann::json* spr = findField(*plat, "spr");
            // A platform need not have an animator: without one in `spr` it passes in silence,
            // whereas controllerOf would report it.
            if (spr && spr->is_object() && spr->contains("animator") && (*spr)["animator"].is_string()) {
                const std::string where = tree.file() + " " + node.path + " Plat";
                const Template::Node* target = findNode(tree.root(), (*spr)["animator"].get<std::string>());
                const Template::AuthoredComponent* animator = target ? findComponent(*target, "Animator") : nullptr;
                const nlohmann::json* controllerPath = animator ? findField(*animator, "controller") : nullptr;
                std::string problem;
                const auto controller =
                    controllerPath && controllerPath->is_string()
                        ? library_.assets().find<engine::AnimatorController>(controllerPath->get<std::string>(), problem)
                        : nullptr;
                // The same line covers a path that leads nowhere, an object without an Animator
                // and a controller that did not load.
                if (!controller) {
                    problems_.push_back(where + ": its animator has no controller");
                } else {
                    for (const char* key : {"animDefault", "animRunOn"}) {
                        // An absent or empty key asks for no clip and is skipped. A value of
                        // "bend" needs a clip called "anim_bend"; the prefix is not part of the
                        // authored value.
                        if (!spr->contains(key) || !(*spr)[key].is_string() || (*spr)[key].get<std::string>().empty()) continue;
                        const std::string state = "anim_" + (*spr)[key].get<std::string>();
                        if (!hasClip(*controller, state))
                            problems_.push_back(where + ": the animator has no state '" + state + "'");
                    }
                }
            }
        }
        // Stands outside the test for Plat, so platforms below another platform or below plain
        // objects are reached as well.
        for (const auto& child : node.children) checkPlatNode(tree, child);
    }

    static bool hasClip(const engine::AnimatorController& controller, std::string_view name) {
        return std::any_of(controller.clips().begin(), controller.clips().end(),
                           [&](const engine::AnimationClip& clip) { return clip.name == name; });
    }

    engine::content::ContentLibrary& library_;
    PoolCfg pool_;
    AudioCfg audio_;
    // Filled by checkCombos and compared by pointer; sharing ownership keeps the templates alive
    // until the platform check.
    std::set<std::shared_ptr<const Template>> pieces_;
    struct MissingTemplate {
        std::size_t line = 0;        ///< its line in problems_
        std::string text;            ///< that line as the first place asked
        std::size_t moreAskers = 0;  ///< places that asked for it after the first
    };
    std::map<std::string, MissingTemplate> missingTemplates_;
    std::vector<std::string> problems_;
};

}  // namespace

// Each call uses a new Checker, so lines and counts from an earlier one do not carry over. An
// empty result means that no check found a problem.
std::vector<std::string> checkGameContent(engine::content::ContentLibrary& library) {
    Checker checker(library);
    return checker.run();
}
