// The object class table read from classes.def: up to 450 named prototype
// records in file order, their index being the ClassID. The first section is the
// template of all later ones, "parent" copies an earlier class, and every class
// names its procedures, effects (from the owned effect table) and weapon classes.
// The table is built once, never changes afterwards, and is reached through
// gp_VOClasses, which the game object sets.
#pragma once

#include <cstdint>
#include <memory>

#include "effects/CEffectsClasses.h"
#include "foundation/CDefReader.h"
#include "objects/CVisualObject.h"

constexpr int kMaxClasses = 450;
constexpr int kClassNameSize = 80;    // 79 characters and the terminator
constexpr int16_t kWeaponAmmo = 999;  // ammunition of a machine gun given by WeaponClass

struct ClassKey;
class CVOClasses;
extern CVOClasses* gp_VOClasses;  // the game's class table; set by CGame

class CVOClasses {
 public:
  // Creates and loads the effect table, then reads classes.def, both from dir ("Levels\").
  explicit CVOClasses(const char* dir);
  CVOClasses(const CVOClasses&) = delete;
  CVOClasses& operator=(const CVOClasses&) = delete;

  // Index of the first class named exactly name, or -1 (logged).
  [[nodiscard]] int getClassID(const char* name);
  // Like getClassID but silent: for lookups that may miss every frame.
  [[nodiscard]] int FindClass(const char* name) const;
  // Gives object the attributes of class index and sets its ClassID; bad input is logged.
  void SetDistinctAttrs2(CVisualObject* object, int index);
  // SetDistinctAttrs2(object, getClassID(name)).
  void SetDistinctAttrsByName(CVisualObject* object, const char* name);
  // Points every class record at the model jib01.x of meshCollection; nothing for null.
  void SetClassMeshes(CModelCollection* meshCollection);

  [[nodiscard]] int Count() const { return count_; }
  [[nodiscard]] const char* Name(int i) const { return names_[i]; }
  [[nodiscard]] CVisualObject* Class(int i) const { return classes_[i].get(); }
  // Name and record of index, or nullptr when index is not a class.
  [[nodiscard]] const char* NameOf(int index) const;
  [[nodiscard]] CVisualObject* ClassOf(int index) const;
  [[nodiscard]] CEffectsClasses* Effects() const { return effects_.get(); }
  // The reader of classes.def: line problems and whether it stopped early.
  [[nodiscard]] const CDefReader& Reader() const { return reader_; }

 private:
  void Load(const char* dir);
  int LookupWhileReading(const char* name);
  bool KeyLine(int index);
  void ParseEffectList(EffectSlot* slots, const char* list, const char* key);
  // The weapon record of a Gun or Weapon key of the class being read: a copy of class name.
  void SetWeapon(const ClassKey& row, const char* name);

  CDefReader reader_;  // keeps the line number while reading
  std::unique_ptr<CEffectsClasses> effects_;
  uint16_t count_ = 0;
  char names_[kMaxClasses][kClassNameSize] = {};
  std::unique_ptr<CVisualObject> classes_[kMaxClasses];
};

// Copies the class attributes of source into target (see classes.def); returns target.
CVisualObject* CopyDistinctAttrs(CVisualObject* target, const CVisualObject* source);
