#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/reflect/Fields.h"

/// A best run waiting to reach the game server: its replay as it travels (base64url) and the
/// account it was run under.
struct KeptRun {
    std::string replay;  ///< the replay file in base64url without padding
    std::string owner;   ///< the user id; empty: run signed out, for the next sign-in

    static constexpr std::string_view kName = "KeptRun";

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("replay", &KeptRun::replay), field("owner", &KeptRun::owner)};
    }
};

/// The best runs not yet taken by the server ("run_upload"), oldest first, kept across
/// launches so that no connection, a busy or a failing server loses none of them.
struct RunUploadData {
    std::vector<KeptRun> runs;

    static constexpr std::string_view kName = "RunUploadData";

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("runs", &RunUploadData::runs)};
    }
};
