/*
 * Registers the engine's content types, then the pool and audio configs under the names loadConfig
 * asks for.
 */
#include "app/GameContent.h"

#include "engine/content/ContentLibrary.h"
#include "engine/content/EngineContent.h"
#include "services/AudioCfg.h"
#include "services/PoolCfg.h"

void addGameContent(engine::content::ContentLibrary& library) {
    engine::content::addEngineContent(library);
    library.addConfig<PoolCfg>("pool");
    library.addConfig<AudioCfg>("audio");
}
