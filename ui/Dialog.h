#pragma once

#include "core/App.h"
#include "engine/scene/GameObject.h"
#include "ui/UIMng.h"

namespace detail {

/// One live instance of a screen class T (itself as T), with static Open and Close through the
/// UI manager. `Base` is DialogBase or MenuBase; `Kind` tells the manager which of the two.
template <class T, class Base, class Kind>
class Screen : public Base {
public:
    /// The live instance, or nullptr; a destroyed one reads as absent.
    static T* Instance() { return mInstance.get(); }

    static void Open() {
        UIMng* const manager = UIMng::Instance();
        if (!manager) return;
        if (T* const live = Instance()) {
            live->gameObject().setActive(true);
        } else {
            try {
                Kind::template create<T>(*manager);
            } catch (const MissingTemplateError& e) {
                App::LogException(e);
                return;
            }
        }
        if (T* const live = Instance()) Kind::open(*manager, *live);
    }

    static void Close() {
        UIMng* const manager = UIMng::Instance();
        if (T* const live = Instance(); live && manager) Kind::close(*manager, *live);
    }

    void OnBackPressed() override {
        if (this->isCancel) Close();
    }

protected:
    /// The instance registers itself when it is made, before its activation code runs.
    void Awake() override { mInstance = static_cast<T*>(this); }
    void OnDestroy() override {
        if (mInstance.get() == this) mInstance.reset();
    }

private:
    static inline engine::Ref<T> mInstance;
};

struct DialogKind {
    template <class T>
    static void create(UIMng& manager) { manager.template CreateDialog<T>(); }
    static void open(UIMng& manager, DialogBase& dialog) { manager.OpenDialog(dialog); }
    static void close(UIMng& manager, DialogBase& dialog) { manager.CloseDialog(dialog); }
};

struct MenuKind {
    template <class T>
    static void create(UIMng& manager) { manager.template CreateInstance<T>(); }
    static void open(UIMng& manager, MenuBase& menu) { manager.OpenMenu(menu); }
    static void close(UIMng& manager, MenuBase& menu) { manager.CloseMenu(menu); }
};

}  // namespace detail

/// The base of every dialog class T: `class UIPause : public Dialog<UIPause>`.
template <class T>
using Dialog = detail::Screen<T, DialogBase, detail::DialogKind>;

/// The base of every menu class T.
template <class T>
using Menu = detail::Screen<T, MenuBase, detail::MenuKind>;
