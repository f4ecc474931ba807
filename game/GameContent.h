#pragma once

namespace engine::content {
class ContentLibrary;
}

/// Lets content files name the game's components and catalogues, besides the engine's own.
void addGameContent(engine::content::ContentLibrary& library);
