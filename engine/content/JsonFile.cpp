/*
 * Loads a file into memory, hands the text to parseJsonBounded, and turns either kind of failure
 * into one ContentError naming the file.
 */
#include "engine/content/JsonFile.h"

#include <fstream>
#include <iterator>

#include "engine/content/JsonDepth.h"

namespace engine::content {

std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, ContentErrors& errors) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back({.file = file.generic_string(), .problem = "cannot be read"});
        return std::nullopt;
    }
    // The extra parentheses keep this from declaring a function. An empty file yields empty text,
    // which the parser refuses.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    std::optional<nlohmann::json> json = parseJsonBounded(text, error);
    if (!json) errors.push_back({.file = file.generic_string(), .problem = error});
    return json;
}

}  // namespace engine::content
