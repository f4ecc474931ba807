/*
 * Owns the root objects and runs the frame hooks and the destruction of everything below them.
 * Behaviours sit in a slot list with a parallel byte of state each, so the frame loops can skip
 * sleeping ones without touching the objects. Registration appends a slot, and removal blanks it,
 * so that indices hold while hooks run; flushDestroyed closes the gaps afterwards. Separate lists
 * by component type hold all components of that type and, on request, the active ones. The version
 * counters rise when activity or registration changes.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/scene/Behaviour.h"

namespace engine {

Scene::Scene(const Time& time, const Clock& realClock) : scheduler_(time, realClock) {}

// Done in the body, while the scheduler and the lists that the teardown uses still exist.
Scene::~Scene() { destroyAll(); }

void Scene::destroyAll() {
    while (!roots_.empty()) destroyNow(*roots_.back());
}

GameObject& Scene::createObject(std::string name, Transform* parent, bool active) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& object = *owned;
    object.activeSelf_ = active;
    GameObject* const parentObject = parent ? &parent->gameObject() : nullptr;
    object.linkParent(parentObject);
    // Set directly, without propagateActive: there are no components yet whose hooks could run,
    // and attach activates those added later.
    object.activeInHierarchy_ = active && (!parentObject || parentObject->activeInHierarchy_);
    (parentObject ? parentObject->children_ : roots_).push_back(std::move(owned));
    return object;
}

// Slots of removed behaviours are null until the next flush and aren't counted.
std::size_t Scene::behaviourCount() const {
    return static_cast<std::size_t>(std::count_if(behaviours_.begin(), behaviours_.end(), [](auto* b) { return b; }));
}

void Scene::registerComponent(Component& component, std::type_index type, std::uint8_t frameHooks) {
    registry_[type].push_back(&component);
    registeredAs_.emplace(&component, type);
    component.serial_ = nextSerial_++;
    // An object that is already active gets no further activation pass, so its new component has
    // to be listed here.
    if (const auto kept = active_.find(type); kept != active_.end()) {
        component.activeList_ = &kept->second;
        if (component.gameObject().activeInHierarchy()) noteActive(component, true);
    }
    ++activityVersion_;
    ++registryVersion_;
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
        behaviour->slot_ = behaviours_.size();
        behaviours_.push_back(behaviour);
        behaviourStates_.push_back(static_cast<std::uint8_t>(frameHooks & kHooks));
        behaviourStateChanged(*behaviour);
    }
}

// The first request for a type builds its list from the registry; from then on noteActive keeps it
// current. Types match exactly, so a derived component is found under its own type alone.
const std::vector<Component*>& Scene::keepActive(std::type_index type) {
    const auto [kept, started] = active_.try_emplace(type);
    if (started)
        if (const auto it = registry_.find(type); it != registry_.end())
            for (Component* c : it->second) {
                c->activeList_ = &kept->second;
                if (c->gameObject().activeInHierarchy()) noteActive(*c, true);
            }
    return kept->second;
}

void Scene::noteActive(Component& component, bool active) {
    std::vector<Component*>* const list = component.activeList_;
    if (!list) return;
    // The stored index goes stale once a component leaves the list, so membership also requires
    // that the place still holds this component.
    const bool listed = component.activeIndex_ < list->size() && (*list)[component.activeIndex_] == &component;
    if (active == listed) return;
    if (active) {
        component.activeIndex_ = list->size();
        list->push_back(&component);
        return;
    }
    // The last one takes the leaver's place.
    Component* const last = list->back();
    (*list)[component.activeIndex_] = last;
    last->activeIndex_ = component.activeIndex_;
    list->pop_back();
}

namespace {

/// The first slot from `i` (before `end`) whose state has every bit of `bits`, else `end`.
/// Sixteen states at a time: most behaviours are asleep, and their runs are passed at once.
/// Reads the states as they are now, so a hook's changes to later slots are seen.
std::size_t nextWith(const std::vector<std::uint8_t>& states, std::size_t i, std::size_t end, std::uint8_t bits) {
    const std::uint8_t* const data = states.data();
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(bits));
    for (; i + 16 <= end; i += 16) {
        const __m128i slots = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        // One mask bit per slot, set where no wanted bit is missing. A mask of binary 101000 has
        // its lowest set bit at 3, so the result is i + 3.
        const auto having = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(slots, wanted), wanted)));
        if (having != 0) return i + static_cast<std::size_t>(std::countr_zero(having));
    }
#endif
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    // Copies the bits into all eight bytes: a value of 5 becomes 0x0505050505050505.
    const std::uint64_t wanted8 = kOnes * bits;
    for (; i + 8 <= end; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, sizeof word);
        const std::uint64_t lacking = (word & wanted8) ^ wanted8;  // a zero byte: a slot with every bit
        // The lowest flagged byte is the first zero one (the flags above it may be false).
        const std::uint64_t zero = (lacking - kOnes) & ~lacking & (kOnes << 7);
        // Each flag is the top bit of its byte, so a match in byte 2 gives bit 23, and 23 / 8 is
        // 2.
        if (zero != 0) {
            if constexpr (std::endian::native == std::endian::little)
                return i + static_cast<std::size_t>(std::countr_zero(zero)) / 8;
            break;  // the bytes below find it
        }
    }
    while (i < end && (data[i] & bits) != bits) ++i;
    return i;
}

}  // namespace

void Scene::update() {
    // A hook may add behaviours (and grow the lists): index, and stop at this frame's count.
    const std::size_t count = behaviours_.size();
    // Pending Start hooks run before this frame's first Update. A behaviour that comes alive
    // during the updates lacks kStarted, so both its Start and its first Update wait for the next
    // frame.
    if (startsPending_) {
        startsPending_ = false;  // set again by any behaviour coming alive from here on
        for (std::size_t i = 0; i < count; ++i) {
            if ((behaviourStates_[i] & (kLive | kStarted)) != kLive) continue;  // destroyed, asleep or started
            Behaviour* const b = behaviours_[i];
            // Both the flag and the state bit are set before the hook: if Start switches its
            // behaviour off and on, the state is rebuilt from the flag and Start isn't called
            // twice.
            b->started_ = true;
            behaviourStates_[i] |= kStarted;
            b->Start();
        }
    }
    constexpr std::uint8_t kUpdating = kLive | kStarted | Behaviour::kUpdates;
    for (std::size_t i = nextWith(behaviourStates_, 0, count, kUpdating); i < count;
         i = nextWith(behaviourStates_, i + 1, count, kUpdating))
        behaviours_[i]->Update();
}

void Scene::lateUpdate() {
    constexpr std::uint8_t kUpdating = kLive | kStarted | Behaviour::kLateUpdates;
    // Behaviours added during update are counted here, but are passed over until they have
    // started.
    const std::size_t count = behaviours_.size();
    for (std::size_t i = nextWith(behaviourStates_, 0, count, kUpdating); i < count;
         i = nextWith(behaviourStates_, i + 1, count, kUpdating))
        behaviours_[i]->LateUpdate();
}

void Scene::behaviourStateChanged(const Behaviour& behaviour) {
    // Ignores behaviours not yet registered or already removed; kNoSlot is the largest index and
    // fails the first test.
    if (behaviour.slot_ >= behaviourStates_.size() || behaviours_[behaviour.slot_] != &behaviour) return;
    std::uint8_t& state = behaviourStates_[behaviour.slot_];
    // The hook bits were fixed at registration and are kept; the other two are rebuilt from the
    // behaviour's own flags.
    state = static_cast<std::uint8_t>((state & kHooks) | (behaviour.enableCalled_ ? kLive : 0) |
                                      (behaviour.started_ ? kStarted : 0));
    if ((state & (kLive | kStarted)) == kLive) startsPending_ = true;
}

void Scene::queueDestroy(GameObject& object) {
    if (object.destroying_) return;
    // The object stays in the tree with its hooks running until the flush, but the flag already
    // ends its routines and bars it from being activated again.
    object.destroying_ = true;
    destroyQueue_.emplace_back(object);
}

void Scene::flushDestroyed() {
    // OnDestroy may queue more objects, so the queue is emptied into a local and the loop repeats.
    // A child queued along with its parent reads absent once the parent is gone.
    while (!destroyQueue_.empty()) {
        const std::vector<Ref<GameObject>> queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (const Ref<GameObject>& ref : queue)
            if (GameObject* object = ref.get()) destroyNow(*object);
    }
    if (behavioursRemoved_) {
        // Close the gaps, keeping the order, and tell each behaviour its new slot.
        std::size_t kept = 0;
        // Slots [A, null, C] become [A, C], and C's slot goes from 2 to 1. This would upset a
        // frame loop that is still running, as those hold plain indices.
        for (std::size_t i = 0; i < behaviours_.size(); ++i) {
            Behaviour* const b = behaviours_[i];
            if (!b) continue;
            b->slot_ = kept;
            behaviours_[kept] = b;
            behaviourStates_[kept] = behaviourStates_[i];
            ++kept;
        }
        behaviours_.resize(kept);
        behaviourStates_.resize(kept);
    }
    behavioursRemoved_ = false;
}

// The order matters: deactivation first, then OnDestroy while the tree is still registered, then
// unregistering, and deletion last. The destroying flag is set before any hook, so none can turn
// the object back on.
void Scene::destroyNow(GameObject& object) {
    object.destroying_ = true;
    object.propagateActive(false);
    callOnDestroy(object);
    unregisterTree(object);
    // Looked up after the hooks, since one of them may have moved the object to another parent.
    auto& siblings = siblingsOf(object);
    const auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& o) { return o.get() == &object; });
    if (it == siblings.end()) return;
    // Keeps the object alive until its place in the list is erased; it is deleted when this
    // function returns.
    const std::unique_ptr<GameObject> doomed = std::move(*it);
    siblings.erase(it);
}

void Scene::callOnDestroy(GameObject& object) {
    // Parents get the hook before their children. A behaviour that was never awakened gets none,
    // and clearing the flag first prevents a second call. The index allows for hooks that add
    // components.
    for (std::size_t i = 0; i < object.components_.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(object.components_[i].get()); b && b->awakened_) {
            b->awakened_ = false;
            b->OnDestroy();
        }
    // A hook may move a child away: walk the children as they were, skipping any that left.
    std::vector<GameObject*> kids;
    kids.reserve(object.children_.size());
    for (const auto& child : object.children_) kids.push_back(child.get());
    for (GameObject* kid : kids) {
        if (kid->parent_ != &object) continue;
        kid->destroying_ = true;
        callOnDestroy(*kid);
    }
}

void Scene::unregisterTree(GameObject& object) {
    for (const auto& component : object.components_) {
        ++activityVersion_;
        ++registryVersion_;
        noteActive(*component, false);
        component->activeList_ = nullptr;
        const auto found = registeredAs_.find(component.get());
        if (found != registeredAs_.end()) {
            // The recorded type leads straight to the right registry list, which keeps its order.
            std::erase(registry_[found->second], component.get());
            registeredAs_.erase(found);
        }
        if (auto* b = dynamic_cast<Behaviour*>(component.get())) {
            // Must happen while the behaviour still exists, as its routines are found by its
            // address.
            scheduler_.stopAll(*b);
            if (b->slot_ < behaviours_.size() && behaviours_[b->slot_] == b) {
                // Blanked rather than erased, so the slots of the others stay valid until the
                // flush.
                behaviours_[b->slot_] = nullptr;
                behaviourStates_[b->slot_] = 0;
            }
            b->slot_ = Behaviour::kNoSlot;
            behavioursRemoved_ = true;
        }
    }
    for (const auto& child : object.children_) unregisterTree(*child);
}

std::vector<std::unique_ptr<GameObject>>& Scene::siblingsOf(const GameObject& object) {
    return object.parent_ ? object.parent_->children_ : roots_;
}

}  // namespace engine
