/*
 * Keeps dialogs in a list and menus in a stack, and settles draw order, visibility and the back
 * key from the two. Opening puts a screen above the listed dialogs and the top menu; closing takes
 * its entry out first, then destroys or deactivates the object and decides whether menus show
 * again. Update() handles the back key, then the keyboard focus. Entries are references that can
 * read as empty, so they are checked before use.
 */
#include "ui/UIMng.h"

#include <algorithm>
#include <cxxabi.h>
#include <memory>

#include "core/Singleton.h"
#include "engine/content/ComponentType.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"
#include "game/GameMng.h"
#include "ui/UIPlay.h"
#include "ui/widgets/GameKeys.h"

namespace {

template <class T>
int orderOf(const T* object) {
    const engine::ui::Canvas* const canvas = object ? object->canvas() : nullptr;
    return canvas ? canvas->sortOrder() : 0;
}

template <class T>
bool hasCanvas(const T* object) {
    return object && object->canvas();
}

template <class T>
void setOrder(T& object, int order) {
    if (engine::ui::Canvas* const canvas = object.canvas()) canvas->setSortOrder(order);
}

template <class T>
void closeObject(T& object) {
    if (object.isDestroy)
        object.gameObject().destroy();
    else
        object.gameObject().setActive(false);
}

}  // namespace

void UIMng::OnEnable() {
    // The first manager enabled keeps the place; a later one registers only if that reference has
    // become empty.
    if (!mInstance) mInstance = this;
    if (uiCfg) dialogs = uiCfg->getDialogs();
    GameMng* const game = Singleton<GameMng>::Ins();
    if (!game) return;
    if (mInstance.get() == this) game->setScreens(&runScreens);
    // The first launch opens with the splash screen, which starts the game itself.
    if (const std::optional<std::string> tutorial = game->getTutorial(); tutorial && *tutorial != "jump")
        game->startGame();
}

void UIMng::OnDisable() {
    GameMng* const game = Singleton<GameMng>::Ins();
    // Only this manager's own screens are taken back, so those another manager has lent stay in
    // place.
    if (game && game->getScreens() == &runScreens) game->setScreens(nullptr);
}

void UIMng::Update() {
    const engine::Input* const input = engine::Input::current();
    if (!input) return;
    // A replay's screens follow the replay: the back key would pause it or close its hint.
    if (input->backPressed() && !replayPlaying()) handleBackKey();
    steerFocus(*input);
}

void UIMng::steerFocus(const engine::Input& input) {
    // Read before the scope checks, so the switch works with the HUD on top too.
    if (keyPressed(input, GameKey::fullscreen))
        if (GameMng* const game = Singleton<GameMng>::Ins()) {
            DisplaySettings& display = game->displaySettings();
            display.setFullscreen(!display.fullscreen());
        }
    engine::ui::UiSystem* const ui = engine::ui::UiSystem::current();
    if (!ui) return;
    DialogBase* const top = topDialog();
    // No dialog, or the HUD, gives a null scope: the focus then has nothing to act on, and the
    // move and press keys below are not read.
    engine::ui::Canvas* const scope = top && !dynamic_cast<UIPlay*>(top) ? top->canvas() : nullptr;
    engine::ui::ControlFocus& focus = ui->controlFocus();
    focus.setScope(scope);
    if (!scope) return;
    // While a text field has the keyboard, only Tab leaves it; the arrows are the typing's.
    const bool typing = ui->focusedField() != nullptr;
    if (const std::optional<engine::ui::FocusMove> move = focusMove(input)) {
        const bool leaves = *move == engine::ui::FocusMove::next || *move == engine::ui::FocusMove::previous;
        if (typing && !leaves) return;
        if (typing) ui->setFocus(nullptr);
        focus.move(*move, *ui);
        return;
    }
    if (keyPressed(input, GameKey::press)) focus.press(*ui);
}

DialogBase* UIMng::topDialog() const {
    DialogBase* top = nullptr;
    for (const auto& entry : dialogList) {
        DialogBase* const d = entry.get();
        if (!hasCanvas(d) || !d->gameObject().activeInHierarchy() || d->gameObject().isDestroying()) continue;
        if (!top || orderOf(d) >= orderOf(top)) top = d;
    }
    return top;
}

int UIMng::topOrder() const {
    // Starts from 0, so with no dialogs or menus the first screen gets order 1. Inactive dialogs
    // still count.
    int top = 0;
    for (const auto& d : dialogList)
        if (hasCanvas(d.get())) top = std::max(top, orderOf(d.get()));
    return top;
}

void UIMng::OpenDialog(DialogBase& instance) {
    int top = topOrder();
    if (!menuStack.empty()) {
        const MenuBase* const menu = menuStack.back().get();
        if (hasCanvas(menu) && orderOf(menu) > top) top = orderOf(menu);
    }
    // With dialogs at 1 and 2 and the top menu at 4, the new one gets 5. One already listed is
    // raised the same way, even above its own old order, but keeps its place in the list.
    setOrder(instance, top + 1);
    if (std::find(dialogList.begin(), dialogList.end(), &instance) == dialogList.end()) dialogList.emplace_back(instance);
}

void UIMng::OpenMenu(MenuBase& instance) {
    int top = topOrder();
    if (!menuStack.empty()) {
        if (instance.isDisableUnderneath)
            for (auto it = menuStack.rbegin(); it != menuStack.rend(); ++it) {
                MenuBase* const menu = it->get();
                if (!menu) continue;
                menu->gameObject().setActive(false);
                // This menu hid those below it when it was opened, so the walk can stop here.
                if (menu->isDisableUnderneath) break;
            }
        const MenuBase* const menu = menuStack.back().get();
        if (hasCanvas(menu) && orderOf(menu) > top) top = orderOf(menu);
    }
    setOrder(instance, top + 1);
    if (std::find(menuStack.begin(), menuStack.end(), &instance) == menuStack.end()) menuStack.emplace_back(instance);
}

void UIMng::reshowMenus() {
    // For a stack A, B, C from the bottom, where only B hides what is under it, C and B are
    // activated and A stays as it is.
    for (auto it = menuStack.rbegin(); it != menuStack.rend(); ++it) {
        MenuBase* const menu = it->get();
        if (!menu) continue;
        menu->gameObject().setActive(true);
        if (menu->isDisableUnderneath) break;
    }
}

// The caller's menu goes in as the order to beat and comes back null once a dialog above it is
// found, so a menu still set afterwards means that no dialog covers it. An equal order does not
// count as above.
DialogBase* UIMng::topmostDialog(MenuBase*& menu) const {
    int reference = 0;
    if (!menu && !dialogList.empty() && hasCanvas(dialogList.front().get()))
        reference = orderOf(dialogList.front().get());
    else if (menu)
        reference = orderOf(menu);
    else
        return nullptr;
    DialogBase* topmost = nullptr;
    for (const auto& entry : dialogList) {
        DialogBase* const d = entry.get();
        if (!hasCanvas(d)) continue;
        if (orderOf(d) > reference) {
            topmost = d;
            menu = nullptr;
        }
    }
    return topmost;
}

void UIMng::CloseTopMenu() {
    // back() needs a non-empty stack; CloseMenu() checks that before calling.
    MenuBase* const top = menuStack.back().get();
    menuStack.pop_back();
    if (top) closeObject(*top);
    if (dialogList.empty()) {
        reshowMenus();
        return;
    }
    MenuBase* menu = menuStack.empty() ? nullptr : menuStack.back().get();
    if (DialogBase* const dialog = topmostDialog(menu))
        dialog->gameObject().setActive(true);
    else if (menu)
        reshowMenus();
}

void UIMng::CloseMenu(MenuBase& menu) {
    if (!menuStack.empty() && menuStack.back().get() == &menu) CloseTopMenu();
}

void UIMng::CloseDialog(DialogBase& instance) {
    const auto it = std::find(dialogList.begin(), dialogList.end(), &instance);
    if (it == dialogList.end()) return;
    // Erased before closing, so the books are already right if disabling the dialog calls back in,
    // and the check below no longer counts it.
    dialogList.erase(it);
    closeObject(instance);
    if (menuStack.empty()) return;
    // With the top menu at 2 and dialogs at 3 and 4, closing 4 leaves the menus alone; closing 3
    // as well shows them again.
    const int reference = orderOf(menuStack.back().get());
    for (const auto& entry : dialogList)
        if (hasCanvas(entry.get()) && orderOf(entry.get()) > reference) return;
    reshowMenus();
}

void UIMng::handleBackKey() {
    MenuBase* menu = menuStack.empty() ? nullptr : menuStack.back().get();
    if (dialogList.empty()) {
        if (menu) menu->OnBackPressed();
        return;
    }
    DialogBase* const dialog = topmostDialog(menu);
    if (menu)
        menu->OnBackPressed();
    else if (dialog)
        dialog->OnBackPressed();
}

std::vector<DialogBase*> UIMng::openDialogs() const {
    std::vector<DialogBase*> open;
    for (const auto& d : dialogList)
        if (d) open.push_back(d.get());
    return open;
}

std::vector<MenuBase*> UIMng::openMenus() const {
    std::vector<MenuBase*> open;
    for (const auto& m : menuStack)
        if (m) open.push_back(m.get());
    return open;
}

std::vector<std::string> UIMng::openDialogClasses() const {
    std::vector<DialogBase*> open = openDialogs();
    std::stable_sort(open.begin(), open.end(),
                     [](const DialogBase* a, const DialogBase* b) { return orderOf(a) < orderOf(b); });
    std::vector<std::string> names;
    for (const DialogBase* const d : open) names.push_back(readableName(typeid(*d)));
    return names;
}

bool UIMng::rootIsExactly(const engine::content::Template& t, const std::type_info& type) {
    // Compares exact types on the root only: a subclass of the wanted screen, or a screen on a
    // child object, does not match.
    for (const auto& component : t.root().components)
        if (component.type && component.type->type() == std::type_index(type)) return true;
    return false;
}

std::string UIMng::readableName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its text with malloc, so the pointer releases it with free; on
    // failure the raw type name is returned.
    const std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                           std::free);
    return status == 0 && demangled ? demangled.get() : type.name();
}
