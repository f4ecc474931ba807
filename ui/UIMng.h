#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/content/Template.h"
#include "engine/input/Input.h"
#include "engine/scene/Behaviour.h"
#include "ui/DialogBase.h"
#include "ui/IntroDoors.h"
#include "ui/RunScreensUi.h"
#include "ui/UICfg.h"

/// Thrown when a screen is opened that has no template.
class MissingTemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Keeps the books of the screens: the open dialogs in a list, the open menus in a stack, a
/// draw order one above the highest in use for each newly opened one, templates by exact
/// class, and the back key for whatever is drawn on top. One per scene.
class UIMng : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<const engine::content::Template>> menus;
    std::vector<std::shared_ptr<const engine::content::Template>> dialogs;
    std::shared_ptr<UICfg> uiCfg;
    /// The dialogs the intro's doors open, filled in by the app.
    IntroDoors introDoors;

    /// The registered manager, or nullptr.
    static UIMng* Instance() { return mInstance.get(); }

    void OpenMenu(MenuBase& instance);
    void CloseMenu(MenuBase& menu);
    void OpenDialog(DialogBase& instance);
    void CloseDialog(DialogBase& instance);

    /// Makes a copy of the dialog template of class T under this manager.
    template <class T>
    void CreateDialog() {
        GetTemplate<T>(dialogs)->instantiate(gameObject().scene(), &transform());
    }
    template <class T>
    void CreateInstance() {
        GetTemplate<T>(menus)->instantiate(gameObject().scene(), &transform());
    }

    /// The open dialogs in the order they were first opened, and the menus bottom to top.
    std::vector<DialogBase*> openDialogs() const;
    std::vector<MenuBase*> openMenus() const;
    /// The class names of the open dialogs ("UIIntro", ...), bottom to top: by draw order, and in
    /// list order where orders are equal.
    std::vector<std::string> openDialogClasses() const;
    /// The dialog drawn on top (the highest draw order, the later listed among equals), or nullptr.
    DialogBase* topDialog() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void CloseTopMenu();
    int topOrder() const;
    void reshowMenus();
    /// The topmost dialog for the back key and for closing menus; may clear `menu`.
    DialogBase* topmostDialog(MenuBase*& menu) const;
    void handleBackKey();
    /// The keyboard's and a game controller's focus on the top dialog's controls (none while
    /// the HUD is on top: its keys are the run's), and the fullscreen switch.
    void steerFocus(const engine::Input& input);

    template <class T>
    std::shared_ptr<const engine::content::Template> GetTemplate(
        const std::vector<std::shared_ptr<const engine::content::Template>>& list) const {
        for (const auto& t : list)
            if (t && rootIsExactly(*t, typeid(T))) return t;
        throw MissingTemplateError("No template of the screen class " + readableName(typeid(T)));
    }
    static bool rootIsExactly(const engine::content::Template& t, const std::type_info& type);
    static std::string readableName(const std::type_info& type);

    static inline engine::Ref<UIMng> mInstance;
    std::vector<engine::Ref<MenuBase>> menuStack;
    std::vector<engine::Ref<DialogBase>> dialogList;
    RunScreensUi runScreens;  ///< lent to the game manager while this manager is enabled
};
