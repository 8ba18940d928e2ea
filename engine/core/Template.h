#pragma once
// A template (prefab): a named recipe with an identity that builds a fresh object tree.
// Content code writes the recipe; pools and spawners instantiate it.
//
//   const engine::Template goods("Mouse", [](engine::GameObject& root) {
//       root.SetTag("Goods");
//       root.AddComponent<Goods>(ItemType::Mouse, 5);
//   });
//   GameObject& copy = goods.Instantiate(scene, position, rotation);
//
// Instantiating an active template runs the awakes and enables of its tree inside the call;
// starts follow before the next frame tick. A recipe that deactivates its root delays them
// until the copy is first activated.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class GameObject;
class Scene;
class Transform;

class Template {
public:
    using Recipe = std::function<void(GameObject& root)>;

    Template(std::string name, Recipe recipe);

    std::uint32_t Id() const { return id_; }
    const std::string& Name() const { return name_; }

    // At a world position and rotation, at the top of the scene or under `parent`.
    GameObject& Instantiate(Scene& scene, const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr) const;
    // Under `parent` with the recipe's local pose (or keeping that pose in world space).
    GameObject& Instantiate(Scene& scene, Transform* parent = nullptr, bool inWorldSpace = false) const;

    friend bool operator==(const Template& a, const Template& b) { return a.id_ == b.id_; }

private:
    GameObject& Build(Scene& scene, Transform* parent, bool inWorldSpace, const Vector3* position, const Quaternion* rotation) const;

    std::uint32_t id_;
    std::string name_;
    Recipe recipe_;
};

}  // namespace engine
