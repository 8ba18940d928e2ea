#pragma once
// Multicast events. Handlers run in subscription order; raising with no handlers does nothing.
// Subscribing or unsubscribing while the event is being raised is safe: a handler added during a
// raise is first called by the next raise, and a handler removed during a raise is not called
// again, even later in that same raise (so a detached object is never reached).
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <utility>

namespace engine {

using SubscriptionId = std::uint64_t;

template <class... Args>
class Event {
public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    SubscriptionId Subscribe(std::function<void(Args...)> handler) {
        return Add(std::move(handler), nullptr, {});
    }

    // Member-function handlers can be removed by naming the same object and method again,
    // which is how components detach in OnDisable.
    template <class T>
    SubscriptionId Subscribe(T* target, void (T::*method)(Args...)) {
        return Add([target, method](Args... args) { (target->*method)(args...); }, target, KeyOf(method));
    }

    // Removes the most recently added matching handler; unknown ones are ignored.
    void Unsubscribe(SubscriptionId id) {
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
            if (it->alive && it->id == id) return Remove(*it);
    }
    template <class T>
    void Unsubscribe(T* target, void (T::*method)(Args...)) {
        const MethodKey key = KeyOf(method);
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
            if (it->alive && it->target == target && it->key == key) return Remove(*it);
    }
    // Drops every handler of this target (an object going away).
    void UnsubscribeAll(const void* target) {
        for (auto& h : handlers_)
            if (h.alive && h.target == target) Remove(h);
    }
    void Clear() {
        for (auto& h : handlers_)
            if (h.alive) Remove(h);
    }

    void Raise(Args... args) {
        if (liveCount_ == 0) return;
        ++raising_;
        // Handlers appended during the raise sit past `count` and wait for the next raise.
        const std::size_t count = handlers_.size();
        struct Guard {
            Event* e;
            ~Guard() {
                if (--e->raising_ == 0 && e->deadCount_ > 0) e->Compact();
            }
        } guard{this};
        // No copy of the handler is needed: appending to a deque moves no element, and removed
        // handlers are only erased once the outermost raise is over.
        for (std::size_t i = 0; i < count; ++i)
            if (handlers_[i].alive) handlers_[i].fn(args...);
    }
    void operator()(Args... args) { Raise(std::forward<Args>(args)...); }

    bool HasSubscribers() const { return liveCount_ > 0; }
    std::size_t SubscriberCount() const { return liveCount_; }

private:
    struct MethodKey {
        unsigned char bytes[2 * sizeof(void*)] = {};
        friend bool operator==(const MethodKey& a, const MethodKey& b) {
            return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
        }
    };
    struct Handler {
        SubscriptionId id;
        std::function<void(Args...)> fn;
        const void* target;
        MethodKey key;
        bool alive;
    };

    template <class M>
    static MethodKey KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(MethodKey::bytes));
        MethodKey k;
        std::memcpy(k.bytes, &method, sizeof(M));
        return k;
    }

    SubscriptionId Add(std::function<void(Args...)> fn, const void* target, MethodKey key) {
        const SubscriptionId id = ++lastId_;
        handlers_.push_back({id, std::move(fn), target, key, true});
        ++liveCount_;
        return id;
    }
    void Remove(Handler& h) {
        h.alive = false;
        --liveCount_;
        ++deadCount_;
        if (raising_ == 0) Compact();
    }
    void Compact() {
        std::erase_if(handlers_, [](const Handler& h) { return !h.alive; });
        deadCount_ = 0;
    }

    std::deque<Handler> handlers_;
    SubscriptionId lastId_ = 0;
    std::size_t liveCount_ = 0;
    std::size_t deadCount_ = 0;
    int raising_ = 0;
};

}  // namespace engine
