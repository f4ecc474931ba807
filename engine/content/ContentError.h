#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::content {

/// One problem in a content file, with where it is: the file, the object path within a
/// template, the component and the field. Empty parts are left out of the message.
struct ContentError {
    std::string file{};       ///< as the content root joins it, e.g. "content/templates/run/coin.json"
    std::string object{};     ///< object path from the template root's name, e.g. "coin/sparkle"
    std::string component{};  ///< component type name
    std::string field{};      ///< field path, e.g. "tint" or "pieces[2].name"
    std::string problem{};

    /// "content/templates/run/coin.json: object 'coin/sparkle': component 'Sprite': field 'tint': <problem>"
    std::string message() const;
};

using ContentErrors = std::vector<ContentError>;

/// The problem of an asset whose file does not exist: "missing asset file '<key>'".
std::string missingAssetProblem(std::string_view key);
/// The file a problem says is missing, when it is that problem.
std::optional<std::string> missingAssetOf(std::string_view problem);

}  // namespace engine::content
