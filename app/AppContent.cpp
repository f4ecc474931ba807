/*
 * Registers what the app adds to a content library: the game's content, the UI config, the screen
 * and widget components, and the meta content. The registry ties each component type to a string,
 * here spelled the same as the type. The library belongs to the caller and is changed in place.
 */
#include "app/AppContent.h"

#include "account/UISetting.h"
#include "account/UISign.h"
#include "account/board/BoardRow.h"
#include "account/board/UIBoard.h"
#include "engine/content/ContentLibrary.h"
#include "game/GameContent.h"
#include "meta/MetaContent.h"
#include "ui/UICfg.h"
#include "ui/UIEnd.h"
#include "ui/UIIntro.h"
#include "ui/UIPause.h"
#include "ui/UIPlay.h"
#include "ui/UISplash.h"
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
#include "ui/widgets/TxtScore.h"
#include "ui/widgets/UIFps.h"

void addAppContent(engine::content::ContentLibrary& library) {
    addGameContent(library);
    library.addConfig<UICfg>("ui");

    // Held by reference, so the names land in the library's own registry; a copy would be lost on
    // return.
    engine::content::ComponentRegistry& components = library.components();
    components.add<JellyButton>("JellyButton");
    components.add<SafeAreaPanel>("SafeAreaPanel");
    components.add<CanvasMode>("CanvasMode");
    components.add<Fieldstick>("Fieldstick");
    components.add<BtnHideInp>("BtnHideInp");
    components.add<LblItem>("LblItem");
    components.add<TxtItem>("TxtItem");
    components.add<TxtScore>("TxtScore");
    // No header above bears this name; the type comes in through one of the others.
    components.add<NewBestMark>("NewBestMark");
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
    components.add<UISign>("UISign");
    components.add<UISetting>("UISetting");
    components.add<UIBoard>("UIBoard");
    // A row finds its line through the UIBoard instance and its own InfinityItem, so the
    // leaderboard's lists need all three registered.
    components.add<BoardRow>("BoardRow");
    addMetaContent(library);
}
