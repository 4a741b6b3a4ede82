// The models checker: every .x file of Models\ read with the game's model
// reader, and every texture its materials name found beside it.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "media/CModelCollection.h"
#include "media/CSkinnedMesh.h"
#include "platform/Files.h"
#include "tools/data/DataTool.h"

namespace {

constexpr const char* kModelDir = "Models";

void CollectModel(const char* name, void* user) {
  static_cast<std::vector<std::string>*>(user)->emplace_back(name);
}

// Material textures are found in the model directory, by the name as written or by its last component.
void CheckTextures(const ModelFrame& frame, const std::string& shown, CheckReport& report) {
  for (const auto& mesh : frame.meshes) {
    for (const std::string& texture : mesh->textureNames) {
      if (texture.empty()) continue;
      const size_t cut = texture.find_last_of("\\/:");
      const std::string base = cut == std::string::npos ? texture : texture.substr(cut + 1);
      if (FileExists((std::string(kModelDir) + "/" + texture).c_str()) ||
          FileExists((std::string(kModelDir) + "/" + base).c_str()))
        continue;
      report.Add(shown.c_str(), 0, DataProblemLevel::Error,
                 "mesh '%s' names the texture '%s', which is not in Models/", mesh->name.c_str(),
                 texture.c_str());
    }
  }
  for (const auto& child : frame.children) CheckTextures(*child, shown, report);
}

// The reader's reasons end with "(line N)" for text files; the line goes in front.
int TakeLine(std::string* reason) {
  const size_t at = reason->rfind(" (line ");
  if (at == std::string::npos) return 0;
  const int line = atoi(reason->c_str() + at + 7);
  reason->erase(at, reason->find(')', at) + 1 - at);
  return line;
}

}  // namespace

void CheckModels(CheckContext& context) {
  std::vector<std::string> names;
  EnumerateFiles(kModelDir, "*.[xX]", CollectModel, &names);
  SetModelTextureSource(nullptr);  // no device: materials keep their texture names only
  for (const std::string& name : names) {
    CSkinnedMesh model(nullptr);
    const std::string path = std::string(kModelDir) + "/" + name;
    if (Failed(model.ReadXFile(path.c_str()))) {
      std::string reason = model.LoadError();
      const int line = TakeLine(&reason);
      context.report.Add(path.c_str(), line, DataProblemLevel::Error, "the game cannot read this model: %s",
                         reason.c_str());
      continue;
    }
    CheckTextures(*model.Root(), path, context.report);
  }
}
