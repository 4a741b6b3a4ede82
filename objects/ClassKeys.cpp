/*
 * Holds the vocabulary of classes.def as data: each key word is tied to a member of the object
 * record, to the way its value is read, and to the text shown to authors. ClassKeys hands out the
 * whole table for walking in copy order, while FindClassKey picks the row for one word read from a
 * section. Two smaller tables translate the words of Orientation and BonusCreation into stored
 * numbers. ClassKeyWords goes from a row to the words it accepts, taking them from the same
 * tables, so the authors' text follows the data. Nothing here changes at run time or depends on a
 * call order.
 */
#include "objects/ClassKeys.h"

#include <cstring>

#include "objects/ObjectProcTables.h"

namespace {

using K = ClassKeyKind;
using V = CVisualObject;

// The member's type must suit the kind, because ClassKeyMember fetches it with std::get, which
// throws when the row holds another type. Changing a field from int32_t to int16_t in
// CVisualObject therefore means changing its kind here as well, as with Int32 and Int16. The
// parent row has no member at all, so code walking the table must look at the kind before asking
// for the field. Row order is the copy order, not the order in which a section is written. For
// AnimationSpeed that written order counts: MovementSpeed 60 followed by AnimationSpeed 30 stores
// 60 / 30 = 2.
constexpr ClassKey kClassKeys[] = {
    {"MeshFilename", &V::MeshFilename, K::MeshFile, "",
     "the model (a .x file in Models/); for a laid-on object its image in Bitmaps/Game/, for another object "
     "drawn as an image the image's path"},
    {"ScaleFactor", &V::ScaleFactor, K::Number, "times", "uniform scale of the model or image"},
    {"RotationX", &V::RotationX, K::Number, "radians",
     "fixed turn of the model about x, before the object's own turn"},
    {"RotationY", &V::RotationY, K::Number, "radians",
     "fixed turn of the model about y, before the object's own turn"},
    {"RotationZ", &V::RotationZ, K::Number, "radians",
     "fixed turn of the model about z, before the object's own turn"},
    {"JunctionX", &V::JunctionX, K::Number, "world units",
     "offset of the model from the object's position, across"},
    {"JunctionY", &V::JunctionY, K::Number, "world units",
     "offset of the model from the object's position, up"},
    {"JunctionZ", &V::JunctionZ, K::Number, "world units",
     "offset of the model from the object's position, along"},
    {"isStatic", &V::isStatic, K::Flag, "",
     "bullets and rams hit the object (the hero always); a static object with an AnimationSpeed animates by "
     "time"},
    {"isLaidOn", &V::isLaidOn, K::LaidOn, "",
     "the object lies flat on the terrain, like a road, a track or a scorch mark"},
    {"isLong", &V::isLong, K::Long, "", "a laid-on strip from the placement's first point to its second"},
    {"LaidOn_Layer", &V::LaidOn_Layer, K::Int16, "",
     "drawing layer of laid-on objects; lower layers are drawn first"},
    {"isLongTextured", &V::isLongTextured, K::Flag, "",
     "a long strip with its image repeated along its length"},
    {"isEnemy", &V::isEnemy, K::Flag, "",
     "an enemy: counts for hits, kills, the mission's statistics and the health bar"},
    {"AnimationSpeed", &V::AnimationSpeed, K::AnimationSpeed, "",
     "n: one animation cycle takes MovementSpeed / n world units of movement (seconds for a static object); "
     "divides the MovementSpeed written above it, so write it after MovementSpeed"},
    {"MovementSpeed", &V::MovementSpeed, K::Number, "world units per second",
     "how fast the movement procedure moves the object"},
    {"isFlying", &V::isFlying, K::Flag, "", "the object flies instead of following the ground"},
    {"isTransparent", &V::isTransparent, K::Flag, "",
     "drawn after the opaque objects, for models that blend"},
    {"ActivationDelay", &V::ActivationDelay, K::Number, "seconds",
     "time that must pass before the object comes into play"},
    {"ActivationRange", &V::ActivationRange, K::Number, "world units",
     "distance ahead of the camera within which the object comes into play; 0: no distance condition"},
    {"Strength", &V::Strength, K::Strength, "hit points",
     "what it takes to destroy the object; also sets Damage while Damage is unset"},
    {"Damage", &V::Damage, K::Number, "", "kept with the class; no game rule reads it"},
    {"WeaponClass", &V::pVOGun, K::Gun, "",
     "machine gun: a weapon made from the named class, with 999 rounds"},
    {"RocketClass", &V::pVORocket, K::Weapon, "", "rocket weapon made from the named class"},
    {"PlasmaClass", &V::pVOPlasma, K::Weapon, "", "plasma weapon made from the named class"},
    {"BombClass", &V::pVOBomb, K::Weapon, "", "bomb weapon made from the named class"},
    {"FiringRate", &V::FiringRate, K::Number, "shots per second", "of a weapon class; 0 never fires"},
    {"MovementProc", &V::MovementProc, K::MovementProc, "", "how the object moves and fights"},
    {"ChildObjClass", &V::ChildObjClass, K::ClassIndex, "",
     "a class whose object is made and attached with every object of this class (a turret's head on its "
     "base)"},
    {"Destroyed2Class", &V::Destroyed2Class, K::ClassIndex, "",
     "the class the object turns into when destroyed: its wreck, or a boss's next stage"},
    {"BulletsCreateProc", &V::BulletsCreateFunc, K::BulletsCreateProc, "",
     "how a weapon's shot makes its bullets: forward in a line, or fan in a spread"},
    {"BulletsCount", &V::BulletsCount, K::Int32, "",
     "bullets per shot of a weapon; not 0 also marks objects of the class as bullets"},
    {"BulletsMoveProc", &V::BulletMoveFunc, K::BulletMoveProc, "", "how the bullets move"},
    {"Orientation", &V::Orientation, K::Orientation, "",
     "horizontal keeps its height (a flying one flies at the hero's height); surface stands on the ground (a "
     "flying one 175 units over it); camera keeps its height and faces the camera"},
    {"BonusList", &V::BonusList, K::BonusList, "",
     "up to five bonus classes, comma-separated, that the object may drop when destroyed"},
    {"BonusCreation", &V::BonusCreation, K::BonusCreation, "",
     "static drops the first bonus of the BonusList; dynamic one of them at random, or none"},
    {"LifeEffect", &V::LifeEffect, K::Effects, "",
     "up to three effects, comma-separated, that run on the object while it lives"},
    {"FireEffect", &V::FireEffect, K::Effects, "",
     "up to three effects started at the muzzle when a weapon of this class fires"},
    {"DestroyEffect", &V::DestroyEffect, K::Effects, "",
     "up to three effects started where the object is destroyed"},
    {"Score", &V::Score, K::Int16, "points", "what destroying the object adds to the score"},
    {"LifeEffect_RX", &V::LifeEffect_RX, K::Number, "radians", "turn of the life effects about x"},
    {"LifeEffect_RY", &V::LifeEffect_RY, K::Number, "radians", "turn of the life effects about y"},
    {"LifeEffect_RZ", &V::LifeEffect_RZ, K::Number, "radians", "turn of the life effects about z"},
    {"FireEffect_RX", &V::FireEffect_RX, K::Number, "radians", "turn of the fire effects about x"},
    {"FireEffect_RY", &V::FireEffect_RY, K::Number, "radians", "turn of the fire effects about y"},
    {"FireEffect_RZ", &V::FireEffect_RZ, K::Number, "radians", "turn of the fire effects about z"},
    {"FireEffect_X", &V::FireEffect_X, K::Number, "world units", "muzzle offset of a weapon, across"},
    {"FireEffect_Y", &V::FireEffect_Y, K::Number, "world units", "muzzle offset of a weapon, up"},
    {"FireEffect_Z", &V::FireEffect_Z, K::Number, "world units", "muzzle offset of a weapon, along"},
    {"editor_hkey", &V::editor_hkey, K::HotKey, "",
     "kept with the class, not inherited; no game rule reads it"},
    {"parent", std::monostate{}, K::Parent, "",
     "copies every attribute of the named class, defined above, at this line; lines after it override"},
};

}  // namespace

// The span views a constant array with static lifetime, so it and pointers to its rows stay valid
// for the whole run.
std::span<const ClassKey> ClassKeys() {
  return kClassKeys;
}

// Scans from the top and compares case-sensitively: "Strength" finds its row, "strength" gives
// nullptr. The name must not be null, since strcmp reads it at once. If two rows shared a word,
// the first would win and the second could not be reached.
const ClassKey* FindClassKey(const char* name) {
  for (const ClassKey& row : kClassKeys)
    if (strcmp(row.name, name) == 0) return &row;
  return nullptr;
}

// The stored number is the second member, not the position in the array: camera is at index 1 but
// stores 2. The size is repeated in the header's declaration, so adding a word means changing
// both. A record that is given no orientation starts as surface.
const WordValue kOrientationWords[3] = {
    {"horizontal", ORIENT_HORIZONTAL, "keeps its height; a flying object flies at the hero's height"},
    {"camera", ORIENT_CAMERA,
     "keeps its height and faces the camera (bullets); stops when it meets the ground"},
    {"surface", ORIENT_SURFACE, "stands on the ground; a flying object flies 175 units over it"},
};

// With three names in the BonusList, dynamic leaves nothing in 1 case out of 4. A fresh record
// already holds 1, so a class that neither sets nor inherits this key is dynamic.
const WordValue kBonusCreationWords[2] = {
    {"static", 0, "always drops the first bonus of the BonusList"},
    {"dynamic", 1,
     "drops one bonus of the list at random, or none (a chance of 1 in the count of names + 1)"},
};

// The buffer must hold at least size bytes. For the BonusCreation row it receives "static,
// dynamic".
void ClassKeyWords(const ClassKey& row, char* out, size_t size) {
  // Comes first because even the empty string needs one byte for its terminator.
  if (size == 0) return;
  // Gives the kinds without a word list their empty result, and replaces whatever the caller's
  // buffer held before.
  out[0] = '\0';
  switch (row.kind) {
    case ClassKeyKind::MovementProc:
      JoinWords(kMovementProcs, out, size);
      break;
    case ClassKeyKind::BulletsCreateProc:
      JoinWords(kBulletsCreateProcs, out, size);
      break;
    case ClassKeyKind::BulletMoveProc:
      JoinWords(kBulletMoveProcs, out, size);
      break;
    case ClassKeyKind::Orientation:
      JoinWords(kOrientationWords, out, size);
      break;
    case ClassKeyKind::BonusCreation:
      JoinWords(kBonusCreationWords, out, size);
      break;
    // Numbers, flags, class names and effect lists end here and keep the empty string. A new kind
    // that takes fixed words needs its own case above, otherwise its words would be missing from
    // the authors' text without any error.
    default:
      break;
  }
}
