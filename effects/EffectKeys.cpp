/*
 * Holds the constant table that ties each effects.def key word to a field of CEffectClass, the
 * kind of value it takes and the text that documents it. FindEffectKey turns a word from the file
 * into a row, and the row's kind then tells the caller how to treat the value and which member
 * type to ask EffectKeyMember for. EffectKeyWords goes the other way and lists the words a row
 * accepts, taken from the procedure tables and the orientation words. Nothing here changes at run
 * time, so rows can be pointed to freely.
 */
#include "effects/EffectKeys.h"

#include <cstring>

#include "effects/EffectProcTables.h"

namespace {

using K = EffectKeyKind;
using E = CEffectClass;

// The kind and the type of the member must agree in a row: a Number row holds a float member, a
// FileName row a char array. Nothing checks the pair here. EffectKeyMember uses std::get, which
// throws std::bad_variant_access when asked for another type, and that includes any request on the
// parent row, whose field is std::monostate. AnimationSpeed is derived from MovementSpeed, so
// moving either row changes the order in which the two fields are copied.
constexpr EffectKey kEffectKeys[] = {
    {"SoundFilename", &E::SoundFilename, K::FileName, "",
     "the sound event (a section of sound.ini) played when the effect starts with sound"},
    {"MeshFilename", &E::MeshFilename, K::FileName, "",
     "the particle image in Bitmaps/Common/ (a name ending _N.png is an N x N sheet of frames); or up to ten "
     ".x models in Models/, comma-separated, one picked per particle"},
    {"SizeStart", &E::SizeStart, K::Number, "world units",
     "particle size at the start of its life: the image's side, or twice the model's radius"},
    {"SizeStop", &E::SizeStop, K::Number, "world units",
     "particle size at the end of its life (linear in between)"},
    {"Color", &E::Color, K::Hex, "ARGB",
     "colour of the particles; with an AlphaProc the base their fading starts from"},
    {"DispersionColor", &E::DispersionColor, K::Hex, "ARGB spread",
     "random spread of each particle's colour around Color, one byte per channel"},
    {"BitmapFramesCount", &E::BitmapFramesCount, K::UInt8, "",
     "side N of the N x N sheet of frames in the image; 1 is a still image"},
    {"Orientation", &E::Orientation, K::Orientation, "",
     "horizontal lies flat, camera faces the camera, surface follows the ground"},
    {"AlwaysOnTop", &E::AlwaysOnTop, K::Flag, "",
     "particles are drawn over everything, without the depth test"},
    {"TotalParticlesCount", &E::TotalParticlesCount, K::UInt16, "",
     "particles made over the effect's life; 0: no limit"},
    {"ParticlesCount", &E::ParticlesCount, K::UInt8, "", "particles made per burst"},
    {"AlphaProc", &E::AlphaProc, K::AlphaProc, "", "how the particles fade"},
    {"RadiusStart", &E::RadiusStart, K::Number, "world units", "spread of the random creation procedures"},
    {"RadiusStop", &E::RadiusStop, K::Number, "world units",
     "distance particles of the straight and ballistic movements travel"},
    {"AnimationSpeed", &E::AnimationSpeed, K::AnimationSpeed, "",
     "n: stores MovementSpeed / n, the blinking speed; divides the MovementSpeed written above it, so write "
     "it after MovementSpeed"},
    {"MovementSpeed", &E::MovementSpeed, K::Number, "per second",
     "how fast particles age: a particle lives 1 / MovementSpeed seconds"},
    {"RotationSpeed", &E::RotationSpeed, K::Number, "turns per second", "spin of animated particles"},
    {"CreatePeriod", &E::CreatePeriod, K::Number, "seconds",
     "time between bursts; 0: a single burst at the start"},
    {"isCreatePeriodRandom", &E::isCreatePeriodRandom, K::Flag, "",
     "each period is chosen at random between 0 and CreatePeriod"},
    {"isRotationSpeedRandom", &E::isRotationSpeedRandom, K::Flag, "",
     "each particle's spin is chosen at random"},
    {"CreateProc", &E::CreateProc, K::CreateProc, "",
     "where the particles are made; an effect without one never shows"},
    {"MoveProc", &E::MoveProc, K::MoveProc, "", "how the particles move"},
    {"ChildEffect", &E::ChildEffect, K::ChildEffects, "",
     "up to three effects, comma-separated and defined above, started on every new particle"},
    {"ChildEffect_X", &E::ChildEffect_X, K::ChildOffset, "",
     "kept with the class that names it; no rule reads it"},
    {"ChildEffect_Y", &E::ChildEffect_Y, K::ChildOffset, "",
     "kept with the class that names it; no rule reads it"},
    {"ChildEffect_Z", &E::ChildEffect_Z, K::ChildOffset, "",
     "kept with the class that names it; no rule reads it"},
    {"parent", std::monostate{}, K::Parent, "",
     "copies every attribute of the named effect, defined above, at this line; lines after it override"},
};

}  // namespace

// The span views a namespace-scope array, so it and the rows in it stay valid for the whole run
// and have no owner to free them.
std::span<const EffectKey> EffectKeys() {
  return kEffectKeys;
}

// Compares with strcmp row by row, so case counts: "SizeStart" finds its row and "sizestart" gives
// nullptr. The name must not be null.
const EffectKey* FindEffectKey(const char* name) {
  for (const EffectKey& row : kEffectKeys)
    if (strcmp(row.name, name) == 0) return &row;
  return nullptr;
}

// The bound is repeated in the header's extern declaration, so a new word needs both changed. That
// declaration also gives this const array external linkage.
const WordValue kEffectOrientationWords[3] = {
    {"horizontal", kOrientHorizontal, "particles lie flat"},
    {"camera", kOrientCamera, "particles face the camera"},
    {"surface", kOrientSurface, "particles follow the ground"},
};

void EffectKeyWords(const EffectKey& row, char* out, size_t size) {
  // With no room even for the terminator, out must stay untouched.
  if (size == 0) return;
  // Ending the string first gives the kinds without a word list, which fall to the default case,
  // their empty result.
  out[0] = '\0';
  switch (row.kind) {
    case EffectKeyKind::AlphaProc:
      JoinWords(kEffectAlphaProcs, out, size);
      break;
    case EffectKeyKind::CreateProc:
      JoinWords(kEffectCreateProcs, out, size);
      break;
    case EffectKeyKind::MoveProc:
      JoinWords(kEffectMoveProcs, out, size);
      break;
    case EffectKeyKind::Orientation:
      JoinWords(kEffectOrientationWords, out, size);
      break;
    default:
      break;
  }
}
