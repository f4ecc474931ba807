#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include "engine/reflect/Fields.h"

/// The deployment settings of config/server.json as the content checker sees them: the game
/// server's base address, the request checksum, an optional CA file and the store page. The
/// web client reads and checks them through protocol::readServerSettings.
struct ServerCfg {
    static constexpr std::string_view kName = "ServerCfg";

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
