#pragma once
// What a client walks to: a shelf, the cash register or the exit. A client treats its targets
// only through this interface, so the customers know nothing of shelving or checkout.
#include <span>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "game/goods/TargetPoint.h"

namespace Game {

// What a client does at a target.
enum class TargetRole { Shelf, Register, Exit };

class ITarget {
public:
    virtual ~ITarget() = default;
    // The sprite name the client's need bubble shows for this target.
    virtual const std::string& Icon() const = 0;
    // Where clients wait at this target, in priority order.
    virtual std::span<const engine::Ref<ClientTargetPoint>> ClientTargetPoints() const = 0;
    virtual TargetRole Role() const = 0;
    // The goods sold here, the key of a client's shopping list; null where nothing is sold.
    virtual const engine::Template* Prefab() const { return nullptr; }
    // Goods on offer now; a new client is sent to the shelf with the most.
    virtual int GoodsCount() const { return 0; }
};

}  // namespace Game
