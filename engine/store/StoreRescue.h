#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace engine::store {

/// The key-value rows of a damaged store file that still read, in key order: read forward
/// from the first key until the damage stops the scan, then backward from the last key down
/// to the same place. The file is opened read-only and left as it is. Empty when nothing reads.
std::vector<std::pair<std::string, std::string>> readableRows(const std::filesystem::path& file);

}  // namespace engine::store
