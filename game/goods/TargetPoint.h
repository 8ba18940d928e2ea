#pragma once
// A marker one occupant uses at a time: a spot where a client stands or a goods lies.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Game {

class Client;
class Goods;

template <class T>
class TargetPoint : public engine::Component {
public:
    engine::Event<> Cleared;

    // The occupant. A deactivated occupant still counts; a destroyed one reads empty.
    T* Model() const { return _model.Get(); }
    bool IsEmpty() const { return _model.Get() == nullptr; }
    engine::Vector3 Position() const { return GetTransform().Position(); }
    engine::Quaternion Rotation() const { return GetTransform().Rotation(); }
    // Rotation() in Euler degrees, kept while the pose stands: a client standing on the point
    // turns to it every frame.
    engine::Vector3 EulerAngles() const {
        const std::uint64_t stamp = GetTransform().WorldVersion();
        if (stamp != eulerStamp_) {
            euler_ = Rotation().EulerAngles();
            eulerStamp_ = stamp;
        }
        return euler_;
    }

    // Replaces any previous occupant; raises nothing.
    void Add(T* model) { _model = model; }
    // Raises Cleared even when already empty.
    void Clear() {
        _model = nullptr;
        Cleared.Raise();
    }

private:
    engine::Ref<T> _model;
    mutable std::uint64_t eulerStamp_ = 0;  // no pose has stamp 0
    mutable engine::Vector3 euler_;
};

class ClientTargetPoint : public TargetPoint<Client> {};
class GoodsTargetPoint : public TargetPoint<Goods> {};

}  // namespace Game
