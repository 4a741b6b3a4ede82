// libFuzzer target for the .X reader and model loader: every input is read as
// a model file image; what loads is posed at a few animation positions and its
// skinned meshes are deformed, so the loader's counts and indices are all used.
//
// `make fuzz` builds and runs it with the others; once build-fuzz is built, one
// target alone runs with: bash scripts/run-fuzz build-fuzz 600 1 xfile
#include <cstddef>
#include <cstdint>

#include "media/CSkinnedMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (SetModelTextureSource(nullptr), true);
  (void)quiet;
  CSkinnedMesh model(nullptr);
  if (Failed(model.ReadXFileMemory(data, size))) return 0;
  Mat4 world;
  for (float position : {0.0f, 0.37f, 1.0f}) {
    model.Pose(position, world);
    struct Walk {
      static void Skin(const CSkinnedMesh& m, ModelFrame* frame) {
        for (auto& mesh : frame->meshes)
          if (mesh->IsSkinned()) m.SkinContainer(*frame, mesh.get());
        for (auto& child : frame->children) Skin(m, child.get());
      }
    };
    Walk::Skin(model, model.Root());
  }
  return 0;
}
