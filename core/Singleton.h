#pragma once

#include "engine/loop/Engine.h"
#include "engine/scene/Ref.h"

/// Finds the one active instance of a behaviour type and caches it. The cache is dropped
/// only when its instance is destroyed; until an instance is found, every call searches.
/// Main thread only.
template <class T>
class Singleton {
public:
    static T* Ins() {
        if (!mIns) {
            engine::Engine* const engine = engine::Engine::instance();
            mIns = engine ? engine->scene().template findActive<T>() : nullptr;
        }
        return mIns.get();
    }

protected:
    Singleton() = default;

private:
    static inline engine::Ref<T> mIns;
};
