/*
 * Registers the engine's component types by name, then the loaders for sprites, animator
 * controllers and audio clips, and finally lets the UI toolkit add its own content. A component
 * name can be added once per registry, so a second call on the same library throws
 * std::invalid_argument at the first component.
 */
#include "engine/content/EngineContent.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/ContentLibrary.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UiContent.h"

namespace engine::content {

void addEngineContent(ContentLibrary& library) {
    ComponentRegistry& components = library.components();
    // ComponentRegistry::find() matches these strings exactly, so renaming one leaves content with
    // the old name unresolved.
    components.add<SpriteRenderer>("SpriteRenderer");
    components.add<Camera>("Camera");
    components.add<Animator>("Animator");
    components.add<AudioSource>("AudioSource");
    components.add<Rigidbody2D>("Rigidbody2D");
    components.add<BoxCollider2D>("BoxCollider2D");
    components.add<CircleCollider2D>("CircleCollider2D");

    AssetStore& assets = library.assets();
    assets.addLoader<Sprite>([](const std::filesystem::path& file) { return loadSprite(file); });
    // Animator sprite keys are paths from the content root, like every other asset path.
    assets.addLoader<AnimatorController>([root = library.root()](const std::filesystem::path& file) {
        return loadAnimatorController(file, root);
    });
    assets.addLoader<AudioClip>([](const std::filesystem::path& file) { return loadAudioClip(file); });

    ui::addUiContent(library);
}

}  // namespace engine::content
