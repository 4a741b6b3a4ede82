// One 3D model read from a DirectX .X file: its frame hierarchy, the meshes
// hung on the frames (plain, or skinned to bone frames), the animation tracks
// that move the frames, and the bounding sphere other systems use for hits
// and effects. RenderObject poses the model at a point of its animation and
// draws it below the world transform the caller has set on the device.
// Skinning runs on the CPU: each vertex takes up to four bone influences,
// each bone posed by its offset matrix times its frame's combined matrix.
// A model is posed per call, so every object sharing it passes its own
// animation position; pointers into the model stay valid until it is deleted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/RenderDevice.h"
#include "platform/Result.h"

struct XFileObject;

constexpr int kMaxModelPath = 260;     // file path, terminator included
constexpr int kMaxBoneInfluences = 4;  // bones that may move one vertex

// Drawn vertex: position, normal, one texture pair (FVF_XYZ | FVF_NORMAL | FVF_TEX1).
struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  float u = 0.0f, v = 0.0f;
};
constexpr uint32_t kMeshVertexFvf = FVF_XYZ | FVF_NORMAL | FVF_TEX1;
static_assert(sizeof(MeshVertex) == 32, "drawn vertices are handed to the device as they are");

// Triangles of one material, as a range of the container's index list.
struct MeshSubset {
  uint32_t material = 0;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

// The bones that move one stored vertex, strongest first, weights summing to 1.
struct BoneInfluence {
  uint16_t bone[kMaxBoneInfluences] = {0, 0, 0, 0};
  float weight[kMaxBoneInfluences] = {0, 0, 0, 0};
  uint8_t count = 0;
};

// Each piece of mesh data is held once: a plain mesh draws its vertices as they are, so once it is
// read it keeps neither the stored positions nor the drawn-to-stored map (only skinning needs them),
// and its triangles are in one index list, 16-bit when every vertex is reachable by 16 bits.
struct MeshContainer {
  std::string name;
  std::vector<Vec3> positions;         // vertices as stored in the file (skinned meshes, once read)
  uint32_t storedVertexCount = 0;      // how many the file stores
  std::vector<MeshVertex> vertices;    // drawn vertices: split where a corner takes another normal
  std::vector<uint32_t> sourceVertex;  // drawn vertex -> stored vertex (skinned meshes, once read)
  std::vector<uint32_t> indices;  // triangles (faces fanned), grouped by subset, unless indices16 holds them
  std::vector<uint16_t> indices16;  // the same for the device, when every vertex is reachable by 16 bits
  std::vector<MeshSubset> subsets;
  std::vector<Material> materials;
  std::vector<std::string> textureNames;  // "" where a material names no texture
  std::vector<Texture*> textures;         // one per material, from the sprite manager; null = none
  // Skinned meshes only.
  std::vector<std::string> boneNames;
  std::vector<Mat4> boneOffsets;          // mesh space to bone space
  std::vector<const Mat4*> boneMatrices;  // combined matrix of each bone's frame
  std::vector<BoneInfluence> influences;  // per stored vertex
  uint32_t maxFaceInfluences = 0;         // most bones acting on one triangle
  std::vector<MeshVertex> posed;          // scratch: skinned vertices of the last draw

  [[nodiscard]] bool IsSkinned() const { return !boneNames.empty(); }
  [[nodiscard]] size_t IndexCount() const { return indices16.empty() ? indices.size() : indices16.size(); }
  [[nodiscard]] uint32_t IndexAt(size_t k) const { return indices16.empty() ? indices[k] : indices16[k]; }
  [[nodiscard]] uint32_t TriangleCount() const { return static_cast<uint32_t>(IndexCount() / 3); }
};

struct ModelFrame {
  std::string name;
  Mat4 local;     // relative to the parent, animated
  Mat4 file;      // as read from the file
  Mat4 combined;  // local x parent's combined, computed each draw
  ModelFrame* parent = nullptr;
  std::vector<std::unique_ptr<ModelFrame>> children;   // in file order
  std::vector<std::unique_ptr<MeshContainer>> meshes;  // the last mesh read comes first
};

struct VectorKey {
  uint32_t time = 0;  // ticks
  Vec3 value;
};
struct RotationKey {
  uint32_t time = 0;
  Quat value;  // x, y, z, w as the file's w, x, y, z
};
struct MatrixKey {
  uint32_t time = 0;
  Mat4 value;
};

struct AnimationTrack {
  ModelFrame* frame = nullptr;
  std::string frameName;
  std::vector<VectorKey> positionKeys;
  std::vector<VectorKey> scaleKeys;
  std::vector<RotationKey> rotationKeys;
  std::vector<MatrixKey> matrixKeys;

  // Sets the frame's local matrix for animation time t (ticks).
  void Evaluate(float t) const;
};

// Where material textures come from. The game uses the sprite manager's GetTexture; tools and
// tests may put another source in. Null means models draw untextured.
using ModelTextureSourceFn = Texture* (*)(const char* name);
void SetModelTextureSource(ModelTextureSourceFn source);

class CSkinnedMesh {
 public:
  explicit CSkinnedMesh(RenderDevice* device);
  ~CSkinnedMesh();
  CSkinnedMesh(const CSkinnedMesh&) = delete;
  CSkinnedMesh& operator=(const CSkinnedMesh&) = delete;

  // Loads the model; on failure logs "failed to load Xfile" and the path, and returns a negative code.
  [[nodiscard]] HRESULT LoadXFile(const char* path);
  // LoadXFile without the log lines, for callers that log once they are back in the data directory.
  [[nodiscard]] HRESULT ReadXFile(const char* path);
  // ReadXFile from a file image in memory.
  [[nodiscard]] HRESULT ReadXFileMemory(const uint8_t* data, size_t size);
  // The failure lines of LoadXFile.
  static void LogLoadFailure(const char* path);
  // Poses the model at position (0 = start, 1 = end of its animation) and draws it.
  HRESULT RenderObject(float position);

  // Asks the texture source again for the texture of every material (after the textures were released,
  // or to count them as in use).
  void LoadTextures() {
    if (root_) LoadTextures(root_.get());
  }

  // Poses every frame at position below parent without drawing (RenderObject's first half).
  void Pose(float position, const Mat4& parent);
  // Skinned vertices of container for the current pose (in the space of the parent given to Pose).
  void SkinContainer(const ModelFrame& frame, MeshContainer* container) const;

  // Animation time T for a position: position x the animation length, in ticks.
  [[nodiscard]] float AnimationTime(float position) const;
  // Ticks of the whole animation: the last matrix key of the first track; when that track has no
  // matrix keys, the latest key of any track; 0 without tracks (no animation).
  [[nodiscard]] uint32_t AnimationLength() const;

  // The frame tree (the root is an unnamed frame with identity matrices) and its frames by name.
  [[nodiscard]] const ModelFrame* Root() const { return root_.get(); }
  [[nodiscard]] ModelFrame* Root() { return root_.get(); }
  [[nodiscard]] ModelFrame* FindFrame(const char* name) const;
  [[nodiscard]] const std::vector<AnimationTrack>& Tracks() const { return tracks_; }
  // Bounding sphere in model units, from the frames' file matrices.
  [[nodiscard]] const Vec3& SphereCentre() const { return sphereCentre_; }
  [[nodiscard]] float SphereRadius() const { return sphereRadius_; }
  // Animation time of the last pose, in ticks.
  [[nodiscard]] float AnimationTimeNow() const { return time_; }
  // The reason the last LoadXFile failed ("" after a success).
  [[nodiscard]] const char* LoadError() const { return loadError_.c_str(); }
  [[nodiscard]] const char* Path() const { return path_; }

  // The name the model collection knows the model by.
  const char* GetName() const { return name_.c_str(); }
  void SetName(const char* name) { name_ = name; }

 private:
  class Loader;

  HRESULT Build(const XFileObject& file);
  void ComputeBoundingSphere();
  // Lets go of what only reading needed (see MeshContainer).
  static void DropReadingData(ModelFrame* frame);
  void UpdateFrames(ModelFrame* frame, const Mat4& parent);
  HRESULT DrawFrame(ModelFrame* frame);
  HRESULT DrawContainer(ModelFrame* frame, MeshContainer* container);
  HRESULT DrawSubset(const MeshContainer& container, const MeshSubset& subset, const MeshVertex* vertices);
  void LoadTextures(ModelFrame* frame);

  RenderDevice* device_;
  char path_[kMaxModelPath] = "";
  std::string name_;
  std::unique_ptr<ModelFrame> root_;
  std::vector<AnimationTrack> tracks_;
  Vec3 sphereCentre_;
  float sphereRadius_ = 0.0f;
  float time_ = 0.0f;
  std::string loadError_;
};
