#pragma once
// A safe weak reference to a scene object, a component, a transform or an interface a component
// implements.
// Get() returns nullptr once the referenced object has been destroyed.
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/Prefetch.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : handle_(other.GetHandle()), ptr_(other.Get()) {}

    void Reset(T* p) {
        ptr_ = p;
        if (!p) {
            handle_ = {};
        } else if constexpr (std::is_base_of_v<Object, T>) {
            handle_ = p->GetHandle();
        } else if constexpr (requires { p->GetGameObject().GetHandle(); }) {
            // A transform lives and dies with its object.
            handle_ = p->GetGameObject().GetHandle();
        } else {
            // An interface: the object behind it is found through its dynamic type.
            const Object* o = dynamic_cast<const Object*>(p);
            handle_ = o ? o->GetHandle() : Handle{};
            if (!o) ptr_ = nullptr;
        }
    }

    T* Get() const { return Object::IsAlive(handle_) ? ptr_ : nullptr; }
    // The address as set, alive or not: only to prefetch, never to read through.
    const void* Unchecked() const { return ptr_; }
    // Asks the cache for the object's first `lines` cache lines and for what Get reads, reading
    // neither: a tick can ask for the objects it will go to while another one runs.
    void Prefetch(int lines = 2) const {
        Object::PrefetchAlive(handle_);
        PrefetchLines(ptr_, lines);
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    Handle GetHandle() const { return handle_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.handle_ == b.handle_; }
    friend bool operator==(const Ref& a, const T* p) { return a.Get() == p; }

private:
    Handle handle_;
    T* ptr_ = nullptr;
};

}  // namespace engine
