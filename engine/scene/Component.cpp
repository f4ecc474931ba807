/*
 * Defined here because reading the owner's transform needs the complete GameObject type.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }

}  // namespace engine
