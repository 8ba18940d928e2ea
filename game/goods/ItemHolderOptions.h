#pragma once
// Slot layouts of holders: a grid of rows, columns and layers, or predefined slots.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace Game {

class ItemHolderOptions {
public:
    int RowNumber() const { return _rowNumber; }
    int ColumnNumber() const { return _columnNumber; }
    int LayersNumber() const { return _layersNumber; }
    engine::Transform* StartItemPoint() const { return _startItemPoint.Get(); }
    float RowStepX() const { return _rowStepX; }
    engine::Vector3 ColumnStep() const { return _columnStep; }
    float LayerStepY() const { return _layerStepY; }

    // The layered next-slot rule. n items are held; `top` is the recorded slot of the most
    // recently added one; `start` the start point's position in the holder's space.
    engine::Vector3 NextSlot(int n, const engine::Vector3& top, const engine::Vector3& start) const;

    // Authored.
    int _rowNumber = 1;
    int _columnNumber = 1;
    int _layersNumber = 1;
    engine::Ref<engine::Transform> _startItemPoint;
    float _rowStepX = 0;
    engine::Vector3 _columnStep{};  // x is not used
    float _layerStepY = 0;
    std::vector<engine::Vector3> _predefinedItemPositions;
};

}  // namespace Game
