#pragma once
// What a client walks to: a shelf, the cash register or the exit.
#include <span>
#include <string>

#include "engine/core/Ref.h"
#include "game/goods/TargetPoint.h"

namespace Game {

class ITarget {
public:
    virtual ~ITarget() = default;
    // The sprite name the client's need bubble shows for this target.
    virtual const std::string& Icon() const = 0;
    // Where clients wait at this target, in priority order.
    virtual std::span<const engine::Ref<ClientTargetPoint>> ClientTargetPoints() const = 0;
};

}  // namespace Game
