#pragma once
// Base of everything that lives in a scene and can be destroyed (scene objects, components).
// Each object holds a handle into the process-wide registry; a Ref resolves the handle and reads
// empty once the object is gone, so nothing kept across frames can dangle.
#include <cstdint>
#include <string>

namespace engine {

// Index zero is never handed out, so a zero handle is the null handle.
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool IsNull() const { return index == 0; }
    friend bool operator==(Handle, Handle) = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle GetHandle() const { return handle_; }
    // Stable per-object number, unique for the process lifetime of the object.
    std::uint64_t GetInstanceId() const { return (std::uint64_t(handle_.generation) << 32) | handle_.index; }

    static Object* Resolve(Handle handle);
    static bool IsAlive(Handle handle) { return Resolve(handle) != nullptr; }

private:
    Handle handle_;
};

}  // namespace engine
