/*
 * Prints the store's quest totals as one JSON object per line, in the store's order.
 */
#include "server/Stats.h"

#include <nlohmann/json.hpp>

namespace server {

void writeStats(Store& store, std::ostream& out) {
    const auto text = [](const std::string& value) {
        // Invalid UTF-8 is written as the replacement character; by default `dump` would throw.
        return nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    for (const QuestTotal& total : store.questTotals())
        out << "{\"uid\": " << text(total.uid) << ", \"quest\": " << total.quest << ", \"day\": " << text(total.day)
            << ", \"total\": " << total.total << "}\n";
    out.flush();
}

}  // namespace server
