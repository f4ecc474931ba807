#pragma once

namespace engine::content {
class ContentLibrary;
}

/// Lets content files name everything the application is made of: the engine's components,
/// the game's, and the screens' and widgets' of the UI layer.
void addAppContent(engine::content::ContentLibrary& library);
