// Object procedures. Until movement and firing land these leave the object
// as it is; the movement and bullet work replaces the bodies.
#include "objects/ObjectProcs.h"

void Movement_straight(CGame* game, int index) {
  (void)game;
  (void)index;
}
void Movement_gradient(CGame* game, int index) {
  (void)game;
  (void)index;
}
void Movement_constraintwalk(CGame* game, int index) {
  (void)game;
  (void)index;
}
void Movement_flystraight(CGame* game, int index) {
  (void)game;
  (void)index;
}
void Movement_flydiagonal(CGame* game, int index) {
  (void)game;
  (void)index;
}
void Movement_flythrough(CGame* game, int index) {
  (void)game;
  (void)index;
}
void Movement_flytransport(CGame* game, int index) {
  (void)game;
  (void)index;
}
void Movement_flybysides(CGame* game, int index) {
  (void)game;
  (void)index;
}
void Movement_bigboss(CGame* game, int index) {
  (void)game;
  (void)index;
}
void Movement_mine(CGame* game, int index) {
  (void)game;
  (void)index;
}
void Movement_rot_Y_hero(CGame* game, int index) {
  (void)game;
  (void)index;
}
void Movement_fire(CGame* game, int index) {
  (void)game;
  (void)index;
}
void Movement_bonus(CGame* game, int index) {
  (void)game;
  (void)index;
}

void BulletCreate_Forward(CGame* game, int index, int weaponType) {
  (void)game;
  (void)index;
  (void)weaponType;
}
void BulletCreate_Fan(CGame* game, int index, int weaponType) {
  (void)game;
  (void)index;
  (void)weaponType;
}

void BulletMove_Straight(CGame* game, int index) {
  (void)game;
  (void)index;
}
