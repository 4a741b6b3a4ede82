// The keys of a classes.def section: one row per key with the class-record field
// it sets and the kind of value it takes. The reader of classes.def and the copy
// of a class record walk this one table, so a key is read, inherited, checked and
// documented (kelvaran-data doc classes) from one row. Rows stand in the order a
// class record is copied.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <variant>

#include "foundation/ProcTable.h"
#include "objects/CVisualObject.h"

enum class ClassKeyKind : uint8_t {
  Parent,             // copies the named earlier class at this line; a missing one stops reading
  MeshFile,           // file name, cut to 79 characters with a warning
  Number,             // decimal number
  Int16,              // decimal number truncated to a whole number
  Int32,              // decimal number truncated to a whole number
  Flag,               // 1 when the value starts with 't' or '1', else 0
  LaidOn,             // flag that also sets LAIDON_BIT and makes or frees the laid-on grid
  Long,               // flag that also sets LONG_BIT
  AnimationSpeed,     // number n stored as MovementSpeed / n (0 for 0, with a warning)
  Strength,           // number, also taken as the Damage while that is still -1
  Gun,                // machine gun: a copy of the named class with kWeaponAmmo rounds
  Weapon,             // a copy of the named class
  MovementProc,       // word of kMovementProcs; an unknown word is reported
  BulletsCreateProc,  // word of kBulletsCreateProcs; an unknown word changes nothing
  BulletMoveProc,     // word of kBulletMoveProcs; an unknown word changes nothing
  ClassIndex,         // index of the named class, -1 (reported) when it is missing
  Effects,            // up to three effect class names, comma separated
  BonusList,          // up to five bonus class names, comma separated
  BonusCreation,      // "static" 0 or "dynamic" 1; another word changes nothing
  Orientation,        // "horizontal", "camera" or "surface"; another word changes nothing
  HotKey,             // 'c for the character c, else a character code; not inherited
};

// The record field of a row (none for parent). BulletMoveFn is the same type as
// MovementProcFn, so one alternative serves both.
using ClassKeyField =
    std::variant<std::monostate, char (CVisualObject::*)[kMeshFilenameSize], float CVisualObject::*,
                 int16_t CVisualObject::*, int32_t CVisualObject::*, char CVisualObject::*,
                 std::unique_ptr<CVisualObject> CVisualObject::*, MovementProcFn CVisualObject::*,
                 BulletsCreateFn CVisualObject::*, EffectSlot (CVisualObject::*)[kEffectSlots],
                 char (CVisualObject::*)[kBonusSlots][kBonusNameSize]>;

struct ClassKey {
  const char* name;     // the key word, matched exactly
  ClassKeyField field;  // what it sets
  ClassKeyKind kind;    // how its value is read and copied
  const char* unit;     // of a number, for the authors' document; "" when it has none
  const char* meaning;  // what the key does, in the authors' words
};

// Every key of classes.def, in copy order.
[[nodiscard]] std::span<const ClassKey> ClassKeys();
// The row of the key word name, or nullptr for a word that is no key.
[[nodiscard]] const ClassKey* FindClassKey(const char* name);

// The words of the Orientation and BonusCreation keys and what they store.
extern const WordValue kOrientationWords[3];
extern const WordValue kBonusCreationWords[2];
// The words a row accepts (procedure or word kinds) joined with ", " into out; "" for other kinds.
void ClassKeyWords(const ClassKey& row, char* out, size_t size);

// The field of row as a member of type T; T must be the type the row holds.
template <class T>
T CVisualObject::*ClassKeyMember(const ClassKey& row) {
  return std::get<T CVisualObject::*>(row.field);
}
