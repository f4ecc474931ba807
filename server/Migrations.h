#pragma once

#include <span>
#include <string_view>

namespace server {

/// One step of the schema, written once for each back end; both describe the same tables.
struct Migration {
    int version;
    std::string_view sqlite;
    std::string_view postgres;
};

/// Every step, by version (1, 2, ...). A step is never edited once shipped: changes are new
/// steps. Each back end applies the steps above its recorded version in one transaction.
std::span<const Migration> migrations();

/// The version of the newest step.
int latestSchemaVersion();

}  // namespace server
