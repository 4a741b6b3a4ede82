#include "game/TargetGrid.h"

#include <algorithm>
#include <cmath>

#include "objects/CVisualObject.h"

namespace {

constexpr float kCellSize = 64.0f;  // world units: a few static objects a cell on a busy map
constexpr float kMaxCells = 16384.0f;

float RadiusOf(const CVisualObject* o) {
  return o->MeshRadius() * o->ScaleFactor;
}

bool Finite(float v) {
  return std::isfinite(v);
}

}  // namespace

bool CTargetGrid::IsTarget(const CVisualObject* o) {
  return !o->IsBullet() && !o->IsChild() && o->pMesh != nullptr && o->Strength > 0.0f && o->isStatic;
}

void CTargetGrid::Build(CVisualObject* const* list, int count) {
  ranked_.clear();
  loose_.clear();
  items_.clear();
  float minX = 0.0f, maxX = 0.0f, minZ = 0.0f, maxZ = 0.0f;
  bool any = false;
  maxRadius_ = 0.0f;
  for (int j = 1; j < count; ++j) {
    CVisualObject* o = list[j];
    if (o == nullptr || !IsTarget(o)) continue;
    const Item item{o, j};
    ranked_.push_back(item);
    const float r = RadiusOf(o);
    if (!Finite(o->Position.x) || !Finite(o->Position.z) || !Finite(r)) {
      loose_.push_back(item);
      continue;
    }
    maxRadius_ = std::max(maxRadius_, r);
    if (!any) {
      minX = maxX = o->Position.x;
      minZ = maxZ = o->Position.z;
      any = true;
    }
    minX = std::min(minX, o->Position.x);
    maxX = std::max(maxX, o->Position.x);
    minZ = std::min(minZ, o->Position.z);
    maxZ = std::max(maxZ, o->Position.z);
  }
  minX_ = minX;
  minZ_ = minZ;
  // Extents in double: two far-apart finite floats may differ by more than a float holds.
  const double width = double(maxX) - double(minX), depth = double(maxZ) - double(minZ);
  double cell = kCellSize;
  while ((width / cell + 1.0) * (depth / cell + 1.0) > double(kMaxCells)) cell *= 2.0;
  cell_ = float(cell);
  columns_ = any ? int(width / cell) + 1 : 0;
  rows_ = any ? int(depth / cell) + 1 : 0;

  cellStart_.assign(size_t(columns_) * size_t(rows_) + 1, 0);
  for (const Item& item : ranked_)
    if (Finite(item.object->Position.x) && Finite(item.object->Position.z) && Finite(RadiusOf(item.object)))
      ++cellStart_[size_t(CellRow(item.object->Position.z) * columns_ + CellColumn(item.object->Position.x)) +
                   1];
  for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
  items_.resize(ranked_.size() - loose_.size(), Item{nullptr, 0});
  std::vector<int> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (const Item& item : ranked_) {
    const CVisualObject* o = item.object;
    if (!Finite(o->Position.x) || !Finite(o->Position.z) || !Finite(RadiusOf(o))) continue;
    const size_t c = size_t(CellRow(o->Position.z) * columns_ + CellColumn(o->Position.x));
    items_[size_t(fill[c]++)] = item;
  }
  built_ = true;
}

int CTargetGrid::CellColumn(float x) const {
  const double f = (double(x) - double(minX_)) / double(cell_);
  if (!(f > 0.0)) return 0;
  if (f >= double(columns_ - 1)) return columns_ - 1;
  return int(f);
}

int CTargetGrid::CellRow(float z) const {
  const double f = (double(z) - double(minZ_)) / double(cell_);
  if (!(f > 0.0)) return 0;
  if (f >= double(rows_ - 1)) return rows_ - 1;
  return int(f);
}

bool CTargetGrid::Hits(const Item& item, const Vec3& at, float reach) const {
  const CVisualObject* o = item.object;
  if (!IsTarget(o)) return false;
  const float limit = reach + RadiusOf(o);
  const Vec3 d = at - o->Position;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= limit;
}

const CTargetGrid::Item* CTargetGrid::FirstItem(const Vec3& at, float reach) const {
  const Item* best = nullptr;
  for (const Item& item : loose_)
    if (Hits(item, at, reach)) {
      best = &item;
      break;
    }
  const auto before = [&best](const Item& item) { return best == nullptr || item.rank < best->rank; };
  const float range = reach + maxRadius_;
  if (!Finite(at.x) || !Finite(at.z) || !Finite(range)) {
    // Nowhere on the grid: every target is looked at, in list order.
    for (const Item& item : ranked_) {
      if (!before(item)) break;
      if (Hits(item, at, reach)) return &item;
    }
    return best;
  }
  if (columns_ > 0 && range >= 0.0f) {
    const int c0 = CellColumn(at.x - range), c1 = CellColumn(at.x + range);
    const int r0 = CellRow(at.z - range), r1 = CellRow(at.z + range);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) {
        const size_t cell = size_t(r * columns_ + c);
        for (int k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
          const Item& item = items_[size_t(k)];
          if (!before(item)) break;  // a cell keeps list order: nothing after this one comes first
          if (Hits(item, at, reach)) best = &item;
        }
      }
  }
  return best;
}

int CTargetGrid::FirstRankWithin(const Vec3& at, float reach) const {
  const Item* item = FirstItem(at, reach);
  return item ? item->rank : -1;
}

CVisualObject* CTargetGrid::FirstWithin(const Vec3& at, float reach) const {
  const Item* item = FirstItem(at, reach);
  return item ? item->object : nullptr;
}
