#pragma once
// Base of everything that lives in a scene and can be destroyed (scene objects, components).
// Each object holds a handle into the process-wide registry; a Ref resolves the handle and reads
// empty once the object is gone, so nothing kept across frames can dangle.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Index zero is never handed out, so a zero handle is the null handle.
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool IsNull() const { return index == 0; }
    friend bool operator==(Handle, Handle) = default;
};

class Object;

namespace detail {
struct ObjectSlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
    std::uint32_t nextFree = 0;
};
// Single game thread: a plain table is enough. Slot 0 is the null handle. In the header so
// that resolving a handle, done for every weak reference read, inlines.
struct ObjectRegistry {
    std::vector<ObjectSlot> slots = std::vector<ObjectSlot>(1);
    std::uint32_t freeHead = 0;
};
inline ObjectRegistry& Registry() {
    static ObjectRegistry registry;
    return registry;
}
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle GetHandle() const { return handle_; }
    // Stable per-object number, unique for the process lifetime of the object.
    std::uint64_t GetInstanceId() const { return (std::uint64_t(handle_.generation) << 32) | handle_.index; }

    static Object* Resolve(Handle handle) {
        const std::vector<detail::ObjectSlot>& slots = detail::Registry().slots;
        if (handle.index == 0 || handle.index >= slots.size()) return nullptr;
        const detail::ObjectSlot& s = slots[handle.index];
        return s.generation == handle.generation ? s.object : nullptr;
    }
    static bool IsAlive(Handle handle) { return Resolve(handle) != nullptr; }

private:
    Handle handle_;
};

}  // namespace engine
