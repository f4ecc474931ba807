#pragma once

#include <string>

/// The server no longer knows the stored token: sign out (what the quests counted waits for
/// the account's next sign-in), redraw an open settings dialog and tell the player `message`,
/// the server's own words (a text of the game's own when it sent none).
void endSession(const std::string& message);
