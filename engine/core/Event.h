#pragma once
// Multicast events. Handlers run in subscription order; raising with no handlers does nothing.
// Subscribing or unsubscribing while the event is being raised is safe: a handler added during a
// raise is first called by the next raise, and a handler removed during a raise is not called
// again, even later in that same raise (so a detached object is never reached).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <utility>

#include "engine/core/Prefetch.h"

namespace engine {

using SubscriptionId = std::uint64_t;

template <class... Args>
class Event {
public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() {
        if (!list_) return;
        for (std::uint32_t i = 0; i < list_->size; ++i) delete Items()[i].fn;
        Free(list_);
    }

    SubscriptionId Subscribe(std::function<void(Args...)> handler) {
        auto fn = std::make_unique<std::function<void(Args...)>>(std::move(handler));
        Handler h{&CallFunction, nullptr, {}, fn.get(), 0};
        const SubscriptionId id = Add(h);
        fn.release();  // the list owns it now
        return id;
    }

    // Member-function handlers can be removed by naming the same object and method again,
    // which is how components detach in OnDisable. They are called straight through the
    // method, with nothing allocated: a crowd's walkers raise theirs every tick.
    template <class T>
    SubscriptionId Subscribe(T* target, void (T::*method)(Args...)) {
        return Add(Handler{&CallMethod<T>, target, KeyOf(method), nullptr, 0});
    }

    // Removes the most recently added matching handler; unknown ones are ignored.
    void Unsubscribe(SubscriptionId id) {
        if (!list_) return;
        for (std::uint32_t i = list_->size; i-- > 0;)
            if (Items()[i].call && Items()[i].id == id) return Remove(i);
    }
    template <class T>
    void Unsubscribe(T* target, void (T::*method)(Args...)) {
        if (!list_) return;
        const MethodKey key = KeyOf(method);
        const void* const object = target;
        for (std::uint32_t i = list_->size; i-- > 0;) {
            const Handler& h = Items()[i];
            if (h.call && !h.fn && h.target == object && h.key == key) return Remove(i);
        }
    }
    // Drops every handler of this target (an object going away).
    void UnsubscribeAll(const void* target) {
        if (!list_) return;
        for (std::uint32_t i = 0; i < list_->size; ++i)
            if (Items()[i].call && Items()[i].target == target) Mark(i);
        if (list_->raising == 0) Compact();
    }
    void Clear() {
        if (!list_) return;
        for (std::uint32_t i = 0; i < list_->size; ++i)
            if (Items()[i].call) Mark(i);
        if (list_->raising == 0) Compact();
    }

    void Raise(Args... args) {
        if (!list_ || list_->Live() == 0) return;
        ++list_->raising;
        // Handlers appended during the raise sit past `count` and wait for the next raise.
        const std::uint32_t count = list_->size;
        struct Guard {
            Event* e;
            ~Guard() {
                if (--e->list_->raising == 0 && e->list_->dead > 0) e->Compact();
            }
        } guard{this};
        // Appending may move the list, so each call runs from a copy of its entry; a function
        // handler lives in a block of its own, which does not move. Removed handlers are only
        // erased once the outermost raise is over.
        for (std::uint32_t i = 0; i < count; ++i) {
            const Handler h = Items()[i];
            if (h.call) h.call(h, args...);
        }
    }
    void operator()(Args... args) { Raise(std::forward<Args>(args)...); }

    bool HasSubscribers() const { return list_ && list_->Live() > 0; }
    std::size_t SubscriberCount() const { return list_ ? list_->Live() : 0; }

    // Asks the cache for the handler list a raise reads, reading nothing.
    void Prefetch() const { PrefetchLines(list_, 1); }

private:
    struct MethodKey {
        unsigned char bytes[2 * sizeof(void*)] = {};
        friend bool operator==(const MethodKey& a, const MethodKey& b) {
            return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
        }
    };
    struct Handler;
    using Call = void (*)(const Handler&, Args...);
    // Plain data, so that the list can move with memcpy. A removed handler has no call.
    struct Handler {
        Call call;
        const void* target;
        MethodKey key;                       // the method, for member handlers
        std::function<void(Args...)>* fn;   // owned; the function, for the others
        SubscriptionId id;
    };
    // The handlers and their counts, in one block of their own: an event costs its owner two
    // words, and a raise with one handler reads one line.
    struct List {
        std::uint32_t size, capacity;
        std::uint32_t dead;  // removed, erased after the outermost raise; the rest are live
        int raising;
        // `capacity` handlers follow.
        std::uint32_t Live() const { return size - dead; }
    };
    static constexpr std::size_t kListAlign = 64;
    static constexpr std::size_t kItemsAt = (sizeof(List) + alignof(Handler) - 1) / alignof(Handler) * alignof(Handler);
    static constexpr std::size_t BytesFor(std::uint32_t capacity) { return kItemsAt + capacity * sizeof(Handler); }
    static_assert(BytesFor(1) <= kListAlign, "an event's first handler shares the line of its counts");
    Handler* Items() const { return std::launder(reinterpret_cast<Handler*>(reinterpret_cast<std::byte*>(list_) + kItemsAt)); }
    static List* Allocate(std::uint32_t capacity) {
        return static_cast<List*>(::operator new(BytesFor(capacity), std::align_val_t(kListAlign)));
    }
    static void Free(List* list) { ::operator delete(list, std::align_val_t(kListAlign)); }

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
    static void CallFunction(const Handler& h, Args... args) { (*h.fn)(args...); }

    SubscriptionId Add(Handler h) {
        if (!list_ || list_->size == list_->capacity) Grow();
        h.id = ++lastId_;
        std::memcpy(static_cast<void*>(&Items()[list_->size]), &h, sizeof h);
        ++list_->size;
        return h.id;
    }
    void Grow() {
        const std::uint32_t capacity = list_ ? 2 * list_->capacity : 1;
        List* grown = Allocate(capacity);
        if (list_) {
            std::memcpy(static_cast<void*>(grown), list_, BytesFor(list_->size));
            Free(list_);
        } else {
            grown->size = grown->dead = 0;
            grown->raising = 0;
        }
        grown->capacity = capacity;
        list_ = grown;
    }
    void Mark(std::uint32_t i) {
        Items()[i].call = nullptr;
        ++list_->dead;
    }
    void Remove(std::uint32_t i) {
        Mark(i);
        if (list_->raising == 0) Compact();
    }
    void Compact() {
        std::uint32_t w = 0;
        for (std::uint32_t i = 0; i < list_->size; ++i) {
            Handler& h = Items()[i];
            if (!h.call) {
                delete h.fn;
                continue;
            }
            if (w != i) std::memcpy(static_cast<void*>(&Items()[w]), &h, sizeof h);
            ++w;
        }
        list_->size = w;
        list_->dead = 0;
    }

    List* list_ = nullptr;
    SubscriptionId lastId_ = 0;
};

}  // namespace engine
