#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

/// A screen: a UI object with its own canvas, opened above everything open before it.
class DialogBase : public engine::Behaviour {
public:
    /// Closing destroys the object; when false it is only deactivated.
    bool isDestroy = true;
    /// The back key closes the dialog.
    bool isCancel = true;

    /// The back key has reached this dialog (it is the topmost one).
    virtual void OnBackPressed() = 0;

    engine::ui::Canvas* canvas() const { return gameObject().getComponent<engine::ui::Canvas>(); }
};

/// A stacked UI object: a menu can hide the menus under it while it is on top.
class MenuBase : public engine::Behaviour {
public:
    bool isDestroy = true;
    bool isCancel = true;
    /// Opening this menu deactivates the menus under it.
    bool isDisableUnderneath = true;

    virtual void OnBackPressed() = 0;

    engine::ui::Canvas* canvas() const { return gameObject().getComponent<engine::ui::Canvas>(); }
};
