#pragma once

#include "core/App.h"
#include "engine/scene/GameObject.h"
#include "ui/UIMng.h"

/// The base of every screen class T (itself as T): one live instance, static Open and Close.
template <class T>
class Dialog : public DialogBase {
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
                manager->template CreateDialog<T>();
            } catch (const MissingTemplateError& e) {
                App::LogException(e);
                return;
            }
        }
        if (T* const live = Instance()) manager->OpenDialog(*live);
    }

    static void Close() {
        UIMng* const manager = UIMng::Instance();
        if (T* const live = Instance(); live && manager) manager->CloseDialog(*live);
    }

    void OnBackPressed() override {
        if (isCancel) Close();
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

/// The base of every menu class T.
template <class T>
class Menu : public MenuBase {
public:
    static T* Instance() { return mInstance.get(); }

    static void Open() {
        UIMng* const manager = UIMng::Instance();
        if (!manager) return;
        if (T* const live = Instance()) {
            live->gameObject().setActive(true);
        } else {
            try {
                manager->template CreateInstance<T>();
            } catch (const MissingTemplateError& e) {
                App::LogException(e);
                return;
            }
        }
        if (T* const live = Instance()) manager->OpenMenu(*live);
    }

    static void Close() {
        UIMng* const manager = UIMng::Instance();
        if (T* const live = Instance(); live && manager) manager->CloseMenu(*live);
    }

    void OnBackPressed() override {
        if (isCancel) Close();
    }

protected:
    void Awake() override { mInstance = static_cast<T*>(this); }
    void OnDestroy() override {
        if (mInstance.get() == this) mInstance.reset();
    }

private:
    static inline engine::Ref<T> mInstance;
};
