#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
// World values are composed when first asked for and kept with the stamp of the hierarchy they
// were composed from (WorldVersion): they hold while no stamp up to the root is newer. A figure's
// joints read their pose every frame, and composing it again up the hierarchy each time chased
// every parent several times over. Checking upwards on a read, rather than marking the children
// on every move, keeps a walking shopper's move off its label, holders and points.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class GameObject;

// Hears that a watched transform's world pose may have changed (its own values, a parent's or
// its parent itself). Engine services use it to keep what they derive from poses.
class TransformWatcher {
public:
    virtual void OnTransformChanged(std::uint32_t key) = 0;

protected:
    ~TransformWatcher() = default;
};

// What a read of the world pose touches sits in the first cache line.
class alignas(64) Transform {
public:
    explicit Transform(GameObject& owner) : gameObject_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return *gameObject_; }

    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p) { Assign(localPosition_, p); }
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q) { Assign(localRotation_, q.Normalized()); }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) { Assign(localScale_, s); }
    // Degrees, each in [0, 360).
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& degrees) { Assign(localRotation_, Quaternion::Euler(degrees)); }

    // A stamp from one counter shared by all transforms, taken whenever this transform's local
    // values or its parent change to something else; a later change has a larger stamp.
    std::uint64_t Version() const { return version_; }
    // The largest stamp up to the root: it moves whenever the world pose may have moved, so
    // whoever derives something from the pose can keep it while this stays the same.
    std::uint64_t WorldVersion() const { return FreshWorld(); }
    // One watcher per transform hears `key` at every change of the world pose (its own values,
    // a parent's, or a new parent), and when its object is queued for destruction. Null stops it.
    void SetWatcher(TransformWatcher* watcher, std::uint32_t key);
    TransformWatcher* Watcher() const { return watcher_; }
    std::uint32_t WatchKey() const { return watchKey_; }

    Vector3 Position() const {
        FreshWorld();
        return worldPosition_;
    }
    void SetPosition(const Vector3& p);
    Quaternion Rotation() const {
        FreshWorld();
        return worldRotation_;
    }
    void SetRotation(const Quaternion& q);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    // Scale as seen in the world (exact for uniform scales).
    Vector3 LossyScale() const {
        FreshWorld();
        return worldScale_;
    }

    Vector3 Forward() const { return Rotation() * Vector3::Forward; }
    Vector3 Right() const { return Rotation() * Vector3::Right; }
    Vector3 Up() const { return Rotation() * Vector3::Up; }
    void SetForward(const Vector3& forward) { SetRotation(Quaternion::LookRotation(forward)); }

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const { return Quaternion::Inverse(Rotation()) * world; }

    void Translate(const Vector3& worldOffset) { SetPosition(Position() + worldOffset); }
    void Rotate(const Vector3& localEulerDegrees) { SetLocalRotation(localRotation_ * Quaternion::Euler(localEulerDegrees)); }
    void LookAt(const Vector3& worldTarget, const Vector3& up = Vector3::Up);

    Transform* Parent() const { return parent_; }
    // Re-parenting keeps the world pose by default, or keeps the local values when asked.
    // Parenting under oneself or a descendant is refused with ArgumentError("parent").
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& Root();
    bool IsChildOf(const Transform& ancestor) const;

    std::size_t ChildCount() const { return children_.size(); }
    Transform& GetChild(std::size_t index) const;
    const std::vector<Transform*>& Children() const { return children_; }
    // A direct child by name, or a path of names separated by '/'. nullptr when absent.
    Transform* Find(std::string_view nameOrPath) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);

private:
    friend class Scene;
    // Only a change of bits counts: setting the same value again leaves the stamp alone.
    template <class T>
    void Assign(T& field, const T& value) {
        if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
        field = value;
        Changed();
    }
    void Changed() {
        version_ = ++lastVersion_;
        if (watchedBelow_ != 0) NotifyWatchers();
    }
    // Drops the kept poses of this subtree, for a change of parent that takes no new stamp.
    void MarkWorldStale();
    // Brings the kept world pose up to date and answers the stamp it stands for.
    std::uint64_t FreshWorld() const {
        if (parent_) return FreshChildWorld();
        if (worldVersion_ != version_) KeepRootWorld();
        return version_;
    }
    std::uint64_t FreshChildWorld() const;
    void KeepRootWorld() const;
    void NotifyWatchers();
    void NotifyOwnWatcher() {
        if (watcher_) watcher_->OnTransformChanged(watchKey_);
    }
    // Adds `delta` watched transforms to every ancestor's count.
    void AddWatchedToAncestors(int delta);

    static inline std::uint64_t lastVersion_ = 0;  // scenes run on one thread

    // The first line: the kept world pose, its stamp, and what checking it needs. A root's kept
    // pose is a copy of its local values, so that a root reads one line too.
    mutable std::uint64_t worldVersion_ = 0;  // 0: nothing kept
    std::uint64_t version_ = ++lastVersion_;
    Transform* parent_ = nullptr;
    mutable Vector3 worldPosition_{};
    mutable Quaternion worldRotation_{};
    mutable Vector3 worldScale_{1, 1, 1};
    // The second: the own values and the watcher.
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    std::uint32_t watchKey_ = 0;
    std::uint32_t watchedBelow_ = 0;  // watched transforms in this subtree, itself included
    GameObject* gameObject_;
    TransformWatcher* watcher_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
