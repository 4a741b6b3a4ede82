#include "media/CSkinnedMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "foundation/Log.h"
#include "media/CSpriteManager.h"
#include "media/XFileReader.h"
#include "platform/Files.h"

namespace {

constexpr float kTimeLimit = 1e15f;  // animation times above this are treated as 0
constexpr float kDefaultMaterialGrey = 0.5f;

// The numbers are the key types as an AnimationKey stores them. LoadAnimation uses them as indices
// into its seen array, whose five entries must cover the largest value.
enum KeyType : uint32_t { kKeyRotation = 0, kKeyScale = 1, kKeyPosition = 2, kKeyMatrix = 4 };

// The file lists the matrix row by row, so numbers 12 to 14 land in m[3][0..2], the translation
// that Evaluate falls back on. On failure *out is left untouched.
bool ReadMatrix(XValueCursor& c, Mat4* out) {
  float v[16];
  if (!c.ReadFloats(v, 16)) return false;
  for (int i = 0; i < 16; ++i) out->m[i / 4][i % 4] = v[i];
  return true;
}

// Wraps t at the list's last key and finds the two keys around it.
template <typename Key>
void FindKeys(const std::vector<Key>& keys, float t, size_t* earlier, size_t* later, float* f) {
  // The list must not be empty and must be sorted, or back() is not its latest key. With a last
  // key at 100, t = 250 becomes 50 and t = 100 becomes 0. A last key at 0 holds t at 0, because
  // fmod by zero gives NaN.
  const float last = static_cast<float>(keys.back().time);
  t = last > 0.0f ? std::fmod(t, last) : 0.0f;
  // First key later than t (the keys are sorted by time).
  const size_t next = static_cast<size_t>(
      std::upper_bound(keys.begin(), keys.end(), t,
                       [](float value, const Key& key) { return value < static_cast<float>(key.time); }) -
      keys.begin());
  if (next == 0 || next == keys.size()) {
    // Before the first key, or no later key: key 0 on both sides.
    *earlier = *later = 0;
  } else {
    *earlier = next - 1;
    *later = next;
  }
  // Keys at 0, 50 and 100 with t = 60 give next = 2, so keys 1 and 2 surround t and f = (60 - 50)
  // / (100 - 50) = 0.2. With key 0 on both sides the times are equal and f is 0 instead of a
  // division by zero.
  const float t0 = static_cast<float>(keys[*earlier].time);
  const float t1 = static_cast<float>(keys[*later].time);
  *f = t1 != t0 ? (t - t0) / (t1 - t0) : 0.0f;
}

// f = 0 gives a and f = 1 gives b; f is not clamped here, FindKeys supplies the fraction.
Vec3 Lerp(const Vec3& a, const Vec3& b, float f) {
  return a + (b - a) * f;
}

// The binary search in FindKeys and the use of back() as the end of a track depend on this order.
// The sort is stable, so keys of equal time stay in file order.
template <typename Key>
void SortKeys(std::vector<Key>* keys) {
  std::stable_sort(keys->begin(), keys->end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// Frames are found by name; an empty name (unnamed frames, references by GUID alone) finds none.
ModelFrame* FindFrameIn(ModelFrame* frame, const std::string& name) {
  if (name.empty()) return nullptr;
  // The search goes depth first and tests a parent before its children, so among frames of the
  // same name the first one in that order is returned.
  if (frame->name == name) return frame;
  for (auto& child : frame->children)
    if (ModelFrame* found = FindFrameIn(child.get(), name)) return found;
  return nullptr;
}

// The result is not normalised: its length is twice the triangle's area, so larger faces weigh
// more when BuildDrawData adds these up. Corners on one line give a zero vector.
Vec3 FaceNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
  Vec3 e1 = b - a, e2 = c - a, n;
  Vec3Cross(&n, &e1, &e2);
  return n;
}

}  // namespace

// Writes the frame's local matrix alone; combined stays stale until UpdateFrames runs. Matrix keys
// take precedence over the other lists, and a track without keys leaves local as it was.
void AnimationTrack::Evaluate(float t) const {
  if (!frame) return;
  size_t k0 = 0, k1 = 0;
  float f = 0.0f;
  if (!matrixKeys.empty()) {
    // Matrix keys are not blended: the nearer side of the half-way point wins.
    FindKeys(matrixKeys, t, &k0, &k1, &f);
    frame->local = f > 0.5f ? matrixKeys[k1].value : matrixKeys[k0].value;
    return;
  }
  if (scaleKeys.empty() && rotationKeys.empty() && positionKeys.empty()) return;

  // result starts as the identity, so an absent scale or rotation list simply drops out. Vectors
  // are rows, so the product applies scale, then rotation, then translation; another order would
  // scale or rotate the offset as well.
  Mat4 result, step;
  if (!scaleKeys.empty()) {
    FindKeys(scaleKeys, t, &k0, &k1, &f);
    const Vec3 s = Lerp(scaleKeys[k0].value, scaleKeys[k1].value, f);
    MatScaling(&step, s.x, s.y, s.z);
    result = result * step;
  }
  if (!rotationKeys.empty()) {
    FindKeys(rotationKeys, t, &k0, &k1, &f);
    // The file's quaternions are conjugates of the row-vector rotation they stand for.
    Quat a = rotationKeys[k0].value, b = rotationKeys[k1].value, q;
    // Both ends are conjugated before the blend, so the slerp already runs between the rotations
    // that MatRotationQuaternion is to receive.
    a.x = -a.x;
    a.y = -a.y;
    a.z = -a.z;
    b.x = -b.x;
    b.y = -b.y;
    b.z = -b.z;
    QuatSlerp(&q, &a, &b, f);
    MatRotationQuaternion(&step, &q);
    result = result * step;
  }
  if (!positionKeys.empty()) {
    FindKeys(positionKeys, t, &k0, &k1, &f);
    const Vec3 p = Lerp(positionKeys[k0].value, positionKeys[k1].value, f);
    MatTranslation(&step, p.x, p.y, p.z);
  } else {
    // Without position keys the offset comes from the matrix kept in file, because local has been
    // overwritten by earlier poses. The scale and rotation in that matrix are not used here.
    MatTranslation(&step, frame->file.m[3][0], frame->file.m[3][1], frame->file.m[3][2]);
  }
  result = result * step;
  frame->local = result;
}

// Turns the object tree of one file into frames, meshes and tracks.
class CSkinnedMesh::Loader {
 public:
  // Indexes the named objects at the top level of the file, the targets that Resolve can find.
  // emplace keeps the first of two equal names. The map points into file, so file must outlive the
  // Loader.
  explicit Loader(const XFileObject& file) {
    for (const auto& object : file.children)
      if (!object->name.empty() && !object->isReference) named_.emplace(object->name, object.get());
  }

  // Stops at the first failure and leaves a partly built tree behind, which Build throws away.
  bool LoadChildren(const XFileObject& object, ModelFrame* frame) {
    for (const auto& child : object.children)
      if (!LoadObject(*child, frame)) return false;
    return true;
  }

  // Runs after the whole tree is built, since an animation or a skin may name a frame that comes
  // later in the file. A single unknown name fails the load.
  bool Link(ModelFrame* root) {
    for (AnimationTrack& track : tracks_) {
      track.frame = FindFrameIn(root, track.frameName);
      if (!track.frame) return Fail("animation of unknown frame '%s'", track.frameName.c_str());
    }
    return LinkBones(root, root);
  }

  // Empties the loader's list, so it is called once, after Link has filled in the frame pointers.
  std::vector<AnimationTrack> TakeTracks() { return std::move(tracks_); }
  const std::string& Error() const { return error_; }

 private:
  // Returns false so that a caller can report and leave in one statement. The text is cut to 255
  // characters. The attribute counts the hidden this as argument 1, which makes format number 2
  // and the first value number 3.
  bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    error_ = text;
    return false;
  }
  bool FailAt(const XFileObject& object, const char* what) {
    if (object.line > 0)
      return Fail("%s '%s' (line %d): %s", object.type.c_str(), object.name.c_str(), object.line, what);
    return Fail("%s '%s': %s", object.type.c_str(), object.name.c_str(), what);
  }

  // Returns the object itself or the top-level object a reference names, null when there is none.
  // The callers differ on null: an unknown material fails the mesh, an unknown texture reference
  // is passed over.
  const XFileObject* Resolve(const XFileObject& object) const {
    if (!object.isReference) return &object;
    auto it = named_.find(object.name);
    return it == named_.end() ? nullptr : it->second;
  }

  // False means a failure with error_ set. References are skipped rather than followed, so the
  // recursion runs along the parsed tree and cannot loop through them.
  bool LoadObject(const XFileObject& object, ModelFrame* frame) {
    if (object.isReference) return true;
    if (object.IsType("Mesh")) return LoadMesh(object, frame);
    if (object.IsType("FrameTransformMatrix")) {
      XValueCursor c(object);
      Mat4 m;
      if (!ReadMatrix(c, &m)) return FailAt(object, "needs 16 numbers");
      // Two copies are needed: local is rewritten by the tracks, while file keeps the original for
      // tracks without position keys.
      frame->local = frame->file = m;
      return true;
    }
    if (object.IsType("Frame")) {
      auto child = std::make_unique<ModelFrame>();
      child->name = object.name;
      child->parent = frame;
      // The pointer is taken before the move empties child. It stays valid because push_back moves
      // the unique_ptr and not the frame it owns.
      ModelFrame* raw = child.get();
      frame->children.push_back(std::move(child));
      return LoadChildren(object, raw);
    }
    if (object.IsType("AnimationSet")) {
      // A marker frame: the set has no transform of its own.
      auto marker = std::make_unique<ModelFrame>();
      // The marker carries the set's name, so it takes part in name lookups like an ordinary
      // frame.
      marker->name = object.name;
      marker->parent = frame;
      frame->children.push_back(std::move(marker));
      for (const auto& child : object.children)
        if (!child->isReference && child->IsType("Animation") && !LoadAnimation(*child)) return false;
      return true;
    }
    if (object.IsType("Animation")) return LoadAnimation(object);
    return true;  // Header, AnimTicksPerSecond, stand-alone Materials and unknown templates
  }

  // Makes one track from the key lists of an Animation. The first reference names the frame, and
  // only its name is stored, because the frame may not exist yet; Link resolves it later.
  bool LoadAnimation(const XFileObject& object) {
    AnimationTrack track;
    bool haveFrame = false;
    bool seen[5] = {false, false, false, false, false};
    for (const auto& child : object.children) {
      if (child->isReference) {
        if (!haveFrame) {
          track.frameName = child->name;
          haveFrame = true;
        }
        continue;
      }
      if (!child->IsType("AnimationKey")) continue;  // AnimationOptions and others
      XValueCursor c(*child);
      uint32_t type = 0, count = 0;
      if (!c.ReadU32(&type)) return FailAt(*child, "missing key type");
      if (type != kKeyRotation && type != kKeyScale && type != kKeyPosition && type != kKeyMatrix)
        return FailAt(*child, "unsupported key type");
      // The type was checked just above, so it is a valid index here. A second list would
      // otherwise be mixed into the first by the sort.
      if (seen[type]) return FailAt(*child, "second key list of the same type");
      seen[type] = true;
      const size_t width = type == kKeyRotation ? 4 : type == kKeyMatrix ? 16 : 3;
      // A key takes width + 2 numbers: its time, its value count and the values themselves. A
      // rotation key thus takes 6 and a matrix key 18.
      if (!c.ReadCount(&count, width + 2)) return FailAt(*child, "more keys than data");
      for (uint32_t k = 0; k < count; ++k) {
        uint32_t time = 0, n = 0;
        float v[16];
        if (!c.ReadU32(&time) || !c.ReadU32(&n)) return FailAt(*child, "malformed key");
        // The file repeats the value count in each key. A differing count would shift the reading
        // of the keys that follow, so it is refused.
        if (n != width) return FailAt(*child, "key has the wrong number of values");
        if (!c.ReadFloats(v, width)) return FailAt(*child, "truncated key");
        if (type == kKeyRotation) {
          RotationKey key;
          key.time = time;
          // The file puts the scalar part first and Quat holds it last, so v[0] moves to the end.
          key.value = Quat{v[1], v[2], v[3], v[0]};
          track.rotationKeys.push_back(key);
        } else if (type == kKeyMatrix) {
          MatrixKey key;
          key.time = time;
          for (int i = 0; i < 16; ++i) key.value.m[i / 4][i % 4] = v[i];
          track.matrixKeys.push_back(key);
        } else {
          VectorKey key;
          key.time = time;
          key.value = Vec3(v[0], v[1], v[2]);
          (type == kKeyScale ? track.scaleKeys : track.positionKeys).push_back(key);
        }
      }
    }
    if (!haveFrame) return FailAt(object, "names no frame");
    SortKeys(&track.positionKeys);
    SortKeys(&track.scaleKeys);
    SortKeys(&track.rotationKeys);
    SortKeys(&track.matrixKeys);
    tracks_.push_back(std::move(track));
    return true;
  }

  bool LoadMaterial(const XFileObject& object, Material* material, std::string* texture) {
    // The order is fixed: four numbers of diffuse colour with alpha, the power, three of specular
    // and three of emissive colour.
    XValueCursor c(object);
    float v[11];
    if (!c.ReadFloats(v, 11)) return FailAt(object, "needs 11 numbers");
    // The file has no ambient colour; it stays black.
    material->diffuse = ColorValue{v[0], v[1], v[2], v[3]};
    material->power = v[4];
    material->specular = ColorValue{v[5], v[6], v[7], 0.0f};
    material->emissive = ColorValue{v[8], v[9], v[10], 0.0f};
    texture->clear();
    for (const auto& child : object.children) {
      // The texture name may be written inside the material or referenced. The first one found is
      // used; without one the name stays empty and LookupTexture later gives null.
      const XFileObject* t = Resolve(*child);
      if (t && t->IsType("TextureFilename")) {
        XValueCursor tc(*t);
        if (!tc.ReadString(texture)) return FailAt(*t, "needs a file name");
        break;
      }
    }
    return true;
  }

  bool LoadMesh(const XFileObject& object, ModelFrame* frame) {
    auto mesh = std::make_unique<MeshContainer>();
    mesh->name = object.name;
    XValueCursor c(object);

    uint32_t vertexCount = 0, faceCount = 0;
    if (!c.ReadCount(&vertexCount, 3)) return FailAt(object, "more vertices than data");
    mesh->positions.resize(vertexCount);
    mesh->storedVertexCount = vertexCount;
    for (Vec3& p : mesh->positions)
      if (!c.ReadFloat(&p.x) || !c.ReadFloat(&p.y) || !c.ReadFloat(&p.z))
        return FailAt(object, "truncated vertices");
    if (!c.ReadCount(&faceCount, 1)) return FailAt(object, "more faces than data");
    std::vector<uint32_t> faceStart(faceCount), faceSize(faceCount), faceIndex;
    for (uint32_t f = 0; f < faceCount; ++f) {
      uint32_t n = 0;
      if (!c.ReadCount(&n, 1)) return FailAt(object, "truncated faces");
      faceStart[f] = static_cast<uint32_t>(faceIndex.size());
      faceSize[f] = n;
      for (uint32_t i = 0; i < n; ++i) {
        uint32_t index = 0;
        if (!c.ReadU32(&index)) return FailAt(object, "truncated faces");
        if (index >= vertexCount) return FailAt(object, "vertex index out of range");
        faceIndex.push_back(index);
      }
    }

    std::vector<Vec3> normals;
    std::vector<uint32_t> normalIndex;  // per face corner, parallel to faceIndex
    std::vector<float> uv;
    std::vector<uint32_t> faceMaterial(faceCount, 0);
    bool haveMaterialList = false;
    for (const auto& childPtr : object.children) {
      const XFileObject& child = *childPtr;
      if (child.isReference) continue;
      XValueCursor cc(child);
      if (child.IsType("MeshNormals")) {
        uint32_t n = 0, nf = 0;
        if (!cc.ReadCount(&n, 3)) return FailAt(child, "more normals than data");
        normals.resize(n);
        for (Vec3& v : normals)
          if (!cc.ReadFloat(&v.x) || !cc.ReadFloat(&v.y) || !cc.ReadFloat(&v.z))
            return FailAt(child, "truncated normals");
        if (!cc.ReadU32(&nf) || nf != faceCount)
          return FailAt(child, "face normal count differs from the face count");
        normalIndex.assign(faceIndex.size(), 0);
        for (uint32_t f = 0; f < faceCount; ++f) {
          uint32_t k = 0;
          if (!cc.ReadU32(&k) || k != faceSize[f]) return FailAt(child, "face normals differ from the faces");
          for (uint32_t i = 0; i < k; ++i) {
            uint32_t index = 0;
            if (!cc.ReadU32(&index)) return FailAt(child, "truncated face normals");
            if (index >= n) return FailAt(child, "normal index out of range");
            normalIndex[faceStart[f] + i] = index;
          }
        }
      } else if (child.IsType("MeshTextureCoords")) {
        uint32_t n = 0;
        if (!cc.ReadCount(&n, 2)) return FailAt(child, "more texture coordinates than data");
        if (n < vertexCount) return FailAt(child, "fewer texture coordinates than vertices");
        uv.resize(static_cast<size_t>(vertexCount) * 2);
        if (!cc.ReadFloats(uv.data(), uv.size())) return FailAt(child, "truncated texture coordinates");
      } else if (child.IsType("MeshMaterialList")) {
        uint32_t nm = 0, ni = 0;
        if (!cc.ReadU32(&nm) || !cc.ReadCount(&ni, 1)) return FailAt(child, "malformed material list");
        if (nm > 0 && ni < faceCount && ni != 1) return FailAt(child, "fewer material indices than faces");
        std::vector<uint32_t> indices(ni);
        for (uint32_t& index : indices) {
          if (!cc.ReadU32(&index)) return FailAt(child, "truncated material indices");
          if (nm > 0 && index >= nm) return FailAt(child, "material index out of range");
        }
        // One index may stand for every face.
        for (uint32_t f = 0; f < faceCount && nm > 0; ++f)
          faceMaterial[f] = ni == 1 ? indices[0] : indices[f];
        std::vector<const XFileObject*> found;
        for (const auto& m : child.children) {
          const XFileObject* material = Resolve(*m);
          if (m->isReference && !material) return FailAt(child, "refers to an unknown material");
          if (material && material->IsType("Material")) found.push_back(material);
        }
        if (found.size() < nm) return FailAt(child, "fewer materials than announced");
        for (uint32_t i = 0; i < nm; ++i) {
          Material material;
          std::string texture;
          if (!LoadMaterial(*found[i], &material, &texture)) return false;
          mesh->materials.push_back(material);
          mesh->textureNames.push_back(texture);
        }
        haveMaterialList = nm > 0;
      } else if (child.IsType("SkinWeights")) {
        std::string bone;
        uint32_t n = 0;
        if (!cc.ReadString(&bone)) return FailAt(child, "needs a bone name");
        if (!cc.ReadCount(&n, 2)) return FailAt(child, "more weights than data");
        std::vector<uint32_t> vertices(n);
        for (uint32_t& v : vertices) {
          if (!cc.ReadU32(&v)) return FailAt(child, "truncated vertex indices");
          if (v >= vertexCount) return FailAt(child, "vertex index out of range");
        }
        std::vector<float> weights(n);
        if (!cc.ReadFloats(weights.data(), n)) return FailAt(child, "truncated weights");
        Mat4 offset;
        if (!ReadMatrix(cc, &offset)) return FailAt(child, "needs an offset matrix");
        if (mesh->boneNames.size() >= 65535) return FailAt(child, "too many bones");
        const uint16_t boneIndex = static_cast<uint16_t>(mesh->boneNames.size());
        mesh->boneNames.push_back(bone);
        mesh->boneOffsets.push_back(offset);
        mesh->influences.resize(vertexCount);
        for (uint32_t i = 0; i < n; ++i) AddInfluence(&mesh->influences[vertices[i]], boneIndex, weights[i]);
      }
      // XSkinMeshHeader, VertexDuplicationIndices and unknown templates carry nothing we draw.
    }

    if (!haveMaterialList) {
      Material grey;
      grey.diffuse = ColorValue{kDefaultMaterialGrey, kDefaultMaterialGrey, kDefaultMaterialGrey, 0.0f};
      grey.specular = grey.diffuse;
      mesh->materials.assign(1, grey);
      mesh->textureNames.assign(1, "");
      std::fill(faceMaterial.begin(), faceMaterial.end(), 0);
    }
    for (BoneInfluence& influence : mesh->influences) NormaliseInfluence(&influence);

    BuildDrawData(mesh.get(), faceStart, faceSize, faceIndex, normals, normalIndex, uv, faceMaterial);
    frame->meshes.insert(frame->meshes.begin(), std::move(mesh));
    return true;
  }

  // Keeps the strongest kMaxBoneInfluences bones of a vertex.
  static void AddInfluence(BoneInfluence* influence, uint16_t bone, float weight) {
    // Written as a negation so that NaN is dropped along with zero and negative weights.
    if (!(weight > 0.0f)) return;
    int slot = influence->count;
    // The entries are kept sorted by falling weight, so when the list is full the last one is the
    // weakest. A newcomer must be stronger than that to take its place; on a tie the earlier bone
    // stays.
    if (influence->count == kMaxBoneInfluences) {
      slot = kMaxBoneInfluences - 1;
      if (influence->weight[slot] >= weight) return;
    } else {
      ++influence->count;
    }
    // Weaker entries move down one slot to make room: adding 0.3 to 0.5, 0.2 moves 0.2 to slot 2
    // and puts 0.3 in slot 1.
    while (slot > 0 && influence->weight[slot - 1] < weight) {
      influence->bone[slot] = influence->bone[slot - 1];
      influence->weight[slot] = influence->weight[slot - 1];
      --slot;
    }
    influence->bone[slot] = bone;
    influence->weight[slot] = weight;
  }

  // Dropped bones can leave a sum other than 1, which would shrink or stretch the vertex. Kept
  // weights 0.5 and 0.3 become 0.625 and 0.375. When the sum is zero or not finite, the count of 0
  // tells SkinContainer to use the mesh's own frame.
  static void NormaliseInfluence(BoneInfluence* influence) {
    float sum = 0.0f;
    for (int i = 0; i < influence->count; ++i) sum += influence->weight[i];
    if (sum > 0.0f && std::isfinite(sum))
      for (int i = 0; i < influence->count; ++i) influence->weight[i] /= sum;
    else
      influence->count = 0;
  }

  // Turns indexed faces with separate normals into one vertex list with triangles grouped by
  // material. A file vertex is split where its corners use different normals, and sourceVertex
  // records which one each draw vertex came from.
  static void BuildDrawData(MeshContainer* mesh, const std::vector<uint32_t>& faceStart,
                            const std::vector<uint32_t>& faceSize, const std::vector<uint32_t>& faceIndex,
                            const std::vector<Vec3>& normals, const std::vector<uint32_t>& normalIndex,
                            const std::vector<float>& uv, const std::vector<uint32_t>& faceMaterial) {
    const bool fileNormals = !normalIndex.empty();
    std::vector<Vec3> smooth;
    if (!fileNormals) {
      // No normals in the file: average the face normals around each vertex.
      smooth.assign(mesh->positions.size(), Vec3());
      for (size_t f = 0; f < faceStart.size(); ++f) {
        // A face becomes a fan around its first corner: a quad gives corners 0, 1, 2 and 0, 2, 3.
        // Faces with fewer than three corners give nothing, and writing k + 1 < size avoids an
        // unsigned underflow for size 0. The triangle loop further down uses the same fan.
        for (uint32_t k = 1; k + 1 < faceSize[f]; ++k) {
          const uint32_t a = faceIndex[faceStart[f]], b = faceIndex[faceStart[f] + k],
                         c = faceIndex[faceStart[f] + k + 1];
          const Vec3 n = FaceNormal(mesh->positions[a], mesh->positions[b], mesh->positions[c]);
          smooth[a] += n;
          smooth[b] += n;
          smooth[c] += n;
        }
      }
    }

    std::unordered_map<uint64_t, uint32_t> corners;
    auto vertexFor = [&](size_t corner) -> uint32_t {
      const uint32_t p = faceIndex[corner];
      // Position index in the high half, normal index in the low half. A cube corner used with
      // three normals becomes three vertices; with smooth normals the low half is 0 and it stays
      // one. Texture coordinates follow the position, so they need no part in the key.
      const uint64_t key = (static_cast<uint64_t>(p) << 32) | (fileNormals ? normalIndex[corner] : 0u);
      auto it = corners.find(key);
      if (it != corners.end()) return it->second;
      MeshVertex v;
      v.position = mesh->positions[p];
      const Vec3 n = fileNormals ? normals[normalIndex[corner]] : smooth[p];
      Vec3Normalize(&v.normal, &n);
      if (!uv.empty()) {
        v.u = uv[static_cast<size_t>(p) * 2];
        v.v = uv[static_cast<size_t>(p) * 2 + 1];
      }
      const uint32_t index = static_cast<uint32_t>(mesh->vertices.size());
      mesh->vertices.push_back(v);
      mesh->sourceVertex.push_back(p);
      corners.emplace(key, index);
      return index;
    };

    // Fan every face into triangles and group them by material.
    const size_t materialCount = mesh->materials.size();
    std::vector<std::vector<uint32_t>> byMaterial(materialCount);
    for (size_t f = 0; f < faceStart.size(); ++f) {
      // Group 0 exists because LoadMesh supplies at least one material.
      std::vector<uint32_t>& out = byMaterial[faceMaterial[f] < materialCount ? faceMaterial[f] : 0];
      for (uint32_t k = 1; k + 1 < faceSize[f]; ++k) {
        out.push_back(vertexFor(faceStart[f]));
        out.push_back(vertexFor(faceStart[f] + k));
        out.push_back(vertexFor(faceStart[f] + k + 1));
      }
    }
    for (size_t m = 0; m < materialCount; ++m) {
      // Materials without triangles get no subset, so a subset's position in the list can differ
      // from its material number, which is why it stores that number.
      if (byMaterial[m].empty()) continue;
      MeshSubset subset;
      subset.material = static_cast<uint32_t>(m);
      subset.firstIndex = static_cast<uint32_t>(mesh->indices.size());
      subset.indexCount = static_cast<uint32_t>(byMaterial[m].size());
      mesh->indices.insert(mesh->indices.end(), byMaterial[m].begin(), byMaterial[m].end());
      mesh->subsets.push_back(subset);
    }
    // With 65536 vertices the highest index is 65535, the last that fits in 16 bits. An empty
    // indices16 is what sends DrawSubset to its unindexed path.
    if (mesh->vertices.size() <= 65536) mesh->indices16.assign(mesh->indices.begin(), mesh->indices.end());

    if (!mesh->influences.empty()) {
      for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
        // Room for three corners with full influence lists. Corners held by bones 1 and 2, by 2,
        // and by 2 and 3 count as three distinct bones; the mesh keeps the largest such count.
        uint16_t bones[3 * kMaxBoneInfluences];
        uint32_t distinct = 0;
        for (int k = 0; k < 3; ++k) {
          const BoneInfluence& in = mesh->influences[mesh->sourceVertex[mesh->indices[t + k]]];
          for (int i = 0; i < in.count; ++i) {
            bool known = false;
            for (uint32_t j = 0; j < distinct; ++j) known = known || bones[j] == in.bone[i];
            if (!known) bones[distinct++] = in.bone[i];
          }
        }
        mesh->maxFaceInfluences = std::max(mesh->maxFaceInfluences, distinct);
      }
    }
  }

  // Stores the addresses of the bone frames' combined matrices, so skinning sees each new pose
  // without another lookup. They stay valid as long as the frames live, since moving the tree
  // moves its owner pointer and not the frames.
  bool LinkBones(ModelFrame* frame, ModelFrame* root) {
    for (auto& mesh : frame->meshes) {
      mesh->boneMatrices.clear();
      for (const std::string& bone : mesh->boneNames) {
        const ModelFrame* boneFrame = FindFrameIn(root, bone);
        if (!boneFrame)
          return Fail("mesh '%s' is skinned to unknown frame '%s'", mesh->name.c_str(), bone.c_str());
        mesh->boneMatrices.push_back(&boneFrame->combined);
      }
    }
    for (auto& child : frame->children)
      if (!LinkBones(child.get(), root)) return false;
    return true;
  }

  std::unordered_map<std::string, const XFileObject*> named_;
  std::vector<AnimationTrack> tracks_;
  std::string error_;
};

// An empty root exists from the start, so the functions that walk the tree work before a file is
// loaded.
CSkinnedMesh::CSkinnedMesh(RenderDevice* device) : device_(device), root_(std::make_unique<ModelFrame>()) {}

CSkinnedMesh::~CSkinnedMesh() = default;

void CSkinnedMesh::LogLoadFailure(const char* path) {
  LogMessage("failed to load Xfile");
  LogMessage(path);
}

// Differs from ReadXFile only in logging a failure; CModelCollection::LoadModel calls ReadXFile
// and does its own logging.
HRESULT CSkinnedMesh::LoadXFile(const char* path) {
  const HRESULT hr = ReadXFile(path);
  if (Failed(hr)) LogLoadFailure(path);
  return hr;
}

// path_ keeps a copy cut to its size, while the reader receives the full path. If reading fails,
// the model loaded before stays in place.
HRESULT CSkinnedMesh::ReadXFile(const char* path) {
  snprintf(path_, sizeof path_, "%s", path);
  XFileReader reader;
  XFileObject file;
  if (!reader.ReadFile(path, &file)) {
    loadError_ = reader.Error();
    return E_FAIL;
  }
  return Build(file);
}

HRESULT CSkinnedMesh::ReadXFileMemory(const uint8_t* data, size_t size) {
  XFileReader reader;
  XFileObject file;
  if (!reader.Read(data, size, &file)) {
    loadError_ = reader.Error();
    return E_FAIL;
  }
  return Build(file);
}

HRESULT CSkinnedMesh::Build(const XFileObject& file) {
  loadError_.clear();
  auto fail = [&](const std::string& reason) {
    loadError_ = reason;
    return E_FAIL;
  };
  auto root = std::make_unique<ModelFrame>();
  Loader loader(file);
  if (!loader.LoadChildren(file, root.get()) || !loader.Link(root.get())) return fail(loader.Error());

  root_ = std::move(root);
  tracks_ = loader.TakeTracks();
  ComputeBoundingSphere();
  DropReadingData(root_.get());
  time_ = 0.0f;
  MatIdentity(&root_->local);
  MatIdentity(&root_->file);
  LoadTextures(root_.get());
  return S_OK;
}

void CSkinnedMesh::DropReadingData(ModelFrame* frame) {
  for (auto& mesh : frame->meshes) {
    if (!mesh->IsSkinned()) {
      std::vector<Vec3>().swap(mesh->positions);
      std::vector<uint32_t>().swap(mesh->sourceVertex);
    }
    if (!mesh->indices16.empty() || mesh->indices.empty()) std::vector<uint32_t>().swap(mesh->indices);
  }
  for (auto& child : frame->children) DropReadingData(child.get());
}

// Walks the tree twice: pass 0 averages the placed vertices into the centre, pass 1 takes the
// greatest distance from it. Vertices at x = 1, 3 and 8 give centre 4 and radius 4. A later pose
// does not update the sphere.
void CSkinnedMesh::ComputeBoundingSphere() {
  // Vertices are placed by the local matrices of their frame and its ancestors.
  struct Walk {
    static void Visit(const ModelFrame& frame, const Mat4& parent, int pass, Vec3* sum, double* count,
                      const Vec3& centre, float* radius) {
      const Mat4 m = frame.local * parent;
      for (const auto& mesh : frame.meshes) {
        for (const Vec3& p : mesh->positions) {
          // A vertex exactly at the mesh's origin is left out of both passes, so it moves neither
          // the centre nor the radius.
          if (p.x == 0.0f && p.y == 0.0f && p.z == 0.0f) continue;
          Vec3 w;
          Vec3TransformCoord(&w, &p, &m);
          if (pass == 0) {
            *sum += w;
            *count += 1.0;
          } else {
            const Vec3 d = w - centre;
            *radius = std::max(*radius, Vec3Length(&d));
          }
        }
      }
      for (const auto& child : frame.children) Visit(*child, m, pass, sum, count, centre, radius);
    }
  };
  Mat4 identity;
  Vec3 sum;
  double count = 0.0;
  float radius = 0.0f;
  Walk::Visit(*root_, identity, 0, &sum, &count, Vec3(), &radius);
  // With no vertex counted, the centre stays at the origin and the radius at 0, and the division
  // is avoided.
  sphereCentre_ = count > 0.0 ? sum * static_cast<float>(1.0 / count) : Vec3();
  Walk::Visit(*root_, identity, 1, &sum, &count, sphereCentre_, &radius);
  sphereRadius_ = radius;
}

// When the first track has matrix keys, its last key sets the length and the other tracks are not
// consulted. back() is the latest time because the loader sorted the lists.
uint32_t CSkinnedMesh::AnimationLength() const {
  if (tracks_.empty()) return 0;
  if (!tracks_.front().matrixKeys.empty()) return tracks_.front().matrixKeys.back().time;
  // Files animated by rotation, scale and position keys alone: the longest key list sets the length.
  uint32_t length = 0;
  for (const AnimationTrack& t : tracks_) {
    if (!t.positionKeys.empty()) length = std::max(length, t.positionKeys.back().time);
    if (!t.scaleKeys.empty()) length = std::max(length, t.scaleKeys.back().time);
    if (!t.rotationKeys.empty()) length = std::max(length, t.rotationKeys.back().time);
    if (!t.matrixKeys.empty()) length = std::max(length, t.matrixKeys.back().time);
  }
  return length;
}

// position is a fraction of the whole length: 0.5 of 4800 gives 2400. At 1.0 a track whose last
// key is at that length wraps back to its start in FindKeys.
float CSkinnedMesh::AnimationTime(float position) const {
  const float t = position * static_cast<float>(AnimationLength());
  return (t > kTimeLimit || !std::isfinite(t)) ? 0.0f : t;
}

// name must not be null, because it is converted to a std::string. An empty name returns null.
ModelFrame* CSkinnedMesh::FindFrame(const char* name) const {
  return FindFrameIn(root_.get(), name);
}

// A parent's combined matrix must be finished before its children multiply by it, so the walk goes
// from the top down.
void CSkinnedMesh::UpdateFrames(ModelFrame* frame, const Mat4& parent) {
  frame->combined = frame->local * parent;
  for (auto& child : frame->children) UpdateFrames(child.get(), frame->combined);
}

// The order matters: the tracks set the local matrices, then one walk refreshes combined. Bones
// may lie anywhere in the tree, so the walk must finish before a mesh is skinned.
void CSkinnedMesh::Pose(float position, const Mat4& parent) {
  time_ = AnimationTime(position);
  for (const AnimationTrack& track : tracks_) track.Evaluate(time_);
  UpdateFrames(root_.get(), parent);
}

void CSkinnedMesh::SkinContainer(const ModelFrame& frame, MeshContainer* mesh) const {
  const size_t bones = mesh->boneOffsets.size();
  std::vector<Mat4> skin(bones);
  // The offset carries a vertex from mesh space to the bone's space, and the bone frame's combined
  // matrix carries it on to the world. The product is formed once per bone rather than once per
  // vertex.
  for (size_t b = 0; b < bones; ++b) skin[b] = mesh->boneOffsets[b] * *mesh->boneMatrices[b];
  mesh->posed.resize(mesh->vertices.size());
  for (size_t i = 0; i < mesh->vertices.size(); ++i) {
    const MeshVertex& in = mesh->vertices[i];
    MeshVertex& out = mesh->posed[i];
    out.u = in.u;
    out.v = in.v;
    // Influences are stored by file vertex, so the draw vertex is first mapped back through
    // sourceVertex.
    const BoneInfluence& influence = mesh->influences[mesh->sourceVertex[i]];
    if (influence.count == 0) {
      // A vertex no bone holds stays with the mesh's own frame.
      Vec3TransformCoord(&out.position, &in.position, &frame.combined);
      Vec3 n;
      Vec3TransformNormal(&n, &in.normal, &frame.combined);
      Vec3Normalize(&out.normal, &n);
      continue;
    }
    // The weights add up to 1, so the sum is already the blended position: x = 4 at weight 0.75
    // and x = 8 at 0.25 give 5. The blended normal can come out shorter than 1 and is normalised
    // again.
    Vec3 p, n;
    for (int k = 0; k < influence.count; ++k) {
      Vec3 bp, bn;
      Vec3TransformCoord(&bp, &in.position, &skin[influence.bone[k]]);
      Vec3TransformNormal(&bn, &in.normal, &skin[influence.bone[k]]);
      p += bp * influence.weight[k];
      n += bn * influence.weight[k];
    }
    out.position = p;
    Vec3Normalize(&out.normal, &n);
  }
}

namespace {

Texture* SpriteManagerTexture(const char* name) {
  return g_SpriteManager.GetTexture(name);
}

// The default source, replaceable through SetModelTextureSource.
ModelTextureSourceFn g_TextureSource = SpriteManagerTexture;

// The sprite manager's texture of a material's file name, looked up relative to the current
// directory (the model directory while a model loads). Exporters write Windows paths: the name
// is tried as written (backslashes become slashes), then by its last path component alone.
Texture* LookupTexture(const std::string& name) {
  if (name.empty()) return nullptr;
  const char* use = name.c_str();
  if (!FileExists(use)) {
    // "C:\art\skin.bmp" is tried again as "skin.bmp"; the colon also splits a name such as
    // "C:skin.bmp". A name ending in a separator has no last component. If neither form exists,
    // the name as written goes to the source.
    const size_t cut = name.find_last_of("\\/:");
    if (cut != std::string::npos && cut + 1 < name.size() && FileExists(name.c_str() + cut + 1))
      use = name.c_str() + cut + 1;
  }
  return g_TextureSource ? g_TextureSource(use) : nullptr;
}

// Saves render states and puts them back when the draw is done.
class SavedStates {
 public:
  explicit SavedStates(RenderDevice* device) : device_(device) {}
  ~SavedStates() {
    // Restoring backwards means that a state set twice ends at its oldest saved value.
    for (int i = count_ - 1; i >= 0; --i) device_->SetRenderState(state_[i], value_[i]);
  }
  // The arrays hold four entries, so one object takes at most four calls; the additive case in
  // DrawSubset uses them up.
  void Set(RenderState state, uint32_t value) {
    state_[count_] = state;
    value_[count_] = device_->GetRenderState(state);
    ++count_;
    device_->SetRenderState(state, value);
  }

 private:
  RenderDevice* device_;
  RenderState state_[4] = {};
  uint32_t value_[4] = {};
  int count_ = 0;
};

// Both limits are exclusive, and alpha is not looked at.
bool AllBetween(const ColorValue& c, float lo, float hi) {
  return c.r > lo && c.r < hi && c.g > lo && c.g < hi && c.b > lo && c.b < hi;
}

constexpr float kAdditiveLow = 0.4f, kAdditiveHigh = 0.6f;
// 21845 triangles, or 65535 vertices, is the largest slice DrawSubset sends at once.
constexpr uint32_t kMaxTrianglesPerDraw = 65535 / 3;

}  // namespace

// Takes effect for models loaded afterwards, since textures are looked up during loading. A null
// source leaves models without textures.
void SetModelTextureSource(ModelTextureSourceFn source) {
  g_TextureSource = source;
}

void CSkinnedMesh::LoadTextures(ModelFrame* frame) {
  for (auto& mesh : frame->meshes) {
    // One entry for each material, null where no texture was found, so DrawSubset can index it by
    // material number.
    mesh->textures.assign(mesh->materials.size(), nullptr);
    for (size_t m = 0; m < mesh->materials.size(); ++m)
      mesh->textures[m] = LookupTexture(mesh->textureNames[m]);
  }
  for (auto& child : frame->children) LoadTextures(child.get());
}

// Takes the device's current world matrix as the model's placement. Drawing overwrites that matrix
// and does not restore it, so the caller sets it again before each call.
HRESULT CSkinnedMesh::RenderObject(float position) {
  Mat4 world;
  const HRESULT hr = device_ ? device_->GetTransform(TS_WORLD, &world) : E_INVALIDARG;
  if (Failed(hr)) {
    LogMessage("CSkinnedMesh::RenderObject(): 'GetTransform()' failed.");
    return hr;
  }
  Pose(position, world);
  return DrawFrame(root_.get());
}

HRESULT CSkinnedMesh::DrawFrame(ModelFrame* frame) {
  for (auto& mesh : frame->meshes) DrawContainer(frame, mesh.get());
  for (auto& child : frame->children) DrawFrame(child.get());
  return S_OK;
}

HRESULT CSkinnedMesh::DrawContainer(ModelFrame* frame, MeshContainer* mesh) {
  const MeshVertex* vertices = mesh->vertices.data();
  if (mesh->IsSkinned()) {
    // Skinned on the CPU: the posed vertices already carry the bone frames' combined matrices.
    SkinContainer(*frame, mesh);
    vertices = mesh->posed.data();
    Mat4 identity;
    // The world matrix is already part of the posed vertices; leaving it set would apply it twice.
    device_->SetTransform(TS_WORLD, identity);
  } else {
    device_->SetTransform(TS_WORLD, frame->combined);
  }
  device_->SetVertexFormat(kMeshVertexFvf);
  HRESULT result = S_OK;
  for (const MeshSubset& subset : mesh->subsets) {
    const HRESULT hr = DrawSubset(*mesh, subset, vertices);
    // A failed subset does not stop the others; the last failure is what gets returned.
    if (Failed(hr)) result = hr;
  }
  return result;
}

// vertices is either the mesh's own list or its posed copy. Both have the same length and order,
// so the same indices serve them.
HRESULT CSkinnedMesh::DrawSubset(const MeshContainer& mesh, const MeshSubset& subset,
                                 const MeshVertex* vertices) {
  const Material& material = mesh.materials[subset.material];
  device_->SetMaterial(material);
  device_->SetTexture(0, mesh.textures.empty() ? nullptr : mesh.textures[subset.material]);

  // Its destructor restores the states on leaving the function, so it has to stay in scope until
  // the draw calls below are done.
  SavedStates saved(device_);
  const ColorValue& d = material.diffuse;
  // The diffuse colour selects the drawing mode: (0.5, 0.5, 0.5) is added to the picture without
  // writing depth, so it does not hide what is drawn behind it later. Pure white is drawn unlit,
  // and a colour such as (0.5, 0.5, 0.7) keeps the current states.
  if (AllBetween(d, kAdditiveLow, kAdditiveHigh)) {
    saved.Set(RS_ALPHABLENDENABLE, 1);
    saved.Set(RS_SRCBLEND, BLEND_ONE);
    saved.Set(RS_DESTBLEND, BLEND_ONE);
    saved.Set(RS_ZWRITEENABLE, 0);
  } else if (d.r == 1.0f && d.g == 1.0f && d.b == 1.0f) {
    saved.Set(RS_LIGHTING, 0);
  }

  const uint32_t triangles = subset.indexCount / 3;
  if (!mesh.indices16.empty()) {
    return device_->DrawIndexedPrimitiveUP(PT_TRIANGLELIST, 0, static_cast<uint32_t>(mesh.vertices.size()),
                                           triangles, mesh.indices16.data() + subset.firstIndex, vertices,
                                           sizeof(MeshVertex));
  }
  // More vertices than 16-bit indices reach: draw the triangles unindexed, in slices.
  std::vector<MeshVertex> slice;
  HRESULT result = S_OK;
  // 50000 triangles go out as 21845, 21845 and 6310. The slice buffer is cleared but keeps its
  // memory between rounds.
  for (uint32_t first = 0; first < triangles; first += kMaxTrianglesPerDraw) {
    const uint32_t count = std::min(kMaxTrianglesPerDraw, triangles - first);
    slice.clear();
    for (uint32_t i = 0; i < count * 3; ++i)
      slice.push_back(vertices[mesh.indices[subset.firstIndex + first * 3 + i]]);
    const HRESULT hr = device_->DrawPrimitiveUP(PT_TRIANGLELIST, count, slice.data(), sizeof(MeshVertex));
    if (Failed(hr)) result = hr;
  }
  return result;
}
