#pragma once

#include <algorithm>
#include <atomic>
#include <concepts>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Ref.h"

namespace detail {

template <class M>
struct MethodClass;
template <class C, class R, class A>
struct MethodClass<R (C::*)(A)> {
    using type = C;
};
template <class C, class R, class A>
struct MethodClass<R (C::*)(A) const> {
    using type = const C;
};

template <class T>
struct IsReferencePayload : std::is_pointer<T> {};
template <class T>
struct IsReferencePayload<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsReferencePayload<engine::Ref<T>> : std::true_type {};

/// A payload that names the one receiver it is for: receivers may subscribe for their key only.
template <class T>
concept KeyedPayload = requires(const T& payload) {
    { payload.eventKey() } -> std::convertible_to<const void*>;
};

}  // namespace detail

/// One process-wide channel per payload type T. Handlers are called synchronously, in
/// subscription order, on the snapshot of the chain taken when Trigger starts. The chain is
/// immutable and replaced by compare-and-swap, so subscribing needs no lock.
///
/// A receiver that is an engine object (every behaviour) is watched: once it is destroyed its
/// handler is never called, and the first Trigger that finds it logs an error naming the
/// channel and drops the subscription. Other receivers must unsubscribe before they die.
template <class T>
class Eventon {
public:
    /// A (receiver, method) pair; two built from the same object and method compare equal.
    class Delegate {
    public:
        template <auto Method>
        static Delegate of(typename detail::MethodClass<decltype(Method)>::type* receiver) {
            using C = typename detail::MethodClass<decltype(Method)>::type;
            Delegate delegate(const_cast<void*>(static_cast<const void*>(receiver)),
                              [](void* r, const T& param) { (static_cast<C*>(r)->*Method)(param); });
            if constexpr (std::is_base_of_v<engine::Object, std::remove_const_t<C>>)
                if (receiver) delegate.life_ = receiver->life();
            return delegate;
        }

        void operator()(const T& param) const { thunk_(receiver_, param); }
        /// False once a watched receiver is destroyed; always true for an unwatched one.
        bool receiverAlive() const { return !life_ || life_->alive; }
        bool operator==(const Delegate& other) const {
            return receiver_ == other.receiver_ && thunk_ == other.thunk_;
        }

    private:
        friend class Eventon;
        using Thunk = void (*)(void*, const T&);
        Delegate(void* receiver, Thunk thunk) : receiver_(receiver), thunk_(thunk) {}

        void* receiver_;
        Thunk thunk_;
        std::shared_ptr<const engine::Life> life_;  // the receiver's liveness, when it is an engine object
    };

    /// Appends `handler` to the chain (onFollow +=). The same handler may be subscribed twice.
    static void subscribe(Delegate handler) {
        change([&](Chain& chain) { chain.push_back(Entry{handler, newId(), 0, nullptr}); });
    }

    /// Removes the last subscription equal to `handler` (onFollow -=); nothing if none.
    /// A once-subscription removed this way takes its remover with it.
    static void unsubscribe(Delegate handler) {
        change([&](Chain& chain) {
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                if (!(it->handler == handler)) continue;
                const std::uint64_t removerId = it->removerId;
                chain.erase(std::next(it).base());
                if (removerId) std::erase_if(chain, [&](const Entry& e) { return e.id == removerId; });
                return;
            }
        });
    }

    /// subscribe when `on`, else unsubscribe: one call site for a receiver's activation and
    /// deactivation alike.
    static void subscribeIf(bool on, Delegate handler) {
        if (on)
            subscribe(handler);
        else
            unsubscribe(handler);
    }

    /// Subscribes `handler` for one delivery (onAction +=): the next Trigger calls it, then a
    /// remover right behind it takes out exactly that subscription and itself.
    static void subscribeOnce(Delegate handler) {
        const std::uint64_t handlerId = newId();
        const std::uint64_t removerId = newId();
        auto remover = std::make_shared<OnceRemover>(OnceRemover{handlerId, removerId});
        const Delegate removerHandler = Delegate::template of<&OnceRemover::run>(remover.get());
        change([&](Chain& chain) {
            chain.push_back(Entry{handler, handlerId, removerId, nullptr});
            chain.push_back(Entry{removerHandler, removerId, 0, remover});
        });
    }

    /// onAction -=: the same as unsubscribe.
    static void unsubscribeOnce(Delegate handler) { unsubscribe(handler); }

    /// Subscribes `handler` to the payloads whose eventKey() is `key` only, for a receiver that
    /// ignores every other payload: a Trigger then calls it without calling the receivers of
    /// other keys, in its place in subscription order among all the channel's subscriptions.
    /// A destroyed receiver is found and reported at the next Trigger of its key.
    static void subscribeKeyed(const void* key, Delegate handler)
        requires detail::KeyedPayload<T>
    {
        const std::lock_guard lock(keyedMutex);
        keyed[key].push_back(Entry{handler, newId(), 0, nullptr});
    }

    /// Removes the last subscription for `key` equal to `handler`; nothing if none.
    static void unsubscribeKeyed(const void* key, Delegate handler)
        requires detail::KeyedPayload<T>
    {
        const std::lock_guard lock(keyedMutex);
        const auto found = keyed.find(key);
        if (found == keyed.end()) return;
        Chain& entries = found->second;
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (!(it->handler == handler)) continue;
            entries.erase(std::next(it).base());
            break;
        }
        if (entries.empty()) keyed.erase(found);
    }

    /// Delivers `param` to the snapshot of the chain. An absent reference payload reaches nobody.
    static void Trigger(const T& param) {
        if constexpr (detail::IsReferencePayload<T>::value) {
            if (!param) return;
        }
        const std::shared_ptr<const Chain> snapshot = onFollow.load(std::memory_order_acquire);
        if constexpr (detail::KeyedPayload<T>) {
            const void* const key = param.eventKey();
            const Chain forKey = keyedSnapshot(key);
            if (!forKey.empty()) return deliverMerged(snapshot, forKey, key, param);
        }
        if (!snapshot) return;
        for (const Entry& entry : *snapshot) deliver(entry, param);
    }

    /// Entries in the chain, removers included; for tests and diagnostics.
    static std::size_t chainLength() {
        const std::shared_ptr<const Chain> snapshot = onFollow.load(std::memory_order_acquire);
        return snapshot ? snapshot->size() : 0;
    }
    /// Keyed subscriptions, every key's; for tests and diagnostics.
    static std::size_t keyedCount() {
        const std::lock_guard lock(keyedMutex);
        std::size_t count = 0;
        for (const auto& [key, entries] : keyed) count += entries.size();
        return count;
    }

private:
    struct OnceRemover {
        std::uint64_t handlerId;
        std::uint64_t selfId;
        void run(const T&) {
            change([this](Chain& chain) {
                std::erase_if(chain, [this](const Entry& e) { return e.id == handlerId || e.id == selfId; });
            });
        }
    };

    struct Entry {
        Delegate handler;
        std::uint64_t id;
        std::uint64_t removerId;           // the remover of a once-subscription, else 0
        std::shared_ptr<OnceRemover> keep;  // keeps a remover's record alive while it is chained
    };
    using Chain = std::vector<Entry>;

    static std::uint64_t newId() { return nextId.fetch_add(1, std::memory_order_relaxed); }

    static void deliver(const Entry& entry, const T& param) {
        if (entry.handler.receiverAlive()) return entry.handler(param);
        dropDestroyed(entry.id);
    }

    /// The subscriptions for `key` as they are now, oldest first.
    static Chain keyedSnapshot(const void* key) {
        const std::lock_guard lock(keyedMutex);
        const auto found = keyed.find(key);
        return found == keyed.end() ? Chain{} : found->second;
    }

    /// Both snapshots in subscription order: ids grow with every subscription.
    static void deliverMerged(const std::shared_ptr<const Chain>& chain, const Chain& forKey, const void* key,
                              const T& param) {
        std::size_t next = 0;
        const auto deliverKeyed = [&](const Entry& entry) {
            if (entry.handler.receiverAlive()) return entry.handler(param);
            dropDestroyedKeyed(key, entry.id);
        };
        if (chain)
            for (const Entry& entry : *chain) {
                while (next < forKey.size() && forKey[next].id < entry.id) deliverKeyed(forKey[next++]);
                deliver(entry, param);
            }
        while (next < forKey.size()) deliverKeyed(forKey[next++]);
    }

    static void dropDestroyedKeyed(const void* key, std::uint64_t id) {
        {
            const std::lock_guard lock(keyedMutex);
            const auto found = keyed.find(key);
            if (found == keyed.end()) return;
            if (std::erase_if(found->second, [&](const Entry& e) { return e.id == id; }) == 0) return;
            if (found->second.empty()) keyed.erase(found);
        }
        reportDestroyed();
    }

    static void reportDestroyed() {
        engine::Log::error(std::string("event channel ") + typeid(T).name() +
                           ": a receiver was destroyed without unsubscribing; its subscription is dropped");
    }

    /// A receiver was destroyed while still subscribed: a fault of its owner. Say so once and
    /// take the subscription (and a once-subscription's remover) out of the chain.
    static void dropDestroyed(std::uint64_t id) {
        bool found = false;
        change([&](Chain& chain) {
            found = false;
            const auto it = std::find_if(chain.begin(), chain.end(), [&](const Entry& e) { return e.id == id; });
            if (it == chain.end()) return;
            found = true;
            const std::uint64_t removerId = it->removerId;
            chain.erase(it);
            if (removerId) std::erase_if(chain, [&](const Entry& e) { return e.id == removerId; });
        });
        if (found) reportDestroyed();
    }

    /// Builds a new chain from the installed one and installs it with compare-and-swap,
    /// starting again from the newly installed chain when another change got there first.
    template <class Edit>
    static void change(Edit&& edit) {
        std::shared_ptr<const Chain> expected = onFollow.load(std::memory_order_acquire);
        while (true) {
            auto next = expected ? std::make_shared<Chain>(*expected) : std::make_shared<Chain>();
            edit(*next);
            std::shared_ptr<const Chain> desired = next->empty() ? nullptr : std::shared_ptr<const Chain>(std::move(next));
            if (onFollow.compare_exchange_weak(expected, std::move(desired), std::memory_order_acq_rel,
                                               std::memory_order_acquire))
                return;
        }
    }

    static inline std::atomic<std::shared_ptr<const Chain>> onFollow;
    static inline std::atomic<std::uint64_t> nextId{1};
    // Keyed subscriptions by key, each list oldest first; a few per key at most.
    static inline std::mutex keyedMutex;
    static inline std::unordered_map<const void*, Chain> keyed;
};
