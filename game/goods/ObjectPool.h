#pragma once
// Pre-made inactive copies of templates, handed out by activation. A copy is free exactly when
// its own active flag is off; the pool keeps no other bookkeeping.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace Game {

class ObjectPool : public engine::Component {
public:
    virtual void StartGenerate() = 0;

    // Creates _capacityOfEveryTemplate copies of `prefab` under _container, each deactivated.
    void Init(const engine::Template& prefab);
    // The first free copy in pool order, left inactive; false when every copy is in use.
    bool TryGetObject(engine::GameObject*& result) const;
    engine::GameObject* GetFirstObject() const;
    // Gives back every active copy standing at that world position.
    void DisableObject(const engine::Vector3& disablePosition);
    void DisableObject(engine::GameObject& result);
    void DisableAllObjects();
    void ResetPool();
    // Fisher-Yates with the shared random source.
    void Shuffle();

    std::size_t Count() const { return _pool.size(); }
    engine::GameObject* At(std::size_t i) const { return _pool[i].Get(); }

    // Scene-authored.
    engine::Ref<engine::GameObject> _container;
    int _capacityOfEveryTemplate = 0;

protected:
    std::vector<engine::Ref<engine::GameObject>> _pool;
};

}  // namespace Game
