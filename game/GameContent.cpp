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
#include "game/Shuttle.h"
#include "game/ThemeParallax.h"
#include "game/Track.h"
#include "game/TransformMng.h"
#include "services/AudioCfg.h"
#include "services/PoolCfg.h"
#include "ui/screens/UIGetItem.h"
#include "ui/screens/UINotify.h"
#include "ui/screens/UITutorial.h"
#include "ui/widgets/BtnHideInp.h"
#include "ui/widgets/CanvasMode.h"
#include "ui/widgets/FPS.h"
#include "ui/widgets/Fieldstick.h"
#include "ui/widgets/InfinityItem.h"
#include "ui/widgets/JellyButton.h"
#include "ui/widgets/LblItem.h"
#include "ui/widgets/SafeAreaPanel.h"
#include "ui/widgets/SldAudio.h"
#include "ui/widgets/TxtItem.h"
#include "ui/widgets/UIFps.h"
#include "ui/UIEnd.h"
#include "ui/UIPause.h"
#include "ui/UIPlay.h"
#include "ui/UICfg.h"
#include "ui/UIIntro.h"
#include "ui/UISplash.h"

void addGameContent(engine::content::ContentLibrary& library) {
    engine::content::addEngineContent(library);
    library.addConfig<PoolCfg>("pool");
    library.addConfig<AudioCfg>("audio");
    library.addConfig<MdlCfg>("mdl");
    library.addConfig<PlayerCfg>("player");
    library.addConfig<EquipCfg>("hat");
    library.addConfig<UICfg>("ui");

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

    components.add<JellyButton>("JellyButton");
    components.add<SafeAreaPanel>("SafeAreaPanel");
    components.add<CanvasMode>("CanvasMode");
    components.add<Fieldstick>("Fieldstick");
    components.add<BtnHideInp>("BtnHideInp");
    components.add<LblItem>("LblItem");
    components.add<TxtItem>("TxtItem");
    components.add<FPS>("FPS");
    components.add<UIFps>("UIFps");
    components.add<InfinityItem>("InfinityItem");
    components.add<SldAudio>("SldAudio");
    components.add<UITutorial>("UITutorial");
    components.add<UINotify>("UINotify");
    components.add<UIGetItem>("UIGetItem");
    components.add<UIPlay>("UIPlay");
    components.add<UIPause>("UIPause");
    components.add<UIEnd>("UIEnd");
    components.add<UISplash>("UISplash");
    components.add<UIIntro>("UIIntro");
}
