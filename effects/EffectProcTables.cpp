/*
 * Maps the words of the three procedure keys to the functions that carry them out, with a text on
 * each for documentation. A word selects a function pointer, and a running effect is then created,
 * moved or coloured through that pointer without the word. The arrays are plain constants shared
 * through the header.
 */
#include "effects/EffectProcTables.h"

#include "effects/EffectProcs.h"

// The bound stands in the header too and must change with the number of rows. The lifts and
// heights quoted in the texts repeat constants in EffectProcs.cpp, so a change there needs one
// here.
const ProcEntry<EffectCreateFn> kEffectCreateProcs[8] = {
    {"center", EffectCreate_center, "new particles at the effect's origin"},
    {"center_low", EffectCreate_center_low, "at the origin, raised by 5"},
    {"center_middle", EffectCreate_center_middle, "at the origin, raised by 10"},
    {"center_top", EffectCreate_center_top, "at the origin, raised by 20"},
    {"randomXZ", EffectCreate_randomXZ,
     "at random within RadiusStart across and along, 0 to twice RadiusStart up"},
    {"randomYsteam", EffectCreate_randomYsteam,
     "at random within RadiusStart across and along, RadiusStart squared up"},
    {"randomYsparks", EffectCreate_randomYsparks, "at random within RadiusStart across and along, 4 up"},
    {"randomfire", EffectCreate_randomfire, "at random within RadiusStart across and along, 20 up"},
};

const ProcEntry<EffectMoveFn> kEffectMoveProcs[4] = {
    {"link2host", EffectMove_link2host, "particles ride with the object the effect is on"},
    {"sine", EffectMove_sine, "particles spread out with age on an arch"},
    {"straight", EffectMove_straight,
     "particles fly out from the origin, RadiusStop away at the end of their life"},
    {"ballistic", EffectMove_ballistic, "particles fly outward and fall on a curve"},
};

// These take a const effect and a particle index and return a colour, unlike the create and move
// procedures, which change the effect.
const ProcEntry<EffectAlphaFn> kEffectAlphaProcs[5] = {
    {"fade", EffectAlpha_fade, "fades in and out, brightest at mid-life"},
    {"fadein", EffectAlpha_fadein, "brightens with age"},
    {"fadeout", EffectAlpha_fadeout, "darkens with age"},
    {"blink", EffectAlpha_blink, "pulses with time, as fast as AnimationSpeed says"},
    {"blinkrandom", EffectAlpha_blinkrandom, "flickers at random, channel by channel"},
};
