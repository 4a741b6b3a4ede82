// "dump effects DIR": the effect classes of DIR/effects.def as a JSON array.
#include <cstring>

#include "effects/CEffectsClasses.h"
#include "effects/EffectProcTables.h"
#include "tools/data/DataTool.h"

namespace {

// Child effects that refer to classes are followed this deep; beyond it (a class
// among its own children, for one) only the name is written.
constexpr int kMaxDumpDepth = 6;

}  // namespace

// Makes DIR ready for a file name to be appended: "data" becomes "data/", while "data/" and
// "data\" stay as they are. An empty DIR stays empty, because a lone "/" would turn a relative
// path into one at the root.
void DirPrefix(const char* dir, char* out, size_t outSize) {
  const size_t len = strlen(dir);
  const bool slash = len > 0 && (dir[len - 1] == '/' || dir[len - 1] == '\\');
  snprintf(out, outSize, "%s%s", dir, slash || len == 0 ? "" : "/");
}

void WriteEffectAttrs(JsonWriter& json, const CEffectsClasses& table, const CEffectClass* e, int depth) {
  json.BeginObject();
  WriteEffectMembers(json, table, e, depth);
  json.EndObject();
}

// Writes keys only, into an object the caller has already opened. That lets DumpEffectsVerb put
// "index" ahead of them in the same braces, while WriteEffectAttrs wraps them in braces of their
// own for a child. The two functions call each other, one depth further for each generation of
// children.
void WriteEffectMembers(JsonWriter& json, const CEffectsClasses& table, const CEffectClass* e, int depth) {
  const int index = table.IndexOf(e);
  // A negative index means the effect is not an entry of the table, so it gets no "name" and its
  // members always follow in full. The depth limit applies to named classes alone.
  if (index >= 0) {
    json.Key("name");
    json.String(table.Name(index));
    // The listed class is depth 0 and its children depth 1, so a named class six generations down
    // ends here with just its name. This is what stops the recursion when a class contains itself.
    if (depth >= kMaxDumpDepth) return;
  }
  json.Key("SoundFilename");
  json.String(e->SoundFilename);
  json.Key("MeshFilename");
  json.String(e->MeshFilename);
  json.Key("SizeStart");
  json.Float(e->SizeStart);
  json.Key("SizeStop");
  json.Float(e->SizeStop);
  json.Key("Color");
  json.Unsigned(e->Color);
  json.Key("DispersionColor");
  json.Unsigned(e->DispersionColor);
  json.Key("BitmapFramesCount");
  json.Unsigned(e->BitmapFramesCount);
  json.Key("Orientation");
  json.Unsigned(e->Orientation);
  json.Key("AlwaysOnTop");
  json.Int(e->AlwaysOnTop);
  json.Key("TotalParticlesCount");
  json.Unsigned(e->TotalParticlesCount);
  json.Key("ParticlesCount");
  json.Unsigned(e->ParticlesCount);
  json.Key("AlphaProc");
  json.String(ProcWord(kEffectAlphaProcs, e->AlphaProc));
  json.Key("RadiusStart");
  json.Float(e->RadiusStart);
  json.Key("RadiusStop");
  json.Float(e->RadiusStop);
  json.Key("AnimationSpeed");
  json.Float(e->AnimationSpeed);
  json.Key("MovementSpeed");
  json.Float(e->MovementSpeed);
  json.Key("RotationSpeed");
  json.Float(e->RotationSpeed);
  json.Key("CreatePeriod");
  json.Float(e->CreatePeriod);
  json.Key("isCreatePeriodRandom");
  json.Int(e->isCreatePeriodRandom);
  json.Key("isRotationSpeedRandom");
  json.Int(e->isRotationSpeedRandom);
  json.Key("CreateProc");
  json.String(ProcWord(kEffectCreateProcs, e->CreateProc));
  json.Key("MoveProc");
  json.String(ProcWord(kEffectMoveProcs, e->MoveProc));
  json.Key("ChildEffect");
  json.BeginArray();
  // Empty slots are written as null instead of being skipped, so an element's place in the array
  // is still its slot number.
  for (const EffectSlot& slot : e->ChildEffect) {
    if (slot.Get())
      WriteEffectAttrs(json, table, slot.Get(), depth + 1);
    else
      json.Null();
  }
  json.EndArray();
  json.Key("ChildEffect_X");
  json.Float(e->ChildEffect_X);
  json.Key("ChildEffect_Y");
  json.Float(e->ChildEffect_Y);
  json.Key("ChildEffect_Z");
  json.Float(e->ChildEffect_Z);
}

int DumpEffectsVerb(int argc, char** argv) {
  if (argc != 1) {
    fputs("usage: kelvaran-data dump effects DIR\n", stderr);
    return 2;
  }
  char dir[1024];
  DirPrefix(argv[0], dir, sizeof dir);
  CEffectsClasses table;
  table.Load(dir);
  JsonWriter json(stdout);
  json.BeginArray();
  for (int i = 0; i < table.Count(); ++i) {
    json.BeginObject();
    json.Key("index");
    json.Int(i);
    WriteEffectMembers(json, table, table.Class(i), 0);
    json.EndObject();
  }
  json.EndArray();
  json.Finish();
  // The classes that were loaded are printed even when the reader stopped; only the exit code
  // tells the two cases apart.
  return table.Reader().Stopped() ? 1 : 0;
}
