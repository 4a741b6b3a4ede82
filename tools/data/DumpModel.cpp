// "dump model FILE [--at POSITION]": loads one .X model the way the game's
// model collection does (its directory as the model directory) and prints its
// frames, meshes, tracks and bounding sphere as one JSON object. With --at,
// every track is evaluated at that animation position (0 = start, 1 = end) and
// each frame's local matrix is printed too.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "media/CModelCollection.h"
#include "media/CSkinnedMesh.h"
#include "platform/Files.h"
#include "tools/data/DataTool.h"

namespace {

// Writes the sixteen elements as one flat array, row by row: i = 6 is m[1][2].
void WriteMatrix(JsonWriter& json, const Mat4& m) {
  json.BeginArray();
  for (int i = 0; i < 16; ++i) json.Float(m.m[i / 4][i % 4]);
  json.EndArray();
}

// Walks the tree depth first and writes a flat list, a parent always ahead of its children. The
// tree can be rebuilt from the "parent" names; the frame without a parent has null there. With
// posed set, the local matrices are those left by the Pose call in DumpModelVerb.
void WriteFrames(JsonWriter& json, const ModelFrame& frame, bool posed) {
  json.BeginObject();
  json.Key("name");
  json.String(frame.name.c_str());
  json.Key("parent");
  json.String(frame.parent ? frame.parent->name.c_str() : nullptr);
  json.Key("fileMatrix");
  WriteMatrix(json, frame.file);
  if (posed) {
    json.Key("localMatrix");
    WriteMatrix(json, frame.local);
  }
  json.EndObject();
  for (const auto& child : frame.children) WriteFrames(json, *child, posed);
}

void WriteMeshes(JsonWriter& json, const ModelFrame& frame) {
  for (const auto& mesh : frame.meshes) {
    json.BeginObject();
    json.Key("frame");
    json.String(frame.name.c_str());
    json.Key("name");
    json.String(mesh->name.c_str());
    json.Key("vertices");
    json.Unsigned(mesh->storedVertexCount);
    json.Key("faces");
    json.Unsigned(mesh->TriangleCount());
    json.Key("materials");
    json.Unsigned(mesh->materials.size());
    json.Key("textures");
    json.BeginArray();
    for (const std::string& name : mesh->textureNames) json.String(name.empty() ? nullptr : name.c_str());
    json.EndArray();
    json.Key("skinned");
    json.Bool(mesh->IsSkinned());
    json.Key("bones");
    json.Unsigned(mesh->boneNames.size());
    json.EndObject();
  }
  for (const auto& child : frame.children) WriteMeshes(json, *child);
}

// Looks only at the last key, so it relies on the keys being in ascending time. An empty list
// passes the running maximum on unchanged.
template <typename Key>
uint32_t LastTime(const std::vector<Key>& keys, uint32_t sofar) {
  return keys.empty() ? sofar : std::max(sofar, keys.back().time);
}

void WriteTracks(JsonWriter& json, const CSkinnedMesh& model) {
  json.BeginArray();
  for (const AnimationTrack& track : model.Tracks()) {
    json.BeginObject();
    json.Key("frame");
    json.String(track.frameName.c_str());
    json.Key("keys");
    json.BeginObject();
    json.Key("rotation");
    json.Unsigned(track.rotationKeys.size());
    json.Key("scale");
    json.Unsigned(track.scaleKeys.size());
    json.Key("position");
    json.Unsigned(track.positionKeys.size());
    json.Key("matrix");
    json.Unsigned(track.matrixKeys.size());
    json.EndObject();
    // Chains the four key lists into one maximum: rotation keys ending at 40 and position keys
    // ending at 60 give 60. A track with no keys at all reports 0.
    uint32_t last = 0;
    last = LastTime(track.rotationKeys, last);
    last = LastTime(track.scaleKeys, last);
    last = LastTime(track.positionKeys, last);
    last = LastTime(track.matrixKeys, last);
    json.Key("lastKeyTime");
    json.Unsigned(last);
    json.EndObject();
  }
  json.EndArray();
}

// Splits a path into the model directory (relative to the current directory, with a trailing
// backslash, "" for the current directory) and the file name.
bool SplitModelPath(const char* path, std::string* directory, std::string* file) {
  std::string native(path);
  // Both separators are unified first, because std::filesystem treats a backslash as an ordinary
  // character outside Windows. "models\tank.X" then splits into the directory "models\" and the
  // file "tank.X".
  for (char& c : native)
    if (c == '\\') c = '/';
  const std::filesystem::path p(native);
  *file = p.filename().string();
  // The name is empty when the path ends in a separator, which means a directory was given and not
  // a model.
  if (file->empty()) return false;
  std::error_code error;
  std::filesystem::path dir = p.parent_path();
  if (dir.empty()) {
    directory->clear();
    return true;
  }
  // The directory handed on has to be relative to the current one, so an absolute path is
  // rewritten. That can fail, for example between two Windows drives, and then the empty result is
  // refused.
  if (dir.is_absolute()) {
    dir = std::filesystem::relative(dir, std::filesystem::current_path(error), error);
    if (error || dir.empty()) return false;
  }
  *directory = dir.string() + "\\";
  return true;
}

}  // namespace

int DumpModelVerb(int argc, char** argv) {
  const char* path = nullptr;
  bool posed = false;
  float position = 0.0f;
  for (int i = 0; i < argc; ++i) {
    if (strcmp(argv[i], "--at") == 0 && i + 1 < argc) {
      char* end = nullptr;
      position = strtof(argv[++i], &end);
      // The number must fill the whole argument: no digits at all, or text left over after them,
      // is an error.
      if (end == argv[i] || *end != '\0') {
        fprintf(stderr, "dump model: --at needs a number, not '%s'\n", argv[i]);
        return 2;
      }
      posed = true;
    } else if (!path) {
      path = argv[i];
    } else {
      // A second file name clears the first, so the check after the loop prints the usage text.
      path = nullptr;
      break;
    }
  }
  if (!path) {
    fputs("usage: kelvaran-data dump model FILE [--at POSITION]\n", stderr);
    return 2;
  }
  std::string directory, file;
  if (!SplitModelPath(path, &directory, &file)) {
    fprintf(stderr, "dump model: cannot use the path '%s'\n", path);
    return 2;
  }

  SetModelTextureSource(nullptr);  // no device: materials keep their texture names only
  CModelCollection models;
  models.LoadModel(nullptr, directory.c_str(), file.c_str());
  // The collection's model count is the sign of success. On failure the file is read once more
  // into a mesh of its own, just to obtain the text of LoadError; an empty text is replaced by a
  // general message.
  if (models.GetModelCount() == 0) {
    CSkinnedMesh again(nullptr);
    const std::string native = std::string(path);
    (void)again.ReadXFile(native.c_str());
    fprintf(stderr, "dump model: %s: %s\n", path,
            again.LoadError()[0] ? again.LoadError() : "cannot be loaded");
    return 1;
  }
  CSkinnedMesh& model = *models.ModelAt(0);
  // Must run before WriteFrames and before AnimationTimeNow is read, since both report the state
  // that posing leaves in the model.
  if (posed) {
    Mat4 identity;
    model.Pose(position, identity);
  }

  JsonWriter json(stdout);
  json.BeginObject();
  json.Key("frames");
  json.BeginArray();
  // Frames and meshes are two separate walks from the same root, so each fills its own array,
  // linked by frame name.
  WriteFrames(json, *model.Root(), posed);
  json.EndArray();
  json.Key("meshes");
  json.BeginArray();
  WriteMeshes(json, *model.Root());
  json.EndArray();
  json.Key("tracks");
  WriteTracks(json, model);
  json.Key("animationLength");
  json.Unsigned(model.AnimationLength());
  // Present only with --at, so a reader of the JSON can tell a posed dump from a plain one.
  if (posed) {
    json.Key("animationTime");
    json.Float(model.AnimationTimeNow());
  }
  json.Key("boundingSphere");
  json.BeginObject();
  json.Key("centre");
  json.BeginArray();
  json.Float(model.SphereCentre().x);
  json.Float(model.SphereCentre().y);
  json.Float(model.SphereCentre().z);
  json.EndArray();
  json.Key("radius");
  json.Float(model.SphereRadius());
  json.EndObject();
  json.EndObject();
  json.Finish();
  return 0;
}
