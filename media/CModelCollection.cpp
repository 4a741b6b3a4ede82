#include "media/CModelCollection.h"

#include <cstdio>
#include <cstring>

#include "foundation/Log.h"

CModelCollection* gp_ModelCollection = nullptr;

CModelCollection::CModelCollection() = default;

CModelCollection::~CModelCollection() = default;

void CModelCollection::SetModelDirectory(const char* directory) {
  snprintf(directory_, sizeof directory_, "%s", directory);
}

void CModelCollection::SetDevice(RenderDevice* device) {
  if (device != device_ && device_ != nullptr && device != nullptr && count_ > 0) DeleteAllMeshes();
  device_ = device;
}

int CModelCollection::FindIndex(const char* file) const {
  for (uint32_t i = 0; i < count_; ++i)
    if (strcmp(models_[i]->GetName(), file) == 0) return int(i);
  return -1;
}

void CModelCollection::LoadModel(RenderDevice* device, const char* directory, const char* file) {
  if (FindIndex(file) >= 0) return;
  if (count_ >= kMaxModels) {
    LogMessagef(0, "Overflow error: maximum meshes count=%u", kMaxModels);
    return;
  }

  // The model directory's full path comes from the current one, which is never rewritten; a
  // path that does not fit is refused rather than cut, so no other file is opened by mistake.
  char previous[kMaxFullPath];
  char modelDir[kMaxFullPath];
  char path[kMaxFullPath];
  const bool fits = GetCurrentDir(previous, sizeof previous) &&
                    JoinPath(previous, directory, modelDir, sizeof modelDir) &&
                    JoinPath(modelDir, file, path, sizeof path) && strlen(path) < kMaxModelPath;

  auto model = std::make_unique<CSkinnedMesh>(device);
  HRESULT hr = E_FAIL;
  if (fits) {
    // Textures named by the materials are looked up relative to the model directory.
    const bool switched = SetCurrentDir(modelDir);
    hr = model->ReadXFile(path);
    if (switched) SetCurrentDir(previous);
  }

  if (Failed(hr)) {
    CSkinnedMesh::LogLoadFailure(fits ? path : file);
    LogMessagef(0, "X-model loading: %s ... FAILED", file);
    return;
  }
  model->SetName(file);
  used_[count_] = useCount_;
  models_[count_++] = std::move(model);
  if (count_ >= kMaxModels)
    LogMessagef(0, "Overflow error: maximum meshes count=%u", kMaxModels);
  else
    LogMessagef(0, "X-model loading: %s ... OK", file);
}

void CModelCollection::ReacquireTextures(CSkinnedMesh* model) const {
  // Material textures are named relative to the model directory, as when the model was read.
  char previous[kMaxFullPath];
  char modelDir[kMaxFullPath];
  if (!GetCurrentDir(previous, sizeof previous) ||
      !JoinPath(previous, directory_, modelDir, sizeof modelDir)) {
    model->LoadTextures();
    return;
  }
  const bool switched = SetCurrentDir(modelDir);
  model->LoadTextures();
  if (switched) SetCurrentDir(previous);
}

CSkinnedMesh* CModelCollection::GetModel(const char* file) {
  const size_t length = strlen(file);
  if (length < 2 || file[length - 2] != '.') return nullptr;
  const int found = FindIndex(file);
  if (found >= 0) {
    CSkinnedMesh* model = models_[size_t(found)].get();
    if (used_[size_t(found)] != useCount_) {
      used_[size_t(found)] = useCount_;
      ReacquireTextures(model);  // the textures it draws with are in use again too
    }
    return model;
  }
  LoadModel(device_, directory_, file);
  if (count_ > 0 && strcmp(models_[count_ - 1]->GetName(), file) == 0) return models_[count_ - 1].get();
  return nullptr;
}

void CModelCollection::MarkAllUnused() {
  ++useCount_;
}

uint32_t CModelCollection::DeleteUnusedMeshes() {
  uint32_t kept = 0;
  for (uint32_t i = 0; i < count_; ++i) {
    if (used_[i] != useCount_) {
      models_[i].reset();
      continue;
    }
    if (kept != i) {
      models_[kept] = std::move(models_[i]);
      used_[kept] = used_[i];
    }
    ++kept;
  }
  const uint32_t freed = count_ - kept;
  count_ = kept;
  LogMessagef(0, "DeleteUnusedMeshes(): %u freed, %u kept", freed, kept);
  return freed;
}

void CModelCollection::DeleteAllMeshes() {
  for (uint32_t i = 0; i < count_; ++i) models_[i].reset();
  count_ = 0;
  LogMessage("DeleteAllMeshes()");
}
