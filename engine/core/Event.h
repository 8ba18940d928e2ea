#pragma once
// Multicast events. Handlers run in subscription order; raising with no handlers does nothing.
// Subscribing or unsubscribing while the event is being raised is safe: a handler added during a
// raise is first called by the next raise, and a handler removed during a raise is not called
// again, even later in that same raise (so a detached object is never reached).
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using SubscriptionId = std::uint64_t;

template <class... Args>
class Event {
public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    SubscriptionId Subscribe(std::function<void(Args...)> handler) {
        auto fn = std::make_unique<std::function<void(Args...)>>(std::move(handler));
        return Add(&CallFunction, nullptr, {}, std::move(fn));
    }

    // Member-function handlers can be removed by naming the same object and method again,
    // which is how components detach in OnDisable. They are called straight through the
    // method, with nothing allocated: a crowd's walkers raise theirs every tick.
    template <class T>
    SubscriptionId Subscribe(T* target, void (T::*method)(Args...)) {
        return Add(&CallMethod<T>, target, KeyOf(method), nullptr);
    }

    // Removes the most recently added matching handler; unknown ones are ignored.
    void Unsubscribe(SubscriptionId id) {
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
            if (it->alive && it->id == id) return Remove(*it);
    }
    template <class T>
    void Unsubscribe(T* target, void (T::*method)(Args...)) {
        const MethodKey key = KeyOf(method);
        const void* const object = target;
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
            if (it->alive && it->target == object && it->key == key) return Remove(*it);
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
        // Appending may move the list, so a call reads what it needs from its entry before it
        // runs; a function handler lives in a block of its own, which does not move. Removed
        // handlers are only erased once the outermost raise is over.
        for (std::size_t i = 0; i < count; ++i) {
            const Handler& h = handlers_[i];
            if (h.alive) h.call(h, args...);
        }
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
    struct Handler;
    using Call = void (*)(const Handler&, Args...);
    struct Handler {
        Call call;
        const void* target;
        MethodKey key;  // the method, for member handlers
        std::unique_ptr<std::function<void(Args...)>> fn;  // the function, for the others
        SubscriptionId id;
        bool alive;
    };

    template <class M>
    static MethodKey KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(MethodKey::bytes));
        MethodKey k;
        std::memcpy(k.bytes, &method, sizeof(M));
        return k;
    }
    template <class T>
    static void CallMethod(const Handler& h, Args... args) {
        void (T::*method)(Args...);
        std::memcpy(&method, h.key.bytes, sizeof method);
        T* target = static_cast<T*>(const_cast<void*>(h.target));
        (target->*method)(args...);
    }
    static void CallFunction(const Handler& h, Args... args) {
        std::function<void(Args...)>& fn = *h.fn;
        fn(args...);
    }

    SubscriptionId Add(Call call, const void* target, MethodKey key, std::unique_ptr<std::function<void(Args...)>> fn) {
        const SubscriptionId id = ++lastId_;
        handlers_.push_back({call, target, key, std::move(fn), id, true});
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

    std::vector<Handler> handlers_;
    SubscriptionId lastId_ = 0;
    std::uint32_t liveCount_ = 0;
    std::uint32_t deadCount_ = 0;
    int raising_ = 0;
};

}  // namespace engine
