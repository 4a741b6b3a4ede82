// The words of effects.def's CreateProc, MoveProc and AlphaProc keys and the
// procedures they select.
#pragma once

#include "effects/CEffectClass.h"
#include "foundation/ProcTable.h"

extern const ProcEntry<EffectCreateFn> kEffectCreateProcs[8];
extern const ProcEntry<EffectMoveFn> kEffectMoveProcs[4];
extern const ProcEntry<EffectAlphaFn> kEffectAlphaProcs[5];
