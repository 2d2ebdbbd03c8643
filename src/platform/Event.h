#pragma once
// Multicast events: lists of callbacks with subscribe and unsubscribe.
// A subscriber that may die first passes itself as owner: the event then
// skips (and drops) the callback once the owner is gone.
#include "platform/Live.h"

#include <functional>
#include <vector>

namespace Quarn::Engine {

template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    /// Adds a callback; returns a token for unsubscribe().
    int subscribe(Callback cb, const Live* owner = nullptr) {
        Entry e;
        e.token = ++lastToken_;
        e.cb = std::move(cb);
        if (owner) {
            e.owned = true;
            e.slot = owner->liveSlot();
            e.gen = owner->liveGeneration();
        }
        entries_.push_back(std::move(e));
        return lastToken_;
    }
    void unsubscribe(int token) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->token == token) {
                entries_.erase(it);
                return;
            }
    }
    /// Drops every subscriber.
    void clear() { entries_.clear(); }
    /// True if at least one subscriber is there (owners that died do not count).
    bool hasSubscribers() const {
        for (auto& e : entries_)
            if (!e.owned || Live::isAlive(e.slot, e.gen)) return true;
        return false;
    }
    std::size_t subscriberCount() const {
        std::size_t n = 0;
        for (auto& e : entries_)
            if (!e.owned || Live::isAlive(e.slot, e.gen)) ++n;
        return n;
    }
    /// Calls the subscribers in the order they subscribed. The list is taken as
    /// it stands now: callbacks added while raising are first called next time.
    void raise(Args... args) {
        std::vector<Entry> snapshot = entries_;
        bool dead = false;
        for (auto& e : snapshot) {
            if (e.owned && !Live::isAlive(e.slot, e.gen)) {
                dead = true;
                continue;
            }
            if (stillSubscribed(e.token)) e.cb(args...);
        }
        if (dead) {
            std::erase_if(entries_, [](const Entry& e) { return e.owned && !Live::isAlive(e.slot, e.gen); });
        }
    }

private:
    struct Entry {
        int token = 0;
        Callback cb;
        bool owned = false;
        std::uint32_t slot = 0, gen = 0;
    };
    bool stillSubscribed(int token) const {
        for (auto& e : entries_)
            if (e.token == token) return true;
        return false;
    }
    std::vector<Entry> entries_;
    int lastToken_ = 0;
};

} // namespace Quarn::Engine
