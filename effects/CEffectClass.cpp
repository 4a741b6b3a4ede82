/*
 * Copies the attribute block of an effect by walking the key table, and keeps the slots that hold
 * its child effects. CopyEffectAttrs goes through CopyBlock to CopyKey, which copies one field by
 * the kind of its key and calls CopyBlock again for each child. Only fields with a row in the key
 * table are carried over, so the running state of a CEffect target stays as it was.
 */
#include "effects/CEffectClass.h"

#include <cstring>

#include "effects/EffectKeys.h"

namespace {

// Child effects nest through copies; a chain deeper than this is cut so that a
// malformed table can never recurse without end.
constexpr int kMaxChildDepth = 8;

// Declared ahead because CopyKey and CopyBlock call each other.
void CopyBlock(CEffectClass* target, const CEffectClass* source, int depth);

// The bytes of a plain field of row.
template <class T>
void CopyPlain(CEffectClass* target, const CEffectClass* source, const EffectKey& row) {
  T CEffectClass::*field = EffectKeyMember<T>(row);
  // T may be an array such as char[80], which cannot be assigned, so the bytes are copied.
  memcpy(&(target->*field), &(source->*field), sizeof(T));
}

// Copies the field of one key from source into target, the way its kind is inherited.
void CopyKey(CEffectClass* target, const CEffectClass* source, const EffectKey& row, int depth) {
  switch (row.kind) {
    case EffectKeyKind::Parent:
    case EffectKeyKind::ChildOffset:  // belongs to the class that names it
      break;
    case EffectKeyKind::FileName:
      CopyPlain<char[kEffectNameSize]>(target, source, row);
      break;
    case EffectKeyKind::Number:
    case EffectKeyKind::AnimationSpeed:
      // A stored AnimationSpeed is already a quotient, so it is copied unchanged and not divided
      // again.
      CopyPlain<float>(target, source, row);
      break;
    case EffectKeyKind::Hex:
      CopyPlain<uint32_t>(target, source, row);
      break;
    case EffectKeyKind::UInt8:
    case EffectKeyKind::Orientation:
      CopyPlain<uint8_t>(target, source, row);
      break;
    case EffectKeyKind::UInt16:
      CopyPlain<uint16_t>(target, source, row);
      break;
    case EffectKeyKind::Flag:
      CopyPlain<int32_t>(target, source, row);
      break;
    case EffectKeyKind::AlphaProc:
      CopyPlain<EffectAlphaFn>(target, source, row);
      break;
    case EffectKeyKind::CreateProc:
      CopyPlain<EffectCreateFn>(target, source, row);
      break;
    case EffectKeyKind::MoveProc:
      CopyPlain<EffectMoveFn>(target, source, row);
      break;
    case EffectKeyKind::ChildEffects: {
      EffectSlot(&to)[kChildEffectSlots] = target->*EffectKeyMember<EffectSlot[kChildEffectSlots]>(row);
      const EffectSlot(&from)[kChildEffectSlots] =
          source->*EffectKeyMember<EffectSlot[kChildEffectSlots]>(row);
      for (int i = 0; i < kChildEffectSlots; ++i) {
        const CEffectClass* child = from[i].Get();
        // The outermost block has depth 0, so at most eight levels of children hang below it; the
        // slots of a block at depth 8 are emptied.
        if (child && depth < kMaxChildDepth) {
          CopyBlock(to[i].Own(), child, depth + 1);
        } else {
          to[i].Clear();
        }
      }
      break;
    }
  }
}

void CopyBlock(CEffectClass* target, const CEffectClass* source, int depth) {
  for (const EffectKey& row : EffectKeys()) CopyKey(target, source, row, depth);
}

}  // namespace

// Defined here because unique_ptr needs the complete CEffectClass to delete it, and the header
// only declares that type ahead of EffectSlot.
EffectSlot::EffectSlot() = default;
EffectSlot::~EffectSlot() = default;

const CEffectClass* EffectSlot::Get() const {
  if (ref_) return ref_;
  return ownInUse_ ? own_.get() : nullptr;
}

void EffectSlot::Refer(const CEffectClass* cls) {
  ref_ = cls;
  ownInUse_ = false;
}

// A reused spare still holds its former values, so the caller has to fill it.
CEffectClass* EffectSlot::Own() {
  if (!own_) own_ = std::make_unique<CEffectClass>();
  ref_ = nullptr;
  ownInUse_ = true;
  return own_.get();
}

void EffectSlot::Clear() {
  ref_ = nullptr;
  ownInUse_ = false;
}

void EffectSlot::Release() {
  Clear();
  own_.reset();
}

CEffectClass* CopyEffectAttrs(CEffectClass* target, const CEffectClass* source) {
  // Without the self check, Own would turn the block's child references into copies.
  if (!target || !source || target == source) return target;
  CopyBlock(target, source, 0);
  return target;
}
