#pragma once

#include <memory>

#include "app/IntroDoorOpeners.h"
#include "engine/content/ContentLibrary.h"
#include "engine/scene/Scene.h"
#include "ui/UICfg.h"
#include "ui/UIMng.h"

/// A UI manager listing the shipped dialog layouts (templates/ui) with the shipped intro doors,
/// made active in `scene`.
inline UIMng& addShippedUiManager(engine::Scene& scene, engine::content::ContentLibrary& library) {
    engine::GameObject& uiObject = scene.createObject("UIMng", nullptr, false);
    UIMng& manager = uiObject.addComponent<UIMng>();
    manager.introDoors = shippedIntroDoors();
    manager.uiCfg = std::make_shared<UICfg>();
    manager.uiCfg->isLoad = true;
    manager.uiCfg->path = "ui";
    manager.uiCfg->Load(library);
    uiObject.setActive(true);
    return manager;
}
