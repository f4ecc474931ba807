#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

/// Shared by an engine object and every weak reference to it; cleared when it is destroyed.
struct Life {
    bool alive = true;
};

/// Anything a weak reference can point at: scene objects and their components.
class Object {
public:
    Object() : life_(std::make_shared<Life>()) {}
    virtual ~Object() { life_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<Life>& life() const { return life_; }
    bool isAlive() const { return life_->alive; }

protected:
    /// Called by the scene when the object is destroyed: every reference reads absent from now on.
    void markDestroyed() { life_->alive = false; }

private:
    std::shared_ptr<Life> life_;
};

/// A weak reference that reads as absent once its target is destroyed.
/// Main thread only; it does not keep the target alive.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : life_(target ? target->life() : nullptr), target_(target) {}
    Ref(T& target) : Ref(&target) {}

    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return life_ && life_->alive ? target_ : nullptr; }
    T* operator->() const {
        T* const target = get();
        assert(target && "dereferenced an absent Ref");
        return target;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    /// Starts loading the life block and the target's first bytes: a loop over many cold
    /// references asks for the ones a few steps ahead.
    void prefetch() const {
        __builtin_prefetch(life_.get());
        __builtin_prefetch(target_);
    }

    void reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    // The address first: comparing with another object then never reads this one's life.
    friend bool operator==(const Ref& a, const T* b) { return b ? a.target_ == b && a.get() : a.get() == nullptr; }

private:
    std::shared_ptr<const Life> life_;
    T* target_ = nullptr;
};

}  // namespace engine
