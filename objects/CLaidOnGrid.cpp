#include "objects/CLaidOnGrid.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "foundation/CDefReader.h"
#include "landscape/CLandscape.h"
#include "media/CSpriteManager.h"
#include "objects/CVisualObject.h"
#include "platform/RenderDevice.h"

namespace {

constexpr float kCell = 10.0f;        // world units per grid cell
constexpr float kLongLift = 5.0f;     // height of a long strip above the terrain
constexpr float kFlatLift = 6.0f;     // height of other laid-on objects
constexpr float kMirrorRatio = 1.1f;  // longer grids repeat their image as squares
constexpr int kMinSide = 2;           // fewest vertices along a side that still make a cell
constexpr int kMaxVertices = 65536;   // 16-bit indices
constexpr uint32_t kDepthBias = 3;    // laid-on grids draw under objects at the same depth

// Floors v into 0 to 32767 so that a side fits int16_t. The negated test also sends NaN to 0, and
// the upper limit comes before a cast that is undefined for a huge float.
int Floor16(float v) {
  if (!(v > 0.0f)) return 0;
  if (v > 32767.0f) return 32767;
  return static_cast<int>(std::floor(v));
}

}  // namespace

std::shared_ptr<const std::vector<uint16_t>> SharedGridIndices(int columns, int rows) {
  // Main thread only, like the grids: a few widths occur in a mission.
  static std::vector<std::pair<int, std::weak_ptr<const std::vector<uint16_t>>>> lists;
  std::weak_ptr<const std::vector<uint16_t>>* slot = nullptr;
  for (auto& entry : lists)
    if (entry.first == rows) slot = &entry.second;
  const size_t wanted = size_t(columns - 1) * size_t(rows - 1) * 6;
  if (slot != nullptr)
    if (auto held = slot->lock(); held && held->size() >= wanted) return held;
  auto list = std::make_shared<std::vector<uint16_t>>();
  list->reserve(wanted);
  const int d = rows;
  for (int j = 0; j < columns - 1; ++j)
    for (int k = 0; k < d - 1; ++k)
      for (int v :
           {k + d * j, k + d * (j + 1), k + d * j + 1, k + d * j + 1, k + d * (j + 1), k + d * (j + 1) + 1})
        list->push_back(static_cast<uint16_t>(v));
  if (slot != nullptr)
    *slot = list;
  else
    lists.emplace_back(rows, list);
  return list;
}

CLaidOnGrid::CLaidOnGrid(CVisualObject* owner) : owner_(owner) {}

void CLaidOnGrid::Rebuild(GroundHeightFn ground, const void* context) {
  if (!dirty_ || !owner_) return;
  const CVisualObject& o = *owner_;
  const float s = o.ScaleFactor;
  float theta = kHalfPi;
  int e = Floor16(s + 1.0f);
  int d = e;
  if (o.isLong) {
    const float dx = o.EndPoint.x - o.StartPoint.x;
    const float dz = o.EndPoint.z - o.StartPoint.z;
    theta = std::atan2(dz, -dx);
    const float length = std::sqrt(dx * dx + dz * dz);
    e = Floor16(length / kCell);
    if (e < 2) e = Floor16(s + 1.0f);
  }
  // A grid needs two vertices each way for one cell (and to keep u, v finite),
  // and no more vertices than 16-bit indices can reach.
  if (d < kMinSide) d = kMinSide;
  if (e < kMinSide) e = kMinSide;
  if (e * d > kMaxVertices) e = kMaxVertices / d;

  if (capacity_ < e * d) {
    vertices_ = std::make_unique<LaidOnVertex[]>(e * d);
    capacity_ = e * d;
  }
  indices_ = SharedGridIndices(e, d);
  columns_ = static_cast<int16_t>(e);
  rows_ = static_cast<int16_t>(d);

  const float sinT = std::sin(theta);
  const float cosT = std::cos(theta);
  const float yaw = o.Rotation.y;
  const bool repeat = static_cast<float>(e - 1) / static_cast<float>(d - 1) > kMirrorRatio;
  for (int j = 0; j < e; ++j) {
    for (int k = 0; k < d; ++k) {
      const float a = static_cast<float>(k) - static_cast<float>(d - 1) / 2.0f;
      float x = kCell * a * sinT - kCell * static_cast<float>(j) * cosT;
      float z = kCell * a * cosT + kCell * static_cast<float>(j) * sinT;
      if (!o.isLong) {
        const float r = std::sqrt(x * x + z * z);
        const float phi = std::atan2(z, x) - yaw + kHalfPi;
        x = r * std::cos(phi);
        z = r * std::sin(phi);
      }
      x += o.StartPoint.x;
      z += o.StartPoint.z;
      LaidOnVertex& v = vertices_[j * d + k];
      v.x = x;
      v.z = z;
      v.y = (ground ? ground(context, x, z) : 0.0f) + (o.isLong ? kLongLift : kFlatLift);
      v.nx = 0.0f;
      v.ny = 1.0f;
      v.nz = 0.0f;
      v.u = static_cast<float>(k) / static_cast<float>(d - 1);
      if (o.isLongTextured || !repeat) {
        v.v = static_cast<float>(j) / static_cast<float>(e - 1);
      } else {
        v.v = static_cast<float>(j % d) / static_cast<float>(d);
        if ((j / d) % 2 == 1) v.v = 1.0f - v.v;
      }
    }
  }

  if (strncmp(owner_->MeshFilename, kLaidOnImageDir, strlen(kLaidOnImageDir)) != 0) {
    // The name is cut to the field, never written past it.
    char name[kMeshFilenameSize];
    const size_t prefix = strlen(kLaidOnImageDir);
    memcpy(name, kLaidOnImageDir, prefix);
    CopyCut(owner_->MeshFilename, name + prefix, sizeof name - prefix);
    memcpy(owner_->MeshFilename, name, sizeof name);
  }
  dirty_ = false;
}

namespace {

float LandscapeGround(const void* context, float x, float z) {
  return static_cast<const CLandscape*>(context)->GetGroundHeight(x, z);
}

}  // namespace

void CLaidOnGrid::Rebuild(const CLandscape* landscape) {
  if (landscape)
    Rebuild(LandscapeGround, landscape);
  else
    Rebuild(nullptr, nullptr);
}

void CLaidOnGrid::Draw(RenderDevice* device) {
  if (!device || !owner_ || columns_ < 2 || rows_ < 2) return;
  device->SetTransform(TS_WORLD, Mat4());
  const uint32_t colourVertex = device->GetRenderState(RS_COLORVERTEX);
  device->SetRenderState(RS_COLORVERTEX, 0);
  device->SetRenderState(RS_ZWRITEENABLE, 0);
  device->SetRenderState(RS_ZBIAS, kDepthBias);
  device->SetVertexFormat(FVF_XYZ | FVF_NORMAL | FVF_TEX1);
  if (!owner_->LaidOnTexture) owner_->LaidOnTexture = g_SpriteManager.GetTexture(owner_->MeshFilename);
  device->SetTexture(0, owner_->LaidOnTexture);
  const uint32_t triangles = static_cast<uint32_t>((columns_ - 1) * (rows_ - 1) * 2);
  (void)device->DrawIndexedPrimitiveUP(PT_TRIANGLELIST, 0, static_cast<uint32_t>(VertexCount()), triangles,
                                       Indices(), vertices_.get(), sizeof(LaidOnVertex));
  device->SetTexture(0, nullptr);
  device->SetRenderState(RS_ZBIAS, 0);
  device->SetRenderState(RS_ZWRITEENABLE, 1);
  device->SetRenderState(RS_COLORVERTEX, colourVertex);
}
