#include "objects/ObjectProcTables.h"

const ProcEntry<MovementProcFn> kMovementProcs[13] = {
    {"straight", Movement_straight,
     "aims at the hero, drives forward once it faces it, and fires whenever it is not turning"},
    {"gradient", Movement_gradient,
     "walks along the map's axes towards the hero, across first, and fires when level with it"},
    {"constraintwalk", Movement_constraintwalk,
     "a ground walker that keeps 200 to 350 units from the hero, steps round obstacles and fires every 2.5 "
     "seconds"},
    {"flystraight", Movement_flystraight, "flies straight towards the camera and fires after 2 seconds"},
    {"flydiagonal", Movement_flydiagonal,
     "flies a straight diagonal line across the map and fires after 5 seconds"},
    {"flythrough", Movement_flythrough,
     "flies a curve across the screen from the nearer side and fires after 5 seconds"},
    {"flytransport", Movement_flytransport,
     "flies in, slows over a drop zone, drops the classes skeleton1_constraint to skeleton4_constraint one a "
     "second, turns and leaves"},
    {"flybysides", Movement_flybysides,
     "weaves from side to side ahead of the hero, keeping its distance, and fires in bursts when in line"},
    {"bigboss", Movement_bigboss,
     "stands and launches a Fighter3a_flyon and a Fighter4a_flyon in turn, one every 2 seconds; from 350 "
     "units inside the front of the scene it holds the scroll until it is destroyed"},
    {"mine", Movement_mine, "bobs up and down where it lies"},
    {"rot_Y_hero", Movement_rot_Y_hero,
     "a turret head (a ChildObjClass): turns on its base to face the hero; never moves or fires"},
    {"fire", Movement_fire, "stands still and fires, from its first second on"},
    {"bonus", Movement_bonus, "bobs gently and spins, as a bonus does"},
};

// These run when a shot is created, and settle how its bullets are arranged.
const ProcEntry<BulletsCreateFn> kBulletsCreateProcs[2] = {
    {"forward", BulletCreate_Forward, "the bullets of a shot leave side by side, straight ahead"},
    {"fan", BulletCreate_Fan, "the bullets of a shot spread out in a fan"},
};

// The word "straight" also appears in the movement table with another meaning, so a word must be
// looked up in the table of its own key.
const ProcEntry<BulletMoveFn> kBulletMoveProcs[1] = {
    {"straight", BulletMove_Straight, "the bullet flies straight on"},
};
