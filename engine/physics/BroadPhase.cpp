#include "engine/physics/BroadPhase.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr int kLargeCells = 64;  // a volume over more cells than this is tested against all
}

void UniformGrid::CellRange(const Aabb& box, int& x0, int& z0, int& x1, int& z1) const {
    auto cellOf = [this](float v, float origin, int count) {
        const float c = std::floor((v - origin) / cell_);
        return int(std::clamp(c, 0.0f, float(count - 1)));
    };
    x0 = cellOf(box.min.x, originX_, cols_);
    x1 = cellOf(box.max.x, originX_, cols_);
    z0 = cellOf(box.min.z, originZ_, rows_);
    z1 = cellOf(box.max.z, originZ_, rows_);
}

void UniformGrid::Build(const std::vector<Aabb>& boxes, const std::vector<std::uint8_t>& flags) {
    boxes_ = boxes;
    live_ = flags;
    const std::size_t n = boxes_.size();
    items_.assign(n, Item{});
    large_.clear();
    stamp_.assign(n, 0);
    queryStamp_ = 0;

    // Cell about the size of a typical volume: each then touches a handful of cells.
    double extent = 0;
    std::size_t count = 0;
    float minX = HUGE_VALF, minZ = HUGE_VALF, maxX = -HUGE_VALF, maxZ = -HUGE_VALF;
    for (std::size_t i = 0; i < n; ++i) {
        if (!live_[i]) continue;
        const Aabb& b = boxes_[i];
        extent += std::max(b.max.x - b.min.x, b.max.z - b.min.z);
        ++count;
        minX = std::min(minX, b.min.x);
        minZ = std::min(minZ, b.min.z);
        maxX = std::max(maxX, b.max.x);
        maxZ = std::max(maxZ, b.max.z);
    }
    if (count == 0) {
        cols_ = rows_ = 0;
        cellStart_.assign(1, 0);
        entries_.clear();
        return;
    }
    cell_ = std::max(float(extent / double(count)), 1e-3f);
    // Volumes spread thinly over a large area would need too many cells; widen them instead.
    const double maxCells = 4.0 * double(count) + 64;
    const double wantCells = (double(maxX - minX) / cell_ + 1) * (double(maxZ - minZ) / cell_ + 1);
    if (wantCells > maxCells) cell_ *= float(std::sqrt(wantCells / maxCells));
    originX_ = minX;
    originZ_ = minZ;
    cols_ = std::max(1, int((maxX - minX) / cell_) + 1);
    rows_ = std::max(1, int((maxZ - minZ) / cell_) + 1);

    const std::size_t cells = std::size_t(cols_) * std::size_t(rows_);
    cellStart_.assign(cells + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (!live_[i]) continue;
        Item& it = items_[i];
        CellRange(boxes_[i], it.x0, it.z0, it.x1, it.z1);
        if ((it.x1 - it.x0 + 1) * (it.z1 - it.z0 + 1) > kLargeCells) {
            it.large = true;
            large_.push_back(std::uint32_t(i));
            continue;
        }
        for (int z = it.z0; z <= it.z1; ++z)
            for (int x = it.x0; x <= it.x1; ++x) ++cellStart_[std::size_t(z) * cols_ + x + 1];
    }
    for (std::size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
    entries_.resize(cellStart_[cells]);
    std::vector<std::uint32_t> cursor(cellStart_.begin(), cellStart_.end() - 1);
    for (std::size_t i = 0; i < n; ++i) {
        const Item& it = items_[i];
        if (!live_[i] || it.large) continue;
        const Aabb& b = boxes_[i];
        const Entry e{std::uint32_t(i), live_[i], it.x0, it.z0, b.min.x, b.max.x, b.min.z, b.max.z};
        for (int z = it.z0; z <= it.z1; ++z)
            for (int x = it.x0; x <= it.x1; ++x) entries_[cursor[std::size_t(z) * cols_ + x]++] = e;
    }
}

void UniformGrid::FindPairs(std::vector<std::pair<std::uint32_t, std::uint32_t>>& out, std::uint8_t wanted) {
    // Cell by cell over contiguous entries, then ordered by a counting pass on the first index.
    unordered_.clear();
    const std::size_t cells = std::size_t(cols_) * std::size_t(rows_);
    for (std::size_t c = 0; c < cells; ++c) {
        const int x = int(c % std::size_t(cols_)), z = int(c / std::size_t(cols_));
        const Entry* begin = entries_.data() + cellStart_[c];
        const Entry* end = entries_.data() + cellStart_[c + 1];
        for (const Entry* p = begin; p != end; ++p)
            for (const Entry* q = p + 1; q != end; ++q) {
                if (!((p->flags | q->flags) & wanted)) continue;
                if (q->minX > p->maxX || p->minX > q->maxX || q->minZ > p->maxZ || p->minZ > q->maxZ) continue;
                // A pair sharing several cells is reported by the first cell of their overlap only.
                if (std::max(p->x0, q->x0) != x || std::max(p->z0, q->z0) != z) continue;
                const Aabb& a = boxes_[p->index];
                const Aabb& b = boxes_[q->index];
                if (a.min.y <= b.max.y && b.min.y <= a.max.y) unordered_.emplace_back(p->index, q->index);
            }
    }
    const std::size_t n = boxes_.size();
    for (std::uint32_t i : large_)
        for (std::size_t j = 0; j < n; ++j) {
            if (j == i || !live_[j] || !((live_[i] | live_[j]) & wanted)) continue;
            if (items_[j].large && j < i) continue;  // that pair comes from j's turn
            if (boxes_[i].Overlaps(boxes_[j]))
                unordered_.emplace_back(std::min(i, std::uint32_t(j)), std::max(i, std::uint32_t(j)));
        }
    firstCount_.assign(n + 1, 0);
    for (const auto& pr : unordered_) ++firstCount_[pr.first + 1];
    for (std::size_t i = 0; i < n; ++i) firstCount_[i + 1] += firstCount_[i];
    out.resize(unordered_.size());
    for (const auto& pr : unordered_) out[firstCount_[pr.first]++] = pr;
    // Each first index has a handful of partners; order them.
    std::size_t from = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t to = firstCount_[i];
        if (to - from > 1) std::sort(out.begin() + std::ptrdiff_t(from), out.begin() + std::ptrdiff_t(to));
        from = to;
    }
}

void UniformGrid::Query(const Aabb& box, std::vector<std::uint32_t>& out) {
    out.clear();
    if (cols_ == 0) return;
    if (++queryStamp_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        queryStamp_ = 1;
    }
    int x0, z0, x1, z1;
    CellRange(box, x0, z0, x1, z1);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const std::size_t c = std::size_t(z) * cols_ + x;
            for (std::uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k) {
                const std::uint32_t j = entries_[k].index;
                if (stamp_[j] == queryStamp_) continue;
                stamp_[j] = queryStamp_;
                if (box.Overlaps(boxes_[j])) out.push_back(j);
            }
        }
    for (std::uint32_t j : large_)
        if (box.Overlaps(boxes_[j])) out.push_back(j);
    std::sort(out.begin(), out.end());
}

}  // namespace engine
