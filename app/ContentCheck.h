#pragma once

#include <string>
#include <vector>

namespace engine::content {
class ContentLibrary;
}

/// Checks content the way the game will use it: every template, layout and catalogue loads
/// cleanly (field ranges included), the catalogues hold what a run needs (combos of at least
/// four pieces, characters), and every name the game's code asks for exists (pool templates,
/// sound clips, animator states). `library` has the game's component types registered, and
/// an audio device is open (clips load in its format). One line per problem, each naming
/// its file; empty when the content is good. The game refuses to start on any of them, and
/// contentcheck prints them.
std::vector<std::string> checkGameContent(engine::content::ContentLibrary& library);
