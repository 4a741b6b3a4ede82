// The object procedures that classes.def names: movement procedures (one call a
// frame for an active object), bullet creation procedures (one call per shot of a
// weapon record) and the bullet movement procedure. The words that select them
// are in ObjectProcTables.h.
#pragma once

class CGame;

// proc(game, index): the object at index of the game's active list.
using MovementProcFn = void (*)(CGame* game, int index);
// proc(game, index, weaponType): weaponType 0 gun, 1 rocket, 2 plasma, 3 bomb.
using BulletsCreateFn = void (*)(CGame* game, int index, int weaponType);
using BulletMoveFn = void (*)(CGame* game, int index);

void Movement_straight(CGame* game, int index);
void Movement_gradient(CGame* game, int index);
void Movement_constraintwalk(CGame* game, int index);
void Movement_flystraight(CGame* game, int index);
void Movement_flydiagonal(CGame* game, int index);
void Movement_flythrough(CGame* game, int index);
void Movement_flytransport(CGame* game, int index);
void Movement_flybysides(CGame* game, int index);
void Movement_bigboss(CGame* game, int index);
void Movement_mine(CGame* game, int index);
void Movement_rot_Y_hero(CGame* game, int index);
void Movement_fire(CGame* game, int index);
void Movement_bonus(CGame* game, int index);

void BulletCreate_Forward(CGame* game, int index, int weaponType);
void BulletCreate_Fan(CGame* game, int index, int weaponType);

void BulletMove_Straight(CGame* game, int index);
