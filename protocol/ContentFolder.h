#pragma once

#include <filesystem>
#include <string>

namespace protocol {

/// What the search for the game's content folder looks at.
struct ContentSearch {
    std::string overridden;               ///< $RUNNER_CONTENT_DIR; empty when unset
    std::filesystem::path executable;     ///< the running program's file; empty when unknown
    std::filesystem::path buildTree;      ///< the build folder the program was made in
    std::filesystem::path sourceContent;  ///< the content folder of the source tree it was built from
};

/// The content folder, first of: `overridden`; `<executable's folder>/../share/runner/content`
/// when it exists (an installed or unpacked program); the source tree's content for a program
/// that lies in its build tree. An installed program never falls back to the source tree: it
/// gets its own install path, which then reports as missing.
std::filesystem::path findContentFolder(const ContentSearch& search);

/// The content folder of this program: the search over its environment, its own file and the
/// folders its build compiled in. The game and the game server read their content through it.
std::filesystem::path contentFolder();

}  // namespace protocol
