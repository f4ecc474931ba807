#pragma once

namespace engine::content {

class ContentLibrary;

/// Lets content files use the engine's own components (sprites, camera, animator, audio,
/// bodies and colliders, the UI toolkit) and its asset kinds (sprites, animator controllers,
/// audio clips, video clips),
/// all named by paths from the content root.
void addEngineContent(ContentLibrary& library);

}  // namespace engine::content
