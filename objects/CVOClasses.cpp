#include "objects/CVOClasses.h"

#include <cstring>
#include <type_traits>

#include "foundation/Log.h"
#include "media/CModelCollection.h"
#include "objects/CLaidOnGrid.h"
#include "objects/ObjectProcTables.h"

CVOClasses* gp_VOClasses = nullptr;

namespace {

constexpr const char* kClassesFile = "classes.def";
constexpr const char* kHeroClass = "Hero";
constexpr const char* kClassMesh = "jib01.x";
// Weapon records nest (a weapon class may carry weapons); a chain deeper than
// this is not copied, so no data can make the copy recurse without end.
constexpr int kMaxWeaponDepth = 8;

bool IsTrue(const char* word) { return word[0] == 't' || word[0] == '1'; }

void SetBit(uint32_t* word, uint32_t bit, bool on) {
  if (on) *word |= bit;
  else *word &= ~bit;
}

void CopyAttrs(CVisualObject* t, const CVisualObject* s, int depth);

void CopyWeapon(std::unique_ptr<CVisualObject>& target, const std::unique_ptr<CVisualObject>& source, int depth) {
  if (source && depth < kMaxWeaponDepth && source.get() != target.get()) {
    if (!target) target = std::make_unique<CVisualObject>();
    CopyAttrs(target.get(), source.get(), depth + 1);
    target->ClassID = source->ClassID;
  } else if (target) {
    target->ReleaseObject();
    target.reset();
  }
}

void CopyEffects(EffectSlot* target, const EffectSlot* source) {
  for (int i = 0; i < kEffectSlots; ++i) {
    const CEffectClass* effect = source[i].Get();
    if (effect) CopyEffectAttrs(target[i].Own(), effect);
    else target[i].Clear();
  }
}

void CopyAttrs(CVisualObject* t, const CVisualObject* s, int depth) {
  memcpy(t->MeshFilename, s->MeshFilename, sizeof t->MeshFilename);
  t->ScaleFactor = s->ScaleFactor;
  t->RotationX = s->RotationX;
  t->RotationY = s->RotationY;
  t->RotationZ = s->RotationZ;
  t->JunctionX = s->JunctionX;
  t->JunctionY = s->JunctionY;
  t->JunctionZ = s->JunctionZ;
  t->isStatic = s->isStatic;

  t->isLaidOn = s->isLaidOn;
  SetBit(&t->TypeCode, LAIDON_BIT, t->isLaidOn != 0);
  t->pLaidOn.reset();
  if (t->isLaidOn) t->pLaidOn = std::make_unique<CLaidOnGrid>(t);

  t->isLong = s->isLong;
  SetBit(&t->TypeCode, LONG_BIT, t->isLong != 0);
  t->LaidOn_Layer = s->LaidOn_Layer;
  t->isLongTextured = s->isLongTextured;
  t->isEnemy = s->isEnemy;
  t->AnimationSpeed = s->AnimationSpeed;
  t->MovementSpeed = s->MovementSpeed;
  t->isFlying = s->isFlying;
  t->isTransparent = s->isTransparent;
  t->ActivationDelay = s->ActivationDelay;
  t->ActivationRange = s->ActivationRange;
  t->Strength = s->Strength;
  t->Damage = s->Damage;
  t->Ammo = s->Ammo;

  CopyWeapon(t->pVOGun, s->pVOGun, depth);
  CopyWeapon(t->pVORocket, s->pVORocket, depth);
  CopyWeapon(t->pVOPlasma, s->pVOPlasma, depth);
  CopyWeapon(t->pVOBomb, s->pVOBomb, depth);

  t->FiringRate = s->FiringRate;
  t->MovementProc = s->MovementProc;
  t->ChildObjClass = s->ChildObjClass;
  t->Destroyed2Class = s->Destroyed2Class;
  t->BulletsCreateFunc = s->BulletsCreateFunc;
  t->BulletsCount = s->BulletsCount;
  t->BulletMoveFunc = s->BulletMoveFunc;
  t->Orientation = s->Orientation;
  memcpy(t->BonusList, s->BonusList, sizeof t->BonusList);
  t->BonusCreation = s->BonusCreation;

  CopyEffects(t->LifeEffect, s->LifeEffect);
  CopyEffects(t->FireEffect, s->FireEffect);
  CopyEffects(t->DestroyEffect, s->DestroyEffect);

  t->Score = s->Score;
  t->LifeEffect_RX = s->LifeEffect_RX;
  t->LifeEffect_RY = s->LifeEffect_RY;
  t->LifeEffect_RZ = s->LifeEffect_RZ;
  t->LifeEffectOffset = s->LifeEffectOffset;
  t->FireEffect_RX = s->FireEffect_RX;
  t->FireEffect_RY = s->FireEffect_RY;
  t->FireEffect_RZ = s->FireEffect_RZ;
  t->FireEffect_X = s->FireEffect_X;
  t->FireEffect_Y = s->FireEffect_Y;
  t->FireEffect_Z = s->FireEffect_Z;

  t->pMesh = s->pMesh;
  t->pChild = s->pChild;

  t->StartPoint = t->Position;
  t->EndPoint = t->Position;
  if (s->isFlying && s->Orientation == ORIENT_HORIZONTAL) t->Position.y = kHeroHeight;
  t->LastFireTime = 0.0f;
}

}  // namespace

CVisualObject* CopyDistinctAttrs(CVisualObject* target, const CVisualObject* source) {
  if (target && source && target != source) CopyAttrs(target, source, 0);
  return target;
}

CVOClasses::CVOClasses(const char* dir) { Load(dir); }

void CVOClasses::Load(const char* dir) {
  for (auto& c : classes_) c.reset();
  count_ = 0;
  effects_ = std::make_unique<CEffectsClasses>();
  effects_->Load(dir);
  LogMessage("Loading objects...", LOG_NOBREAK);
  reader_.ReadAll(
      dir, kClassesFile,
      [this] {
        if (reader_.SectionsFull(count_, kMaxClasses, "classes")) return;
        char name[kDefLineSize];
        if (reader_.SectionName(name, sizeof name) >= static_cast<size_t>(kClassNameSize))
          reader_.Problem("WARNING: class name too long, cut to %d characters - %s", kClassNameSize - 1, name);
        const int index = count_;
        CopyCut(name, names_[index], sizeof names_[index]);
        classes_[index] = std::make_unique<CVisualObject>();
        CVisualObject* cls = classes_[index].get();
        if (strcmp(names_[index], kHeroClass) == 0) cls->TypeCode = HERO_TYPE;
        ++count_;
        if (index > 0) CopyDistinctAttrs(cls, classes_[0].get());
        cls->ClassID = static_cast<int16_t>(index);
      },
      [this] { KeyLine(count_ - 1); });
  if (!reader_.Stopped()) LogMessagef(0, "%d objects parsed", count_);
}

int CVOClasses::FindClass(const char* name) const {
  for (int i = 0; i < count_; ++i)
    if (strcmp(names_[i], name) == 0) return i;
  return -1;
}

int CVOClasses::LookupWhileReading(const char* name) {
  const int id = FindClass(name);
  if (id < 0) reader_.Problem("CVOClasses::getClassID error (class not found '%s')", name);
  return id;
}

int CVOClasses::getClassID(const char* name) {
  const int id = FindClass(name ? name : "");
  if (id < 0) LogMessagef(0, "CVOClasses::getClassID error (class not found '%s')", name ? name : "");
  return id;
}

bool CVOClasses::KeyLine(int index) {
  const int line = reader_.LineNumber();
  const char* start = reader_.KeyValue(index >= 0, "class");
  if (!start) return !reader_.Stopped();  // false only for a malformed line, which stops reading
  CVisualObject* cls = classes_[index].get();
  char key[kDefLineSize];
  reader_.KeyWord(key, sizeof key);
  char word[kDefLineSize];
  CopyWord(start, word, sizeof word);

  float v = 0.0f;
  const bool isNumber = ParseNumber(start, &v);
  auto number = [&](float* out) {
    if (isNumber) *out = v;
    else reader_.Problem("WARNING: '%s' is not a number, #%d", word, line);
    return isNumber;
  };
  auto integer = [&](auto* out) {
    float f = 0.0f;
    if (number(&f)) *out = static_cast<std::remove_pointer_t<decltype(out)>>(TruncToLong(f));
  };
  struct FloatKey {
    const char* key;
    float CVisualObject::*field;
  };
  static const FloatKey kFloatKeys[] = {
      {"ScaleFactor", &CVisualObject::ScaleFactor},
      {"RotationX", &CVisualObject::RotationX},
      {"RotationY", &CVisualObject::RotationY},
      {"RotationZ", &CVisualObject::RotationZ},
      {"JunctionX", &CVisualObject::JunctionX},
      {"JunctionY", &CVisualObject::JunctionY},
      {"JunctionZ", &CVisualObject::JunctionZ},
      {"MovementSpeed", &CVisualObject::MovementSpeed},
      {"ActivationDelay", &CVisualObject::ActivationDelay},
      {"ActivationRange", &CVisualObject::ActivationRange},
      {"Damage", &CVisualObject::Damage},
      {"FiringRate", &CVisualObject::FiringRate},
      {"LifeEffect_RX", &CVisualObject::LifeEffect_RX},
      {"LifeEffect_RY", &CVisualObject::LifeEffect_RY},
      {"LifeEffect_RZ", &CVisualObject::LifeEffect_RZ},
      {"FireEffect_RX", &CVisualObject::FireEffect_RX},
      {"FireEffect_RY", &CVisualObject::FireEffect_RY},
      {"FireEffect_RZ", &CVisualObject::FireEffect_RZ},
      {"FireEffect_X", &CVisualObject::FireEffect_X},
      {"FireEffect_Y", &CVisualObject::FireEffect_Y},
      {"FireEffect_Z", &CVisualObject::FireEffect_Z},
  };
  struct FlagKey {
    const char* key;
    int32_t CVisualObject::*field;
  };
  static const FlagKey kFlagKeys[] = {
      {"isStatic", &CVisualObject::isStatic},
      {"isLongTextured", &CVisualObject::isLongTextured},
      {"isFlying", &CVisualObject::isFlying},
      {"isTransparent", &CVisualObject::isTransparent},
      {"isEnemy", &CVisualObject::isEnemy},
  };
  for (const FloatKey& k : kFloatKeys) {
    if (strcmp(key, k.key) == 0) {
      number(&(cls->*k.field));
      return true;
    }
  }
  for (const FlagKey& k : kFlagKeys) {
    if (strcmp(key, k.key) == 0) {
      cls->*k.field = IsTrue(word);
      return true;
    }
  }

  if (strcmp(key, "parent") == 0) {
    const int id = LookupWhileReading(word);
    if (id < 0) {
      reader_.Problem("voclasses: can't find class '%s', #%d", word, line);
      reader_.Stop();
      return false;
    }
    CopyDistinctAttrs(cls, classes_[id].get());
  } else if (strcmp(key, "MeshFilename") == 0) {
    if (strlen(word) >= static_cast<size_t>(kMeshFilenameSize))
      reader_.Problem("%s%s", "Warning: Meshfile name is too long - ", word);
    CopyCut(word, cls->MeshFilename, sizeof cls->MeshFilename);
  } else if (strcmp(key, "AnimationSpeed") == 0) {
    float f = 0.0f;
    if (number(&f)) {
      if (f != 0.0f) {
        cls->AnimationSpeed = cls->MovementSpeed / f;
      } else {
        // MovementSpeed / 0 has no meaning; 0 means the class does not animate.
        cls->AnimationSpeed = 0.0f;
        reader_.Problem("WARNING: AnimationSpeed 0 stored as 0, #%d", line);
      }
    }
  } else if (strcmp(key, "isLaidOn") == 0) {
    cls->isLaidOn = IsTrue(word);
    SetBit(&cls->TypeCode, LAIDON_BIT, cls->isLaidOn != 0);
    if (cls->isLaidOn && !cls->pLaidOn) cls->pLaidOn = std::make_unique<CLaidOnGrid>(cls);
    if (!cls->isLaidOn) cls->pLaidOn.reset();
  } else if (strcmp(key, "isLong") == 0) {
    cls->isLong = IsTrue(word);
    SetBit(&cls->TypeCode, LONG_BIT, cls->isLong != 0);
  } else if (strcmp(key, "LaidOn_Layer") == 0) {
    integer(&cls->LaidOn_Layer);
  } else if (strcmp(key, "Score") == 0) {
    integer(&cls->Score);
  } else if (strcmp(key, "BulletsCount") == 0) {
    integer(&cls->BulletsCount);
  } else if (strcmp(key, "Strength") == 0) {
    if (number(&cls->Strength) && cls->Damage == -1.0f) cls->Damage = cls->Strength;
  } else if (strcmp(key, "WeaponClass") == 0) {
    SetWeapon(&CVisualObject::pVOGun, word, "WeaponClass not found!", true);
  } else if (strcmp(key, "RocketClass") == 0) {
    SetWeapon(&CVisualObject::pVORocket, word, "RocketClass not found!", false);
  } else if (strcmp(key, "PlasmaClass") == 0) {
    SetWeapon(&CVisualObject::pVOPlasma, word, "PlasmaClass not found!", false);
  } else if (strcmp(key, "BombClass") == 0) {
    SetWeapon(&CVisualObject::pVOBomb, word, "BombClass not found!", false);
  } else if (strcmp(key, "MovementProc") == 0) {
    MovementProcFn fn = FindProc(kMovementProcs, word);
    if (fn) cls->MovementProc = fn;
    else reader_.Problem("Unknown MovementProc='%s' at line %d", word, line);
  } else if (strcmp(key, "ChildObjClass") == 0) {
    const int id = LookupWhileReading(word);
    if (id < 0) reader_.Problem("ChildObjClass error");
    cls->ChildObjClass = static_cast<int16_t>(id);
  } else if (strcmp(key, "Destroyed2Class") == 0) {
    const int id = LookupWhileReading(word);
    if (id < 0) reader_.Problem("Destroyed2Class error");
    cls->Destroyed2Class = static_cast<int16_t>(id);
  } else if (strcmp(key, "LifeEffect") == 0) {
    ParseEffectList(cls->LifeEffect, word);
  } else if (strcmp(key, "DestroyEffect") == 0) {
    ParseEffectList(cls->DestroyEffect, word);
  } else if (strcmp(key, "FireEffect") == 0) {
    ParseEffectList(cls->FireEffect, word);
  } else if (strcmp(key, "BonusList") == 0) {
    const char* p = word;
    for (int i = 0; i < kBonusSlots; ++i) {
      const char* comma = strchr(p, ',');
      const size_t len = comma ? static_cast<size_t>(comma - p) : strlen(p);
      if (len < static_cast<size_t>(kBonusNameSize)) {
        memcpy(cls->BonusList[i], p, len);
        cls->BonusList[i][len] = '\0';
      }
      if (!comma) break;
      p = comma + 1;
    }
  } else if (strcmp(key, "BonusCreation") == 0) {
    if (strcmp(word, "static") == 0) cls->BonusCreation = 0;
    else if (strcmp(word, "dynamic") == 0) cls->BonusCreation = 1;
  } else if (strcmp(key, "BulletsCreateProc") == 0) {
    BulletsCreateFn fn = FindProc(kBulletsCreateProcs, word);
    if (fn) cls->BulletsCreateFunc = fn;
  } else if (strcmp(key, "BulletsMoveProc") == 0) {
    BulletMoveFn fn = FindProc(kBulletMoveProcs, word);
    if (fn) cls->BulletMoveFunc = fn;
  } else if (strcmp(key, "Orientation") == 0) {
    if (strcmp(word, "horizontal") == 0) cls->Orientation = ORIENT_HORIZONTAL;
    else if (strcmp(word, "camera") == 0) cls->Orientation = ORIENT_CAMERA;
    else if (strcmp(word, "surface") == 0) cls->Orientation = ORIENT_SURFACE;
  } else if (strcmp(key, "editor_hkey") == 0) {
    if (word[0] == '\'') cls->editor_hkey = word[1];
    else if (isNumber) cls->editor_hkey = static_cast<char>(static_cast<uint8_t>(TruncToLong(v)));
    else number(&v);
  }
  return true;
}

void CVOClasses::SetWeapon(std::unique_ptr<CVisualObject> CVisualObject::*field, const char* name,
                           const char* missing, bool gun) {
  CVisualObject* cls = classes_[count_ - 1].get();
  // The old record goes first, so a weapon naming its own class copies the class
  // as it stands without the weapon being replaced.
  if (cls->*field) (cls->*field)->ReleaseObject();
  (cls->*field).reset();
  auto weapon = std::make_unique<CVisualObject>();
  const int id = LookupWhileReading(name);
  if (id < 0) {
    reader_.Problem("%s", missing);
  } else {
    CopyDistinctAttrs(weapon.get(), classes_[id].get());
    weapon->ClassID = static_cast<int16_t>(id);
    if (gun) weapon->Ammo = kWeaponAmmo;
  }
  cls->*field = std::move(weapon);
}

void CVOClasses::ParseEffectList(EffectSlot* slots, const char* list) {
  const char* p = list;
  for (int i = 0; i < kEffectSlots && *p; ++i) {
    const char* comma = strchr(p, ',');
    const size_t len = comma ? static_cast<size_t>(comma - p) : strlen(p);
    char name[kDefLineSize];
    const size_t n = len < sizeof name - 1 ? len : sizeof name - 1;
    memcpy(name, p, n);
    name[n] = '\0';
    const CEffectClass* effect = nullptr;
    for (int c = 0; c < effects_->Count() && !effect; ++c)
      if (strcmp(effects_->Name(c), name) == 0) effect = effects_->Class(c);
    if (!effect) {
      reader_.Problem("CEffectsClasses::getClass error (class not found '%s')", name);
      reader_.Problem("@classes.def(%d)", reader_.LineNumber());
      slots[i].Clear();
      return;
    }
    slots[i].Refer(effect);
    if (!comma) break;
    p = comma + 1;
  }
}

void CVOClasses::SetDistinctAttrs2(CVisualObject* object, int index) {
  if (index < 0 || index >= count_) {
    LogMessage("SetDistinctAttrs2: invalid parameter 2");
    return;
  }
  if (!object || !classes_[index]) {
    LogMessage("SetDistinctAttrs2: invalid parameter 1");
    return;
  }
  CopyDistinctAttrs(object, classes_[index].get());
  object->ClassID = static_cast<int16_t>(index);
}

void CVOClasses::SetDistinctAttrsByName(CVisualObject* object, const char* name) {
  SetDistinctAttrs2(object, getClassID(name));
}

void CVOClasses::SetClassMeshes(CModelCollection* meshCollection) {
  if (!meshCollection) return;
  for (int i = 0; i < count_; ++i) {
    classes_[i]->pMesh = meshCollection->GetModel(kClassMesh);
    classes_[i]->pMeshCollection = meshCollection;
  }
}

const char* CVOClasses::NameOf(int index) const {
  return index >= 0 && index < count_ ? names_[index] : nullptr;
}

CVisualObject* CVOClasses::ClassOf(int index) const {
  return index >= 0 && index < count_ ? classes_[index].get() : nullptr;
}
