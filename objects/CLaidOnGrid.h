// The grid of a laid-on object: a sheet of 10-unit cells draped over the terrain
// at the owner's start point, turned with the owner's yaw, or for a long object a
// strip from its start point to its end point. Built lazily (Rebuild only acts
// when dirty) and drawn flat with a depth bias under the other objects. The
// triangles of a grid depend on its size alone: grids of one width share one
// index list (see SharedGridIndices).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Where the image of a laid-on object is found (a name without this prefix gets it).
constexpr const char* kLaidOnImageDir = "Bitmaps\\Game\\";

class CLandscape;
class CVisualObject;
class RenderDevice;

// Terrain height at world (x, z); the landscape provides it.
using GroundHeightFn = float (*)(const void* context, float x, float z);

struct LaidOnVertex {  // 32 bytes: position, normal, texture u, v
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};
static_assert(sizeof(LaidOnVertex) == 32);

// The triangles of a grid of columns x rows vertices (vertex j * rows + k), two per cell, column after
// column. Grids with the same rows share one list; it holds at least columns columns, and a shorter
// grid draws the start of it. Kept as long as a grid holds it.
std::shared_ptr<const std::vector<uint16_t>> SharedGridIndices(int columns, int rows);

class CLaidOnGrid {
 public:
  explicit CLaidOnGrid(CVisualObject* owner);
  CLaidOnGrid(const CLaidOnGrid&) = delete;
  CLaidOnGrid& operator=(const CLaidOnGrid&) = delete;

  // Rebuilds vertices and indices from the owner when dirty; ground gives the terrain height.
  void Rebuild(GroundHeightFn ground, const void* context);
  // Rebuild over the landscape's ground (no landscape: ground height 0).
  void Rebuild(const CLandscape* landscape);
  // Draws the grid with the owner's texture, flat on the terrain under other objects.
  void Draw(RenderDevice* device);
  // Marks the grid to be rebuilt before it is next drawn.
  void MarkDirty() { dirty_ = true; }

  [[nodiscard]] bool IsDirty() const { return dirty_; }
  [[nodiscard]] int Columns() const { return columns_; }  // vertices along the object
  [[nodiscard]] int Rows() const { return rows_; }        // vertices across the object
  [[nodiscard]] const LaidOnVertex& Vertex(int j, int k) const { return vertices_[j * rows_ + k]; }
  [[nodiscard]] const LaidOnVertex* Vertices() const { return vertices_.get(); }
  [[nodiscard]] const uint16_t* Indices() const { return indices_ ? indices_->data() : nullptr; }
  [[nodiscard]] int VertexCount() const { return columns_ * rows_; }
  [[nodiscard]] int IndexCount() const { return (columns_ - 1) * (rows_ - 1) * 6; }

 private:
  CVisualObject* owner_;
  std::unique_ptr<LaidOnVertex[]> vertices_;
  std::shared_ptr<const std::vector<uint16_t>> indices_;  // shared with the grids of the same width
  int capacity_ = 0;                                      // vertices allocated
  int16_t columns_ = 0;
  int16_t rows_ = 0;
  bool dirty_ = true;
};
