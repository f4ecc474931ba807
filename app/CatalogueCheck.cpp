/*
 * Checks the shop's catalogues as raw JSON, where a field that was left out can still be told from
 * one authored as zero or empty. checkCatalogues walks a small table that pairs each file with its
 * entry type's field names and its unique names, and checkCatalogue appends what it finds to one
 * shared list. A problem does not end the pass, and the lines come out in table and entry order.
 */
#include "app/CatalogueCheck.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <string_view>
#include <tuple>

#include "game/EquipCfg.h"
#include "game/PlayerCfg.h"
#include "meta/model/LimitEquipCfg.h"

namespace {

struct Catalogue {
    std::string_view file;                   ///< under the content root
    std::string_view list;                   ///< the member that holds the entries
    std::vector<std::string_view> fields;    ///< every field an entry authors
    std::vector<std::string_view> names;     ///< fields no two entries may share
};

// The names come from the fields() of the entry type itself, so a field added there becomes
// required in the catalogue without a change here. The views copy no text, so the names must
// outlive the returned list.
template <class Entry>
std::vector<std::string_view> fieldNames() {
    return std::apply([](const auto&... field) { return std::vector<std::string_view>{field.name...}; },
                      Entry::fields());
}

std::vector<Catalogue> shopCatalogues() {
    return {
        {"config/hat.json", "equips", fieldNames<EquipBase>(), {"equip"}},
        {"config/vehicle.json", "limitEquips", fieldNames<LimitEquipBase>(), {"equip"}},
        {"config/player.json", "players", fieldNames<PlayerBase>(), {"pName", "pTemplate"}},
    };
}

void checkCatalogue(const std::filesystem::path& root, const Catalogue& catalogue, std::vector<std::string>& problems) {
    std::ifstream in(root / catalogue.file);
    // A file that does not read is reported by its loader already.
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object() || !json.contains(catalogue.list) || !json[catalogue.list].is_array()) return;
    const nlohmann::json& entries = json[catalogue.list];

    // Keyed by field as well as value, so a pName that equals some pTemplate is no clash. The
    // value is the index of the first entry with that name: if entries 0, 2 and 5 share one, the
    // lines for 2 and 5 both point to [0].
    std::map<std::pair<std::string_view, std::string>, std::size_t> firstOfName;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const nlohmann::json& entry = entries[i];
        if (!entry.is_object()) continue;
        const std::string where = std::string(catalogue.file) + " " + std::string(catalogue.list) + "[" +
                                  std::to_string(i) + "]";
        for (const std::string_view field : catalogue.fields)
            if (!entry.contains(field)) problems.push_back(where + ": field '" + std::string(field) + "' is missing");
        for (const std::string_view field : catalogue.names) {
            if (!entry.contains(field) || !entry[field].is_string()) continue;
            const std::string name = entry[field].get<std::string>();
            const auto [first, isNew] = firstOfName.try_emplace({field, name}, i);
            if (!isNew)
                problems.push_back(where + ": field '" + std::string(field) + "' is '" + name + "', as in " +
                                   std::string(catalogue.list) + "[" + std::to_string(first->second) + "]");
        }
    }
}

}  // namespace

std::vector<std::string> checkCatalogues(const std::filesystem::path& contentRoot) {
    std::vector<std::string> problems;
    for (const Catalogue& catalogue : shopCatalogues()) checkCatalogue(contentRoot, catalogue, problems);
    return problems;
}
