/*
 * Fills the content library with the names by which content files refer to the game's catalogues
 * and scene components. The engine's own entries go in first, then the catalogues, then the
 * components through the library's registry. The strings are the link to the content: changing one
 * here means changing the files that use it, while a C++ type can be renamed as long as its string
 * stays.
 */
#include "game/GameContent.h"

#include "engine/content/ContentLibrary.h"
#include "engine/content/EngineContent.h"
#include "game/Cameran.h"
#include "game/EquipCfg.h"
#include "game/Fx.h"
#include "game/GameMng.h"
#include "game/Hat.h"
#include "game/Item.h"
#include "game/MdlCfg.h"
#include "game/MrDeadline.h"
#include "game/Parallax.h"
#include "game/Plat.h"
#include "game/Player.h"
#include "game/PlayerCfg.h"
#include "game/ServerCfg.h"
#include "game/Shuttle.h"
#include "game/ThemeParallax.h"
#include "game/Track.h"
#include "game/TransformMng.h"
#include "meta/model/QuestBase.h"
#include "services/AudioCfg.h"
#include "services/PoolCfg.h"

void addGameContent(engine::content::ContentLibrary& library) {
    engine::content::addEngineContent(library);
    library.addConfig<PoolCfg>("pool");
    library.addConfig<AudioCfg>("audio");
    library.addConfig<MdlCfg>("mdl");
    library.addConfig<PlayerCfg>("player");
    // Content knows this catalogue as "hat", not by its type's name.
    library.addConfig<EquipCfg>("hat");
    library.addConfig<QuestCfg>("quest");
    library.addConfig<ServerCfg>("server");

    engine::content::ComponentRegistry& components = library.components();
    components.add<GameMng>("GameMng");
    components.add<Player>("Player");
    components.add<Track>("Track");
    components.add<Plat>("Plat");
    components.add<Item>("Item");
    components.add<Hat>("Hat");
    components.add<MrDeadline>("MrDeadline");
    components.add<Parallax>("Parallax");
    components.add<ThemeParallax>("ThemeParallax");
    components.add<Shuttle>("Shuttle");
    components.add<TransformMng>("TransformMng");
    components.add<Cameran>("Cameran");
    components.add<Fx>("Fx");
}
