// The words of classes.def's MovementProc, BulletsCreateProc and BulletsMoveProc
// keys and the procedures they select.
#pragma once

#include "foundation/ProcTable.h"
#include "objects/ObjectProcs.h"

extern const ProcEntry<MovementProcFn> kMovementProcs[13];
extern const ProcEntry<BulletsCreateFn> kBulletsCreateProcs[2];
extern const ProcEntry<BulletMoveFn> kBulletMoveProcs[1];
