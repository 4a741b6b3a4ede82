// The game's table of 3D models: each .X file is loaded once, by the name it
// is asked for, from the model directory, and handed out as a CSkinnedMesh
// that stays valid until DeleteAllMeshes (at shutdown) or until a level build
// releases it as unused (MarkAllUnused, then DeleteUnusedMeshes: what the new
// level asks for again stays loaded). A name that cannot be loaded is tried
// again on every lookup. At most kMaxModels models are held; further loads
// are refused and logged.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "media/CSkinnedMesh.h"
#include "platform/Files.h"

constexpr uint32_t kMaxModels = 200;

class CModelCollection {
 public:
  CModelCollection();
  ~CModelCollection();
  CModelCollection(const CModelCollection&) = delete;
  CModelCollection& operator=(const CModelCollection&) = delete;

  // The device handed to every model that GetModel loads (not owned). Models made for another
  // device are released.
  void SetDevice(RenderDevice* device);
  // Model directory relative to the current directory, with a trailing backslash ("Models\").
  void SetModelDirectory(const char* directory);
  // Loads dir + file under the name file unless that name is held; logs "... OK" or "... FAILED".
  void LoadModel(RenderDevice* device, const char* directory, const char* file);
  // The model of that name, loaded on first use; null for names whose second-to-last character is not '.'.
  [[nodiscard]] CSkinnedMesh* GetModel(const char* file);
  // Frees every model; count = 0.
  void DeleteAllMeshes();
  // Starts a level build's count of the models in use: from now on none is, until GetModel asks for
  // it (a model found again then asks the texture source for its textures again, so they count too).
  void MarkAllUnused();
  // Frees the models no GetModel asked for since MarkAllUnused, keeping the others in their order;
  // the number freed. Pointers to the freed models become invalid.
  uint32_t DeleteUnusedMeshes();

  [[nodiscard]] uint32_t GetModelCount() const { return count_; }
  // The model at a load-order index, null past the used entries.
  [[nodiscard]] CSkinnedMesh* ModelAt(uint32_t index) const {
    return index < count_ ? models_[index].get() : nullptr;
  }
  [[nodiscard]] const char* GetModelDirectory() const { return directory_; }

 private:
  [[nodiscard]] int FindIndex(const char* file) const;
  void ReacquireTextures(CSkinnedMesh* model) const;

  RenderDevice* device_ = nullptr;
  std::array<std::unique_ptr<CSkinnedMesh>, kMaxModels> models_;
  uint32_t count_ = 0;
  std::array<uint32_t, kMaxModels> used_ = {};  // the count each model was last asked for in
  uint32_t useCount_ = 1;
  char directory_[kMaxPath] = "";
};

// The game's model collection; set and cleared by the game object.
extern CModelCollection* gp_ModelCollection;
