// "dump classes DIR": the object classes of DIR/classes.def (with the effect
// classes of DIR/effects.def they refer to) as a JSON array.
#include "objects/CVOClasses.h"
#include "objects/ObjectProcTables.h"
#include "tools/data/DataTool.h"

namespace {

// Writes kEffectSlots entries whatever is set, with null for an empty slot, so a position in the
// array still tells the slot. The caller must pass an array of at least that length.
void WriteEffectTriple(JsonWriter& json, const CVOClasses& classes, const char* key,
                       const EffectSlot* slots) {
  json.Key(key);
  json.BeginArray();
  for (int i = 0; i < kEffectSlots; ++i) {
    if (slots[i].Get())
      WriteEffectAttrs(json, *classes.Effects(), slots[i].Get(), 0);
    else
      json.Null();
  }
  json.EndArray();
}

// Calls WriteClassAttrs, which calls back here for the weapon's own weapons, so weapons nest as
// deep as they are linked. The recursion ends at null pointers; a chain of weapons must not lead
// back to itself.
void WriteWeapon(JsonWriter& json, const CVOClasses& classes, const char* key, const CVisualObject* weapon) {
  json.Key(key);
  if (!weapon) {
    json.Null();
    return;
  }
  json.BeginObject();
  json.Key("ClassID");
  json.Int(weapon->ClassID);
  json.Key("name");
  json.String(classes.NameOf(weapon->ClassID));
  WriteClassAttrs(json, classes, weapon);
  json.EndObject();
}

void Num(JsonWriter& json, const char* key, float v) {
  json.Key(key);
  json.Float(v);
}

// The long long parameter takes the int and flag fields alike. As in Num, the key has to be
// written directly before its value.
void Int(JsonWriter& json, const char* key, long long v) {
  json.Key(key);
  json.Int(v);
}

}  // namespace

// Writes members only: the caller must have opened a JSON object and closes it afterwards, which
// lets DumpClassesVerb and WriteWeapon put different members in front. The pointer must not be
// null. The order of the calls is the order of the keys in the output.
void WriteClassAttrs(JsonWriter& json, const CVOClasses& classes, const CVisualObject* r) {
  json.Key("TypeCode");
  json.Unsigned(r->TypeCode);
  json.Key("MeshFilename");
  json.String(r->MeshFilename);
  Num(json, "ScaleFactor", r->ScaleFactor);
  Num(json, "RotationX", r->RotationX);
  Num(json, "RotationY", r->RotationY);
  Num(json, "RotationZ", r->RotationZ);
  Num(json, "JunctionX", r->JunctionX);
  Num(json, "JunctionY", r->JunctionY);
  Num(json, "JunctionZ", r->JunctionZ);
  Int(json, "isStatic", r->isStatic);
  Int(json, "isLaidOn", r->isLaidOn);
  Int(json, "LaidOn_Layer", r->LaidOn_Layer);
  Int(json, "isLong", r->isLong);
  Int(json, "isLongTextured", r->isLongTextured);
  Num(json, "AnimationSpeed", r->AnimationSpeed);
  Num(json, "MovementSpeed", r->MovementSpeed);
  Int(json, "isFlying", r->isFlying);
  Int(json, "isTransparent", r->isTransparent);
  Int(json, "isEnemy", r->isEnemy);
  Num(json, "ActivationDelay", r->ActivationDelay);
  Num(json, "ActivationRange", r->ActivationRange);
  Num(json, "Strength", r->Strength);
  Num(json, "Damage", r->Damage);
  // The raw pointers are only lent for the call; the class keeps its weapons. An unset weapon is
  // still written, as null, so the key is present for every class.
  WriteWeapon(json, classes, "pVOGun", r->pVOGun.get());
  WriteWeapon(json, classes, "pVORocket", r->pVORocket.get());
  WriteWeapon(json, classes, "pVOPlasma", r->pVOPlasma.get());
  Num(json, "FiringRate", r->FiringRate);
  // ProcWord finds the word for the stored value in the table given, so each proc field must be
  // paired with the table of its own kind.
  json.Key("MovementProc");
  json.String(ProcWord(kMovementProcs, r->MovementProc));
  Int(json, "ChildObjClass", r->ChildObjClass);
  WriteEffectTriple(json, classes, "LifeEffect", r->LifeEffect);
  json.Key("BonusList");
  json.BeginArray();
  for (const char* bonus : r->BonusList) json.String(bonus);
  json.EndArray();
  Int(json, "BonusCreation", r->BonusCreation);
  Num(json, "LifeEffect_RX", r->LifeEffect_RX);
  Num(json, "LifeEffect_RY", r->LifeEffect_RY);
  Num(json, "LifeEffect_RZ", r->LifeEffect_RZ);
  WriteEffectTriple(json, classes, "DestroyEffect", r->DestroyEffect);
  Int(json, "Destroyed2Class", r->Destroyed2Class);
  Int(json, "Score", r->Score);
  json.Key("BulletsCreateProc");
  json.String(ProcWord(kBulletsCreateProcs, r->BulletsCreateFunc));
  Int(json, "BulletsCount", r->BulletsCount);
  json.Key("BulletsMoveProc");
  json.String(ProcWord(kBulletMoveProcs, r->BulletMoveFunc));
  Int(json, "Orientation", r->Orientation);
  WriteEffectTriple(json, classes, "FireEffect", r->FireEffect);
  Num(json, "FireEffect_RX", r->FireEffect_RX);
  Num(json, "FireEffect_RY", r->FireEffect_RY);
  Num(json, "FireEffect_RZ", r->FireEffect_RZ);
  Num(json, "FireEffect_X", r->FireEffect_X);
  Num(json, "FireEffect_Y", r->FireEffect_Y);
  Num(json, "FireEffect_Z", r->FireEffect_Z);
  // Going through unsigned char keeps the code in 0 to 255. Where char is signed, a key of 0xE9
  // would otherwise be written as -23 instead of 233.
  Int(json, "editor_hkey", static_cast<unsigned char>(r->editor_hkey));
  WriteWeapon(json, classes, "pVOBomb", r->pVOBomb.get());
  Int(json, "Ammo", r->Ammo);
}

// The arguments start after the verb, so argv[0] is DIR. A wrong count returns 2, apart from the 1
// that reports a stopped reader.
int DumpClassesVerb(int argc, char** argv) {
  if (argc != 1) {
    fputs("usage: kelvaran-data dump classes DIR\n", stderr);
    return 2;
  }
  char dir[1024];
  DirPrefix(argv[0], dir, sizeof dir);
  CVOClasses classes(dir);
  JsonWriter json(stdout);
  json.BeginArray();
  for (int i = 0; i < classes.Count(); ++i) {
    json.BeginObject();
    Int(json, "index", i);
    json.Key("name");
    json.String(classes.Name(i));
    WriteClassAttrs(json, classes, classes.Class(i));
    json.EndObject();
  }
  json.EndArray();
  json.Finish();
  // Checked after the JSON is finished, so the output is a closed array even when a reader stopped
  // early. Either of the two readers having stopped makes the result 1, which tells a caller not
  // to take the list as complete.
  const bool stopped = classes.Reader().Stopped() || classes.Effects()->Reader().Stopped();
  return stopped ? 1 : 0;
}
