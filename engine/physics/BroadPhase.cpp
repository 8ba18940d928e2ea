#include "engine/physics/BroadPhase.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {
constexpr std::size_t kPad = 4;  // the scan reads up to three places past a range
// A volume this close to the cell width is kept aside, so that rounding in the cell lookup can
// never put two overlapping volumes more than one cell apart.
constexpr double kFit = 0.99999;

std::uint64_t PairKey(std::uint32_t i, std::uint32_t j) {
    return (std::uint64_t(std::min(i, j)) << 32) | std::max(i, j);
}
}  // namespace

int UniformGrid::Column(double x) const {
    const double c = std::floor((x - originX_) * inv_);
    return c >= 0 ? int(std::min(c, double(cols_ - 1))) : 0;  // also NaN to zero
}

int UniformGrid::Row(double z) const {
    const double c = std::floor((z - originZ_) * inv_);
    return c >= 0 ? int(std::min(c, double(rows_ - 1))) : 0;
}

UniformGrid::CellSpan UniformGrid::Reach(const Aabb& box) const {
    return {Column(double(box.min.x) - cell_), Row(double(box.min.z) - cell_), Column(box.max.x),
            Row(box.max.z)};
}

void UniformGrid::Reserve(std::size_t need) {
    if (found_.size() < need) found_.resize(std::max(found_.size() * 2, need));
}

void UniformGrid::Build(const std::vector<Aabb>& boxes, const std::vector<std::uint8_t>& flags) {
    boxes_ = boxes;
    live_ = flags;
    const std::size_t n = size_ = boxes_.size();
    largeList_.clear();
    cellOf_.resize(n);

    // Cells twice a typical volume wide: nearly every volume fits one, and a cell holds a few.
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
        maxX = std::max(maxX, b.min.x);
        maxZ = std::max(maxZ, b.min.z);
    }
    std::size_t celled = 0;
    if (count == 0) {
        cols_ = rows_ = 0;
        cellStart_.assign(1, 0);
    } else {
        double cell = std::max(2.0 * extent / double(count), 1e-3);
        // Volumes spread thinly over a large area would need too many cells; widen them instead.
        const double maxCells = 4.0 * double(count) + 64;
        const double wantCells = (double(maxX - minX) / cell + 1) * (double(maxZ - minZ) / cell + 1);
        if (wantCells > maxCells) cell *= std::sqrt(wantCells / maxCells);
        cell_ = float(cell);
        inv_ = 1.0 / double(cell_);
        originX_ = minX;
        originZ_ = minZ;
        cols_ = std::max(1, int(std::min((double(maxX) - minX) * inv_, maxCells)) + 1);
        rows_ = std::max(1, int(std::min((double(maxZ) - minZ) * inv_, maxCells)) + 1);

        // Counting sort into the cells, in index order within each.
        const std::size_t cells = std::size_t(cols_) * std::size_t(rows_);
        cellStart_.assign(cells + 1, 0);
        const double fit = double(cell_) * kFit;
        for (std::size_t i = 0; i < n; ++i) {
            if (!live_[i]) continue;
            const Aabb& b = boxes_[i];
            if (double(b.max.x - b.min.x) > fit || double(b.max.z - b.min.z) > fit || !(b.max.x >= b.min.x) ||
                !(b.max.z >= b.min.z)) {
                largeList_.push_back(std::uint32_t(i));
                continue;
            }
            const std::uint32_t c = std::uint32_t(Row(b.min.z)) * std::uint32_t(cols_) + std::uint32_t(Column(b.min.x));
            cellOf_[i] = c;
            ++cellStart_[c + 1];
        }
        for (std::size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
        celled = cellStart_[cells];
    }

    for (auto* v : {&minX_, &maxX_, &minY_, &maxY_, &minZ_, &maxZ_}) v->resize(celled + kPad);
    index_.resize(celled + kPad);
    flag_.resize(celled + kPad);
    if (celled > 0) {
        count_.assign(cellStart_.begin(), cellStart_.end() - 1);  // running ends
        std::size_t large = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (!live_[i]) continue;
            if (large < largeList_.size() && largeList_[large] == i) {
                ++large;
                continue;
            }
            const std::uint32_t at = count_[cellOf_[i]]++;
            const Aabb& b = boxes_[i];
            minX_[at] = b.min.x, maxX_[at] = b.max.x;
            minY_[at] = b.min.y, maxY_[at] = b.max.y;
            minZ_[at] = b.min.z, maxZ_[at] = b.max.z;
            index_[at] = std::uint32_t(i);
            flag_[at] = live_[i];
        }
    }
    for (std::size_t at = celled; at < celled + kPad; ++at) {
        minX_[at] = minY_[at] = minZ_[at] = HUGE_VALF;
        maxX_[at] = maxY_[at] = maxZ_[at] = -HUGE_VALF;
        index_[at] = 0;
        flag_[at] = 0;
    }
}

void UniformGrid::ScanRange(std::size_t p, std::uint32_t from, std::uint32_t to, std::uint8_t wanted,
                            std::size_t& found) {
    if (from >= to) return;
    Reserve(found + (to - from) + 4);
    std::uint64_t* dst = found_.data();
    const std::uint32_t self = index_[p];
    const bool selfWanted = (flag_[p] & wanted) != 0;
#if defined(__SSE2__)
    const __m128 aMinX = _mm_set1_ps(minX_[p]), aMaxX = _mm_set1_ps(maxX_[p]);
    const __m128 aMinY = _mm_set1_ps(minY_[p]), aMaxY = _mm_set1_ps(maxY_[p]);
    const __m128 aMinZ = _mm_set1_ps(minZ_[p]), aMaxZ = _mm_set1_ps(maxZ_[p]);
    const float *mnX = minX_.data(), *mxX = maxX_.data(), *mnY = minY_.data(), *mxY = maxY_.data(),
                *mnZ = minZ_.data(), *mxZ = maxZ_.data();
    const std::uint8_t* fl = flag_.data();
    const std::uint32_t* idx = index_.data();
    for (std::uint32_t q = from; q < to; q += 4) {
        __m128 hit = _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(mnX + q), aMaxX), _mm_cmple_ps(aMinX, _mm_loadu_ps(mxX + q)));
        hit = _mm_and_ps(hit, _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(mnZ + q), aMaxZ),
                                         _mm_cmple_ps(aMinZ, _mm_loadu_ps(mxZ + q))));
        hit = _mm_and_ps(hit, _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(mnY + q), aMaxY),
                                         _mm_cmple_ps(aMinY, _mm_loadu_ps(mxY + q))));
        unsigned mask = unsigned(_mm_movemask_ps(hit));
        if (to - q < 4) mask &= (1u << (to - q)) - 1;
        if (!mask) continue;
        // Written without branches: which lanes hit is close to random.
        for (unsigned lane = 0; lane < 4; ++lane) {
            dst[found] = PairKey(self, idx[q + lane]);
            found += (mask >> lane) & unsigned(selfWanted | ((fl[q + lane] & wanted) != 0));
        }
    }
#else
    for (std::uint32_t q = from; q < to; ++q) {
        const bool hit = (minX_[q] <= maxX_[p]) & (minX_[p] <= maxX_[q]) & (minZ_[q] <= maxZ_[p]) &
                         (minZ_[p] <= maxZ_[q]) & (minY_[q] <= maxY_[p]) & (minY_[p] <= maxY_[q]) &
                         (selfWanted | ((flag_[q] & wanted) != 0));
        dst[found] = PairKey(self, index_[q]);
        found += hit;
    }
#endif
}

void UniformGrid::FindPairs(std::vector<std::pair<std::uint32_t, std::uint32_t>>& out, std::uint8_t wanted) {
    std::size_t found = 0;
    // Each volume against the rest of its cell and the cell to its right, then the three cells
    // of the next row: every neighbouring pair of cells is visited once. Both ranges are
    // contiguous in the row-by-row order.
    for (int z = 0; z < rows_; ++z) {
        const std::size_t row = std::size_t(z) * std::size_t(cols_);
        const std::size_t next = row + std::size_t(cols_);
        const bool hasNext = z + 1 < rows_;
        for (int x = 0; x < cols_; ++x) {
            const std::uint32_t begin = cellStart_[row + x], end = cellStart_[row + x + 1];
            if (begin == end) continue;
            const std::uint32_t rightEnd = cellStart_[row + std::min(x + 1, cols_ - 1) + 1];
            const std::uint32_t below = hasNext ? cellStart_[next + std::max(x - 1, 0)] : 0;
            const std::uint32_t belowEnd = hasNext ? cellStart_[next + std::min(x + 1, cols_ - 1) + 1] : 0;
            for (std::uint32_t p = begin; p < end; ++p) {
                ScanRange(p, p + 1, rightEnd, wanted, found);
                ScanRange(p, below, belowEnd, wanted, found);
            }
        }
    }
    // The wide volumes against the cells they reach, then against each other.
    for (std::size_t a = 0; a < largeList_.size(); ++a) {
        const std::uint32_t i = largeList_[a];
        const Aabb& box = boxes_[i];
        const CellSpan s = Reach(box);
        for (int z = s.z0; z <= s.z1; ++z) {
            const std::size_t row = std::size_t(z) * std::size_t(cols_);
            const std::uint32_t from = cellStart_[row + s.x0], to = cellStart_[row + s.x1 + 1];
            Reserve(found + (to - from));
            for (std::uint32_t q = from; q < to; ++q) {
                if (!((live_[i] | flag_[q]) & wanted)) continue;
                const Aabb other{{minX_[q], minY_[q], minZ_[q]}, {maxX_[q], maxY_[q], maxZ_[q]}};
                if (box.Overlaps(other)) found_[found++] = PairKey(i, index_[q]);
            }
        }
    }
    // Wide volumes against each other: a sweep along x, since a store has a few per shelf and
    // counter and all of them against all grows with the square of the store.
    // A volume with no number for an x bound overlaps nothing, and would break the order.
    largeByX_.clear();
    for (std::uint32_t i : largeList_)
        if (!std::isnan(boxes_[i].min.x) && !std::isnan(boxes_[i].max.x)) largeByX_.push_back(i);
    std::sort(largeByX_.begin(), largeByX_.end(), [this](std::uint32_t a, std::uint32_t b) {
        return boxes_[a].min.x < boxes_[b].min.x || (boxes_[a].min.x == boxes_[b].min.x && a < b);
    });
    for (std::size_t a = 0; a < largeByX_.size(); ++a) {
        const std::uint32_t i = largeByX_[a];
        const Aabb& box = boxes_[i];
        for (std::size_t b = a + 1; b < largeByX_.size(); ++b) {
            const std::uint32_t j = largeByX_[b];
            if (boxes_[j].min.x > box.max.x) break;
            if ((live_[i] | live_[j]) & wanted && box.Overlaps(boxes_[j])) {
                Reserve(found + 1);
                found_[found++] = PairKey(i, j);
            }
        }
    }

    // Ordered by two counting passes, on the second index and then, stably, on the first.
    const std::size_t n = boxes_.size();
    if (sorted_.size() < found) sorted_.resize(found);
    auto pass = [this, n, found](const std::uint64_t* from, std::uint64_t* to, int shift) {
        count_.assign(n + 1, 0);
        for (std::size_t k = 0; k < found; ++k) ++count_[std::uint32_t(from[k] >> shift) + 1];
        for (std::size_t i = 0; i < n; ++i) count_[i + 1] += count_[i];
        for (std::size_t k = 0; k < found; ++k) to[count_[std::uint32_t(from[k] >> shift)]++] = from[k];
    };
    pass(found_.data(), sorted_.data(), 0);
    pass(sorted_.data(), found_.data(), 32);
    out.resize(found);
    for (std::size_t k = 0; k < found; ++k) out[k] = {std::uint32_t(found_[k] >> 32), std::uint32_t(found_[k])};
}

void UniformGrid::Query(const Aabb& box, std::vector<std::uint32_t>& out) {
    out.clear();
    if (cols_ == 0) return;
    const CellSpan s = Reach(box);
    for (int z = s.z0; z <= s.z1; ++z) {
        const std::size_t row = std::size_t(z) * std::size_t(cols_);
        for (std::uint32_t q = cellStart_[row + s.x0], to = cellStart_[row + s.x1 + 1]; q < to; ++q) {
            const Aabb other{{minX_[q], minY_[q], minZ_[q]}, {maxX_[q], maxY_[q], maxZ_[q]}};
            if (box.Overlaps(other)) out.push_back(index_[q]);
        }
    }
    for (std::uint32_t j : largeList_)
        if (box.Overlaps(boxes_[j])) out.push_back(j);
    std::sort(out.begin(), out.end());
}

// PersistentGrid ---------------------------------------------------------------------------------

// Truncation is floor for the non-negative; below zero and NaN go to the first cell, past the
// end to the last, as std::floor with the same clamps would.
int PersistentGrid::Column(const Level& level, double x) const {
    const double c = (x - originX_) * level.inv;
    if (!(c >= 0)) return 0;
    return c < double(level.cols - 1) ? int(c) : level.cols - 1;
}

int PersistentGrid::Row(const Level& level, double z) const {
    const double c = (z - originZ_) * level.inv;
    if (!(c >= 0)) return 0;
    return c < double(level.rows - 1) ? int(c) : level.rows - 1;
}

std::uint32_t PersistentGrid::CellOf(const Aabb& b) const {
    if (!(b.max.x >= b.min.x) || !(b.max.z >= b.min.z)) return kWide;
    const double width = std::max(double(b.max.x - b.min.x), double(b.max.z - b.min.z));
    for (const Level& level : levels_) {
        if (width > double(level.cell) * kFit) continue;
        return level.first + std::uint32_t(Row(level, b.min.z)) * std::uint32_t(level.cols) +
               std::uint32_t(Column(level, b.min.x));
    }
    return kWide;
}

PersistentGrid::Level* PersistentGrid::LevelOf(std::uint32_t cell) {
    if (cell == kWide) return nullptr;
    for (std::size_t k = levels_.size(); k-- > 0;)
        if (cell >= levels_[k].first) return &levels_[k];
    return nullptr;
}

void PersistentGrid::Rebuild(const std::vector<Aabb>& boxes, const std::vector<std::uint8_t>& flags) {
    // Cells three times a typical volume wide, over the area of the low corners: a little wider
    // than UniformGrid's, so that nearly every volume, the moving ones too, fits the finest
    // level and a query seldom looks at a second one. Queries reach back only as far as the
    // widest volume filed, so the wider cells cost few more looks.
    double extent = 0;
    std::size_t count = 0;
    float minX = HUGE_VALF, minZ = HUGE_VALF, maxX = -HUGE_VALF, maxZ = -HUGE_VALF;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (!flags[i]) continue;
        const Aabb& b = boxes[i];
        const double e = std::max(b.max.x - b.min.x, b.max.z - b.min.z);
        if (std::isfinite(e)) extent += e;
        ++count;
        minX = std::min(minX, b.min.x);
        minZ = std::min(minZ, b.min.z);
        maxX = std::max(maxX, b.min.x);
        maxZ = std::max(maxZ, b.min.z);
    }
    if (count == 0 || !std::isfinite(minX) || !std::isfinite(minZ) || !std::isfinite(maxX) || !std::isfinite(maxZ)) {
        minX = minZ = maxX = maxZ = 0;
    }
    double cell = count ? std::max(3.0 * extent / double(count), 1e-3) : 1.0;
    const double maxCells = 4.0 * double(count) + 64;
    const double wantCells = (double(maxX - minX) / cell + 1) * (double(maxZ - minZ) / cell + 1);
    if (wantCells > maxCells) cell *= std::sqrt(wantCells / maxCells);
    originX_ = minX;
    originZ_ = minZ;

    // The finest level, then coarser ones until one cell spans the area.
    levels_.clear();
    const double span = std::max(double(maxX) - minX, double(maxZ) - minZ);
    std::uint32_t cells = 0;
    for (;;) {
        Level level;
        level.cell = float(cell);
        level.inv = 1.0 / double(level.cell);
        level.cols = std::max(1, int(std::min((double(maxX) - minX) * level.inv, maxCells)) + 1);
        level.rows = std::max(1, int(std::min((double(maxZ) - minZ) * level.inv, maxCells)) + 1);
        level.first = cells;
        cells += std::uint32_t(level.cols) * std::uint32_t(level.rows);
        levels_.push_back(level);
        if (cell >= span || levels_.size() == kMaxLevels) break;
        cell *= 4;
    }

    cells_.assign(cells, {});
    pool_.clear();
    spare_ = 0;
    wide_.clear();
    places_.assign(boxes.size(), {kNowhere, 0});
    count_ = 0;
    built_ = true;
    builtFor_ = count;
    // Counted first so that every cell's run is laid out in order, with a place to spare.
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (flags[i]) {
            const std::uint32_t cell = CellOf(boxes[i]);
            if (cell != kWide) ++cells_[cell].capacity;
        }
    std::uint32_t at = 0;
    for (Cell& c : cells_) {
        c.begin = at;
        c.capacity += c.capacity ? 1 : 0;
        at += c.capacity;
    }
    pool_.resize(at);
    spare_ = at;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (flags[i]) Place(std::uint32_t(i), boxes[i]);
}

std::uint32_t PersistentGrid::Append(std::uint32_t cell, const Entry& e) {
    if (cell == kWide) {
        wide_.push_back(e);
        return std::uint32_t(wide_.size() - 1);
    }
    Cell& c = cells_[cell];
    if (c.count == c.capacity) {
        // Full: the run moves to the end, twice as long; what it leaves is spare.
        if (pool_.size() > 2 * count_ + 64 && spare_ * 2 > pool_.size()) Pack(1);
        Cell& full = cells_[cell];
        if (full.count == full.capacity) {
            const std::uint32_t begin = std::uint32_t(pool_.size()), capacity = std::max(2u, 2 * full.capacity);
            pool_.resize(pool_.size() + capacity);
            std::copy_n(pool_.begin() + full.begin, full.count, pool_.begin() + begin);
            spare_ += capacity;  // the old run, and the new one but for what it holds
            full.begin = begin;
            full.capacity = capacity;
        }
    }
    Cell& room = cells_[cell];
    pool_[room.begin + room.count] = e;
    --spare_;
    return room.count++;
}

void PersistentGrid::Pack(std::uint32_t slack) {
    std::vector<Entry> packed;
    std::uint32_t at = 0;
    for (const Cell& c : cells_) at += c.count + (c.count ? slack : 0);
    packed.resize(at);
    at = 0;
    for (Cell& c : cells_) {
        std::copy_n(pool_.begin() + c.begin, c.count, packed.begin() + at);
        c.begin = at;
        c.capacity = c.count + (c.count ? slack : 0);
        at += c.capacity;
    }
    pool_.swap(packed);
    spare_ = 0;
    for (const Cell& c : cells_) spare_ += c.capacity - c.count;
}

void PersistentGrid::Place(std::uint32_t id, const Aabb& box) {
    if (id >= places_.size()) places_.resize(std::size_t(id) + 1, {kNowhere, 0});
    const std::uint32_t cell = CellOf(box);
    const Spot spot = places_[id];
    Level* level = LevelOf(cell);
    if (level) level->widest = std::max(level->widest, std::max(double(box.max.x - box.min.x), double(box.max.z - box.min.z)));
    if (spot.cell == cell) {
        At(cell, spot.at).box = box;
        return;
    }
    if (spot.cell != kNowhere) Remove(id);
    places_[id] = {cell, Append(cell, {box, id})};
    if (level) ++level->count;
    ++count_;
}

void PersistentGrid::Remove(std::uint32_t id) {
    if (!Has(id)) return;
    const Spot spot = places_[id];
    // The cell's last entry takes the place of the one leaving.
    std::uint32_t last = 0;
    if (spot.cell == kWide) {
        last = std::uint32_t(wide_.size() - 1);
    } else {
        last = --cells_[spot.cell].count;
        ++spare_;
    }
    if (spot.at != last) {
        At(spot.cell, spot.at) = At(spot.cell, last);
        places_[At(spot.cell, spot.at).id].at = spot.at;
    }
    if (spot.cell == kWide) wide_.pop_back();
    places_[id].cell = kNowhere;
    if (Level* level = LevelOf(spot.cell)) --level->count;
    --count_;
}

void PersistentGrid::Query(const Aabb& box, std::vector<std::uint32_t>& out) const {
    if (!built_) return;
    for (const Level& level : levels_) {
        if (level.count == 0) continue;
        // Members of a cell have their low corner in it and are at most a cell wide, so those
        // that can reach the box lie from one cell before it to its far edge; less when none
        // as wide has been filed (the margin covers the rounding of the widths).
        const double reach = std::min(double(level.cell), level.widest * (1 + 1e-5));
        const int x0 = Column(level, double(box.min.x) - reach), x1 = Column(level, box.max.x);
        const int z0 = Row(level, double(box.min.z) - reach), z1 = Row(level, box.max.z);
        for (int z = z0; z <= z1; ++z) {
            const std::size_t row = level.first + std::size_t(z) * std::size_t(level.cols);
            for (int x = x0; x <= x1; ++x) {
                const Cell& c = cells_[row + std::size_t(x)];
                for (const Entry *e = pool_.data() + c.begin, *end = e + c.count; e != end; ++e)
                    if (box.Overlaps(e->box)) out.push_back(e->id);
            }
        }
    }
    for (const Entry& e : wide_)
        if (box.Overlaps(e.box)) out.push_back(e.id);
}

}  // namespace engine
