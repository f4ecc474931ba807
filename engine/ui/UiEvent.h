#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

/// A list of listeners of one UI event. add() returns an id for remove(); a listener may add
/// or remove listeners (itself too) while the event is being delivered: delivery walks a copy.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    using Id = std::uint32_t;

    Id add(Listener listener) {
        const Id id = ++lastId_;
        listeners_.emplace_back(id, std::move(listener));
        return id;
    }
    /// False when no listener has that id.
    bool remove(Id id) { return std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; }) > 0; }
    void clear() { listeners_.clear(); }
    std::size_t size() const { return listeners_.size(); }

    void invoke(Args... args) const {
        const auto snapshot = listeners_;
        for (const auto& [id, listener] : snapshot)
            if (listener) listener(args...);
    }

private:
    std::vector<std::pair<Id, Listener>> listeners_;
    Id lastId_ = 0;
};

}  // namespace engine::ui
