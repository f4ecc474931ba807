#pragma once

#include <filesystem>
#include <string>
#include <vector>

/// Problems of the shop's catalogues (config/hat.json, vehicle.json, player.json) that their
/// loading lets pass: an entry that leaves out one of its fields (a price read as 0 would give
/// the item away), and two entries of one name (the shop could not tell them apart). One line
/// per problem, naming the file, the entry and the field.
std::vector<std::string> checkCatalogues(const std::filesystem::path& contentRoot);
