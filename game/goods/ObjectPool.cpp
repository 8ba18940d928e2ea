/*
 * Fills a list with inactive copies, then finds, gives back and reorders them by scanning that
 * list. Copies destroyed elsewhere stay in it as null references, which the scans skip.
 */
#include "game/goods/ObjectPool.h"

#include <utility>

#include "engine/core/Transform.h"
#include "engine/math/Random.h"

namespace Game {

using engine::GameObject;

// Each call appends to the pool, so several templates can share it; their copies stay grouped by
// template until Shuffle mixes them.
void ObjectPool::Init(const engine::Template& prefab) {
    engine::Transform* parent = _container ? &_container->GetTransform() : nullptr;
    for (int i = 0; i < _capacityOfEveryTemplate; ++i) {
        GameObject& copy = prefab.Instantiate(GetScene(), parent);
        copy.SetActive(false);
        _pool.emplace_back(&copy);
    }
}

// Reserves nothing: the caller must activate the copy before asking again, or the same one is
// returned.
bool ObjectPool::TryGetObject(GameObject*& result) const {
    for (const auto& ref : _pool) {
        GameObject* o = ref.Get();
        if (o && !o->ActiveSelf()) {
            result = o;
            return true;
        }
    }
    result = nullptr;
    return false;
}

GameObject* ObjectPool::GetFirstObject() const { return _pool.empty() ? nullptr : _pool.front().Get(); }

void ObjectPool::DisableObject(const engine::Vector3& disablePosition) {
    for (const auto& ref : _pool) {
        GameObject* o = ref.Get();
        if (!o || !o->ActiveSelf()) continue;
        // Compares squared distances, so the tolerance is 1e-5 units, which absorbs small rounding
        // differences in the position.
        if ((o->GetTransform().Position() - disablePosition).SqrMagnitude() < 1e-10f) o->SetActive(false);
    }
}

void ObjectPool::DisableObject(GameObject& result) {
    if (result.ActiveSelf()) result.SetActive(false);
}

void ObjectPool::DisableAllObjects() {
    for (const auto& ref : _pool)
        if (GameObject* o = ref.Get()) DisableObject(*o);
}

void ObjectPool::ResetPool() {
    for (const auto& ref : _pool)
        if (GameObject* o = ref.Get()) o->SetActive(false);
}

void ObjectPool::Shuffle() {
    engine::Random& random = engine::DefaultRandom();
    // The slots are settled from the back: with three entries, slot 2 swaps with one of 0 to 2,
    // then slot 1 with one of 0 to 1. An entry may swap with itself.
    for (std::size_t n = _pool.size(); n >= 2; --n) {
        auto k = static_cast<std::size_t>(random.Range(0, static_cast<int>(n)));
        std::swap(_pool[k], _pool[n - 1]);
    }
}

}  // namespace Game
