#pragma once
// A scene object: name, tag, layer, own and effective active flag, a transform and components.
// Objects are made by Scene::CreateObject or Template::Instantiate and live until destroyed.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Scene;

class GameObject final : public Object {
public:
    static constexpr std::string_view kUntagged = "Untagged";
    // A byte of the tag's FNV-1a hash; for a literal, worked out where CompareTag is inlined.
    static constexpr std::uint8_t TagHash(std::string_view tag) {
        std::uint32_t h = 2166136261u;
        for (char c : tag) h = (h ^ std::uint8_t(c)) * 16777619u;
        return std::uint8_t(h ^ (h >> 8) ^ (h >> 16) ^ (h >> 24));
    }

    ~GameObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag);
    // The tag's hash byte sits in the first line, with what the frame's passes read, so that a
    // trigger call asking another object for a tag it does not have mostly reads no more of it.
    bool CompareTag(std::string_view tag) const { return TagHash(tag) == tagHash_ && tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool ActiveSelf() const { return activeSelf_; }
    // Own flag and every parent's: the state in which the object takes part in the game.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    Scene& GetScene() const { return *scene_; }
    // Destroy() was called; the object goes at the end of this frame.
    bool IsDestroyQueued() const { return destroyQueued_; }
    // Creation order within the scene; lookups answer in this order, so the first match is the
    // first made and a run is the same every time.
    std::size_t SceneOrder() const { return sceneIndex_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args);

    // The first component that is a T (derived types and interfaces count), enabled or not.
    template <class T>
    T* GetComponent() const;
    template <class T>
    bool TryGetComponent(T*& out) const {
        out = GetComponent<T>();
        return out != nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    // This object first, then its children depth-first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    std::size_t ComponentCount() const { return components_.size(); }
    Component& ComponentAt(std::size_t i) const { return *components_[i]; }

    // The components that override a trigger call, in component order (the order they hear
    // them), kept until a component is added or removed or one changes its execution order.
    // Re-read after running any of them: a callback may add components.
    const std::vector<Component*>& TriggerListeners() const;
    // Those of them that override the stay call, in the same order: the only ones a lasting
    // overlap is told about each step.
    const std::vector<Component*>& StayListeners() const;
    bool HasStayListeners() const {
        if (!triggerListenersValid_) RefreshTriggerListeners();
        return hasStayListeners_;
    }
    // The lowest execution order among them, or 0 when none is lower.
    int TriggerListenerOrder() const;

private:
    friend class Scene;
    friend class Component;
    GameObject(Scene& scene, std::string name);

    // The first line: what the frame's passes look at (activity, components, physics' listeners).
    Scene* scene_;
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = 0;
    mutable int triggerListenerOrder_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool constructing_ = false;  // built inside a load or instantiation; callbacks wait for its end
    bool destroyQueued_ = false;
    bool dying_ = false;
    mutable bool triggerListenersValid_ = false;
    mutable bool hasStayListeners_ = false;
    std::uint8_t tagHash_ = TagHash(kUntagged);
    // The next two: the transform's pose.
    Transform transform_;
    // Then what trigger calls read.
    mutable std::vector<Component*> triggerListeners_;
    mutable std::vector<Component*> stayListeners_;
    void RefreshTriggerListeners() const;
    std::size_t sceneIndex_ = 0;  // place in the scene's object list
    std::uint64_t serial_ = 0;    // creation order, never renumbered
    std::string name_;
    std::string tag_{kUntagged};
};

}  // namespace engine

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace engine {

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    std::unique_ptr<T> owned;
    if constexpr (object_pool::kFitsRuns<T>)
        owned.reset(new (object_pool::TypePool<T>()) T(std::forward<Args>(args)...));
    else
        owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& component = *owned;
    component.gameObject_ = this;
    component.scene_ = scene_;
    component.ticks_ = std::uint8_t(Component::TicksOf<T>());
    components_.push_back(std::move(owned));
    triggerListenersValid_ = false;
    scene_->OnComponentAdded(component);
    return component;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.Children())
        if (T* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (Transform* child : transform_.Children()) child->GetGameObject().GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
        if (T* c = t->GetGameObject().GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace engine
