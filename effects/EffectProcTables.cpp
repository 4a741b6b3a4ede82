#include "effects/EffectProcTables.h"

#include "effects/EffectProcs.h"

const ProcEntry<EffectCreateFn> kEffectCreateProcs[8] = {
    {"center", EffectCreate_center},
    {"center_low", EffectCreate_center_low},
    {"center_middle", EffectCreate_center_middle},
    {"center_top", EffectCreate_center_top},
    {"randomXZ", EffectCreate_randomXZ},
    {"randomYsteam", EffectCreate_randomYsteam},
    {"randomYsparks", EffectCreate_randomYsparks},
    {"randomfire", EffectCreate_randomfire},
};

const ProcEntry<EffectMoveFn> kEffectMoveProcs[4] = {
    {"link2host", EffectMove_link2host},
    {"sine", EffectMove_sine},
    {"straight", EffectMove_straight},
    {"ballistic", EffectMove_ballistic},
};

const ProcEntry<EffectAlphaFn> kEffectAlphaProcs[5] = {
    {"fade", EffectAlpha_fade},   {"fadein", EffectAlpha_fadein},           {"fadeout", EffectAlpha_fadeout},
    {"blink", EffectAlpha_blink}, {"blinkrandom", EffectAlpha_blinkrandom},
};
