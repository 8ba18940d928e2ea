/*
 * Stores each pose relative to the parent and works out the world pose on demand, keeping it with
 * a stamp that tells whether it is still current. World setters convert back to local values
 * through the parent's world pose. Reparenting joins the two paths: it reads the world pose,
 * relinks, then restores it if asked. Counts of watched transforms, kept up along the ancestor
 * chain, steer change notices into the branches that need them.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {
Vector3 Mul(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
Vector3 Div(const Vector3& a, const Vector3& b) {
    // A zero scale axis cannot be undone; leave that axis at zero instead of producing inf.
    auto d = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}
}  // namespace

// The same arithmetic, in the same order, as composing up the hierarchy at every call. The
// parent's stamp is taken first: that brings its own kept pose up to date on the way.
std::uint64_t Transform::FreshChildWorld() const {
    const Transform& p = *parent_;
    // The higher of the two wins: own version 4 under a parent stamp of 9 gives 9, so a pose kept
    // at 4 is computed again.
    const std::uint64_t stamp = std::max(version_, p.FreshWorld());
    if (worldVersion_ != stamp) {
        worldPosition_ = p.worldPosition_ + p.worldRotation_ * Mul(p.worldScale_, localPosition_);
        worldRotation_ = p.worldRotation_ * localRotation_;
        worldScale_ = Mul(p.worldScale_, localScale_);
        worldVersion_ = stamp;
    }
    return stamp;
}

void Transform::KeepRootWorld() const {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    worldVersion_ = version_;
}

void Transform::MarkWorldStale() {
    worldVersion_ = 0;
    for (Transform* child : children_) child->MarkWorldStale();
}

void Transform::SetPosition(const Vector3& p) { Assign(localPosition_, parent_ ? parent_->InverseTransformPoint(p) : p); }

void Transform::SetRotation(const Quaternion& q) {
    Assign(localRotation_, (parent_ ? Quaternion::Inverse(parent_->Rotation()) * q : q).Normalized());
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

// One check of the kept pose for all three parts.
Vector3 Transform::TransformPoint(const Vector3& local) const {
    FreshWorld();
    return worldPosition_ + worldRotation_ * Mul(worldScale_, local);
}

// Undoes TransformPoint in reverse order: with position 10, scale 2 and no rotation, 16 goes back
// to 6, then 3.
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    FreshWorld();
    return Div(Quaternion::Inverse(worldRotation_) * (world - worldPosition_), worldScale_);
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& up) {
    const Vector3 dir = worldTarget - Position();
    if (dir.IsZero()) return;
    SetRotation(Quaternion::LookRotation(dir, up));
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // IsChildOf counts the transform itself, so this refuses self-parenting as well as loops, in
    // which walks up to the root would not end.
    if (parent && parent->IsChildOf(*this)) throw ArgumentError("parent");
    if (parent && &parent->GetGameObject().GetScene() != &gameObject_->GetScene()) throw ArgumentError("parent");
    // Read while the old parent is still linked, since the world values depend on it.
    const Vector3 worldPos = Position();
    const Quaternion worldRot = Rotation();
    const Vector3 worldScale = LossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    // Runs before parent_ changes, so the old ancestors lose this subtree's count; the call after
    // relinking gives it to the new ones.
    AddWatchedToAncestors(-int(watchedBelow_));
    parent_ = parent;
    // Without the reset, own version 7 would outrank both an old parent's stamp of 5 and a new
    // one's 3; the stamp would stay 7 and the old pose would pass for current.
    worldVersion_ = 0;  // the subtree's stamps move with Changed() below
    if (parent_) parent_->children_.push_back(this);
    AddWatchedToAncestors(int(watchedBelow_));
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // World scale 6 under a parent scale of 2 gives local 3; a zero parent axis gives 0.
        Assign(localScale_, parent_ ? Div(worldScale, parent_->LossyScale()) : worldScale);
    }
    Changed();
    gameObject_->GetScene().RefreshActive(*gameObject_);
}

void Transform::SetWatcher(TransformWatcher* watcher, std::uint32_t key) {
    const int before = watcher_ ? 1 : 0, after = watcher ? 1 : 0;
    watcher_ = watcher;
    watchKey_ = key;
    // Counts this transform too. Swapping one watcher for another changes nothing here or in the
    // ancestors.
    watchedBelow_ = std::uint32_t(int(watchedBelow_) + after - before);
    AddWatchedToAncestors(after - before);
}

void Transform::AddWatchedToAncestors(int delta) {
    if (delta == 0) return;
    for (Transform* t = parent_; t; t = t->parent_) t->watchedBelow_ = std::uint32_t(int(t->watchedBelow_) + delta);
}

void Transform::NotifyWatchers() {
    // Only into the branches that hold a watched transform.
    if (watcher_) watcher_->OnTransformChanged(watchKey_);
    // A watched root alone, the usual case, need not look at its children.
    if (watchedBelow_ == (watcher_ ? 1u : 0u)) return;
    for (Transform* child : children_)
        if (child->watchedBelow_ != 0) child->NotifyWatchers();
}

Transform& Transform::GetChild(std::size_t index) const {
    if (index >= children_.size()) throw ArgumentError("index");
    return *children_[index];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        // The first child with the name wins; a later namesake is not tried if the rest of the
        // path fails.
        for (const Transform* c : at->children_)
            if (c->gameObject_->Name() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path never leaves this transform and so yields null.
    return at == this ? nullptr : const_cast<Transform*>(at);
}

int Transform::SiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return int(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    // Clamped after the removal: of four children three remain, so index 9 becomes 3, the end.
    index = std::clamp(index, 0, int(s.size()));
    s.insert(s.begin() + index, this);
}

}  // namespace engine
