/*
 * Chooses the SQLite or PostgreSQL store from the prefix of the database address; an address that
 * fits neither is refused with a StoreError.
 */
#include "server/PostgresStore.h"
#include "server/SqliteStore.h"

namespace server {

std::unique_ptr<Store> openStore(const std::string_view url, const std::size_t connections) {
    constexpr std::string_view sqlite = "sqlite:";
    if (url.starts_with(sqlite)) {
        // From "sqlite:runner.db" this keeps "runner.db".
        const std::string_view file = url.substr(sqlite.size());
        if (file.empty()) throw StoreError("sqlite: no file named (sqlite:FILE)");
        return std::make_unique<SqliteStore>(std::filesystem::path(file), connections);
    }
    // The prefix stays on here, as libpq parses the URL itself.
    if (url.starts_with("postgresql://") || url.starts_with("postgres://"))
        return std::make_unique<PostgresStore>(std::string(url), connections);
    throw StoreError("unknown database address (sqlite:FILE or postgresql://...)");
}

}  // namespace server
