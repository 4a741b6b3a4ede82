// The object procedures that classes.def names: movement procedures (one call a
// frame for an active object), bullet creation procedures (one call per shot of a
// weapon record) and the bullet movement procedure. The words that select them
// are in ObjectProcTables.h.
#pragma once

class ObjectWorld;

// proc(world, index): the object at index of the world's active list.
using MovementProcFn = void (*)(ObjectWorld* world, int index);
// proc(world, index, weaponType): weaponType 0 gun, 1 rocket, 2 plasma, 3 bomb.
using BulletsCreateFn = void (*)(ObjectWorld* world, int index, int weaponType);
using BulletMoveFn = void (*)(ObjectWorld* world, int index);

void Movement_straight(ObjectWorld* world, int index);
void Movement_gradient(ObjectWorld* world, int index);
void Movement_constraintwalk(ObjectWorld* world, int index);
void Movement_flystraight(ObjectWorld* world, int index);
void Movement_flydiagonal(ObjectWorld* world, int index);
void Movement_flythrough(ObjectWorld* world, int index);
void Movement_flytransport(ObjectWorld* world, int index);
void Movement_flybysides(ObjectWorld* world, int index);
void Movement_bigboss(ObjectWorld* world, int index);
void Movement_mine(ObjectWorld* world, int index);
void Movement_rot_Y_hero(ObjectWorld* world, int index);
void Movement_fire(ObjectWorld* world, int index);
void Movement_bonus(ObjectWorld* world, int index);

void BulletCreate_Forward(ObjectWorld* world, int index, int weaponType);
void BulletCreate_Fan(ObjectWorld* world, int index, int weaponType);

void BulletMove_Straight(ObjectWorld* world, int index);
