#pragma once

#include <string>
#include <tuple>

#include "engine/reflect/Fields.h"

/// The deployment settings of the game server (content/config/server.json), shared with the
/// server program: the base address, the "checksum" every request carries, a CA file for a
/// self-hosted server's own CA (empty: the system's), and the store page's address.
struct ServerCfg {
    std::string baseUrl;
    std::string checksum;
    std::string caFile;
    std::string storeUrl;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("baseUrl", &ServerCfg::baseUrl), field("checksum", &ServerCfg::checksum),
                          field("caFile", &ServerCfg::caFile), field("storeUrl", &ServerCfg::storeUrl)};
    }
};
