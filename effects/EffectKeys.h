// The keys of an effects.def section: one row per key with the attribute-block
// field it sets and the kind of value it takes. The reader of effects.def and the
// copy of an attribute block walk this one table, so a key is read, inherited,
// checked and documented (kelvaran-data doc effects) from one row. Rows stand in
// the order a block is copied.
#pragma once

#include <cstdint>
#include <span>
#include <variant>

#include "effects/CEffectClass.h"
#include "foundation/ProcTable.h"

enum class EffectKeyKind : uint8_t {
  Parent,          // copies the named earlier class at this line; a missing one stops reading
  FileName,        // the value text, cut to 79 characters with a warning
  Number,          // decimal number
  Hex,             // hexadecimal number, 0x prefix optional
  UInt8,           // decimal number truncated to a whole number
  UInt16,          // decimal number truncated to a whole number
  Orientation,     // "horizontal", "camera" or "surface"; another word changes nothing
  Flag,            // 1 when the value starts with 't' or '1', else 0
  AlphaProc,       // word of kEffectAlphaProcs; an unknown word is reported
  AnimationSpeed,  // number n stored as MovementSpeed / n (0 for 0, with a warning)
  CreateProc,      // word of kEffectCreateProcs; an unknown word is reported
  MoveProc,        // word of kEffectMoveProcs; an unknown word is reported
  ChildEffects,    // up to three effect class names, comma separated
  ChildOffset,     // decimal number kept by the class that names it; not inherited
};

// The block field of a row (none for parent). EffectMoveFn is the same type as
// EffectCreateFn, so one alternative serves both.
using EffectKeyField =
    std::variant<std::monostate, char (CEffectClass::*)[kEffectNameSize], float CEffectClass::*,
                 uint32_t CEffectClass::*, uint8_t CEffectClass::*, uint16_t CEffectClass::*,
                 int32_t CEffectClass::*, EffectAlphaFn CEffectClass::*, EffectCreateFn CEffectClass::*,
                 EffectSlot (CEffectClass::*)[kChildEffectSlots]>;

struct EffectKey {
  const char* name;      // the key word, matched exactly
  EffectKeyField field;  // what it sets
  EffectKeyKind kind;    // how its value is read and copied
  const char* unit;      // of a number, for the authors' document; "" when it has none
  const char* meaning;   // what the key does, in the authors' words
};

// Every key of effects.def, in copy order.
[[nodiscard]] std::span<const EffectKey> EffectKeys();
// The row of the key word name, or nullptr for a word that is no key.
[[nodiscard]] const EffectKey* FindEffectKey(const char* name);

// The words of the Orientation key and what they store.
extern const WordValue kEffectOrientationWords[3];
// The words a row accepts (procedure or word kinds) joined with ", " into out; "" for other kinds.
void EffectKeyWords(const EffectKey& row, char* out, size_t size);

// The field of row as a member of type T; T must be the type the row holds.
template <class T>
T CEffectClass::*EffectKeyMember(const EffectKey& row) {
  return std::get<T CEffectClass::*>(row.field);
}
