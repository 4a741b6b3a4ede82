#include "objects/ObjectProcTables.h"

const ProcEntry<MovementProcFn> kMovementProcs[13] = {
    {"straight", Movement_straight},
    {"gradient", Movement_gradient},
    {"constraintwalk", Movement_constraintwalk},
    {"flystraight", Movement_flystraight},
    {"flydiagonal", Movement_flydiagonal},
    {"flythrough", Movement_flythrough},
    {"flytransport", Movement_flytransport},
    {"flybysides", Movement_flybysides},
    {"bigboss", Movement_bigboss},
    {"mine", Movement_mine},
    {"rot_Y_hero", Movement_rot_Y_hero},
    {"fire", Movement_fire},
    {"bonus", Movement_bonus},
};

const ProcEntry<BulletsCreateFn> kBulletsCreateProcs[2] = {
    {"forward", BulletCreate_Forward},
    {"fan", BulletCreate_Fan},
};

const ProcEntry<BulletMoveFn> kBulletMoveProcs[1] = {
    {"straight", BulletMove_Straight},
};
