#pragma once

#include <filesystem>
#include <string>
#include <vector>

/// Checks a content folder the way the game will use it: every template, layout and catalogue
/// loads cleanly, and every name the game's code asks for exists (pool templates, sound clips,
/// animator states). Returns one line per problem; empty when the content is good.
std::vector<std::string> checkContent(const std::filesystem::path& contentDir);
