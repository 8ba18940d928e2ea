/*
 * Passes tag and active flag changes on to the scene, and caches the object's trigger listeners.
 * Adding a component or changing an execution order just clears triggerListenersValid_. The next
 * getter then rebuilds both lists and the lowest order in one pass over components_.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <utility>

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), transform_(*this), name_(std::move(name)) {}

// The scene has already run every callback and unlinked the tree; only memory is left to free.
GameObject::~GameObject() = default;

const std::vector<Component*>& GameObject::TriggerListeners() const {
    if (!triggerListenersValid_) RefreshTriggerListeners();
    return triggerListeners_;
}

const std::vector<Component*>& GameObject::StayListeners() const {
    if (!triggerListenersValid_) RefreshTriggerListeners();
    return stayListeners_;
}

int GameObject::TriggerListenerOrder() const {
    if (!triggerListenersValid_) RefreshTriggerListeners();
    return triggerListenerOrder_;
}

void GameObject::RefreshTriggerListeners() const {
    triggerListeners_.clear();
    stayListeners_.clear();
    triggerListenerOrder_ = 0;
    for (const auto& c : components_) {
        if (!c->HasTriggerCalls()) continue;
        triggerListeners_.push_back(c.get());
        if (c->HasTriggerStay()) stayListeners_.push_back(c.get());
        // Starting from 0, the minimum ignores positive orders: 5 and -10 give -10, while 5 alone
        // leaves 0.
        triggerListenerOrder_ = std::min(triggerListenerOrder_, c->ExecutionOrder());
    }
    hasStayListeners_ = !stayListeners_.empty();
    triggerListenersValid_ = true;
}

void GameObject::SetTag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::exchange(tag_, std::move(tag));
    // Updated before the scene is told, because CompareTag checks this hash first and a stale one
    // would reject the new tag.
    tagHash_ = TagHash(tag_);
    scene_->OnTagChanged(*this, old);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || dying_) return;
    activeSelf_ = active;
    scene_->RefreshActive(*this);
}

}  // namespace engine
