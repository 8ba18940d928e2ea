/*
 * Computes the next slot of a layered grid from the number of items held and the last slot used.
 */
#include "game/goods/ItemHolderOptions.h"

namespace Game {

engine::Vector3 ItemHolderOptions::NextSlot(int n, const engine::Vector3& top, const engine::Vector3& start) const {
    const int per = _rowNumber * _columnNumber;
    // Leaving here for an empty, full or zero-sized grid also keeps a zero out of the divisions
    // below.
    if (n <= 0 || n >= per * _layersNumber || per <= 0) return start;
    const int layer = n / per;
    if (n == layer * per) return {start.x, start.y + _layerStepY * float(layer), start.z};
    // With 2 to a row and 6 to a layer, n = 1 steps along x, n = 2 opens a new row at the start x,
    // and n = 6 has already opened layer 1 above.
    if (n % _rowNumber != 0) return {top.x + _rowStepX, top.y, top.z};
    return {start.x, top.y + _columnStep.y, top.z + _columnStep.z};
}

}  // namespace Game
