#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/reflect/Fields.h"

/// The account record. The token is a credential: stored encrypted, never logged or shown.
struct SignData {
    std::optional<std::string> signToken;
    std::optional<std::string> userId;

    static constexpr std::string_view kName = "SignData";

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("signToken", &SignData::signToken), field("userId", &SignData::userId)};
    }
};
