/*
 * Builds an object tree by running a stored recipe on a new root, then parents and places it; the
 * two Instantiate overloads differ only in what they pass to Build.
 */
#include "engine/core/Template.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {
// Ids start at 1; a copied Template keeps its id and so compares equal to its source.
std::uint32_t NextTemplateId() {
    static std::uint32_t last = 0;
    return ++last;
}
}  // namespace

Template::Template(std::string name, Recipe recipe) : id_(NextTemplateId()), name_(std::move(name)), recipe_(std::move(recipe)) {
    if (!recipe_) throw ArgumentError("recipe");
}

GameObject& Template::Instantiate(Scene& scene, const Vector3& position, const Quaternion& rotation, Transform* parent) const {
    return Build(scene, parent, true, &position, &rotation);
}

GameObject& Template::Instantiate(Scene& scene, Transform* parent, bool inWorldSpace) const {
    return Build(scene, parent, inWorldSpace, nullptr, nullptr);
}

GameObject& Template::Build(Scene& scene, Transform* parent, bool inWorldSpace, const Vector3* position,
                            const Quaternion* rotation) const {
    // Holds awakes back until return, so components wake with parent and pose already set.
    Scene::BuildScope scope(scene);
    GameObject& root = scene.CreateObject(name_);
    recipe_(root);
    Transform& t = root.GetTransform();
    // Parented first, because the world position and rotation below become local values through
    // the parent.
    if (parent) t.SetParent(parent, inWorldSpace);
    if (position) t.SetPosition(*position);
    if (rotation) t.SetRotation(*rotation);
    return root;
}

}  // namespace engine
