#pragma once

#include <string>

namespace engine {

/// The system clipboard (SDL's; without a clipboard of the system, SDL keeps one of its own).
/// Main thread only, with the video subsystem up.
bool setClipboardText(const std::string& utf8);
/// The clipboard's text; empty when it holds none.
std::string clipboardText();

}  // namespace engine
