#include "engine/content/JsonFile.h"

#include <fstream>

namespace engine::content {

std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, ContentErrors& errors) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back({.file = file.generic_string(), .problem = "cannot be read"});
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        // what() starts with "[json.exception.parse_error.101] "; the rest says where and why.
        std::string detail = e.what();
        if (const std::size_t end = detail.find("] "); detail.starts_with("[json.") && end != std::string::npos)
            detail.erase(0, end + 2);
        errors.push_back({.file = file.generic_string(), .problem = "malformed JSON: " + detail});
        return std::nullopt;
    }
}

}  // namespace engine::content
