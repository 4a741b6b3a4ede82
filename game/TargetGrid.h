// What enemy bullets can hit, bucketed by ground cell for one pass of the hit
// resolution: the static objects of the active list that still stand (not
// bullets, not child objects, with a model and strength left). A bullet looks
// only at the cells within its reach instead of at every entry, and gets the
// same answer as a walk through the list: the first entry, in list order,
// whose centre is within the bullet's radius plus its own.
//
// The grid holds pointers and the list order of the moment it was built. It
// stays right while positions stand still and the list only loses bullets and
// child objects or sees strength drop (a target that no longer stands is
// skipped when it is met); whoever adds an entry, removes another one or turns
// an object into something else clears it, and the next query builds it again.
#pragma once

#include <vector>

#include "platform/Math.h"

class CVisualObject;

class CTargetGrid {
 public:
  // Whether an enemy bullet can hit the object now (the hero aside, who is tested on its own).
  [[nodiscard]] static bool IsTarget(const CVisualObject* object);

  // Buckets the targets among list[1] to list[count - 1]; their rank is their index there.
  void Build(CVisualObject* const* list, int count);
  // Forgets the targets; Built() is false until the next Build.
  void Clear() { built_ = false; }
  [[nodiscard]] bool Built() const { return built_; }

  // The target of lowest rank whose distance from at is at most reach plus its own radius, or
  // nullptr. Targets are tested as they stand now (IsTarget), with the positions of the build.
  [[nodiscard]] CVisualObject* FirstWithin(const Vec3& at, float reach) const;
  // Index in the build's list of the target FirstWithin gives, or -1.
  [[nodiscard]] int FirstRankWithin(const Vec3& at, float reach) const;

  [[nodiscard]] int TargetCount() const { return int(ranked_.size()); }

 private:
  struct Item {
    CVisualObject* object;
    int rank;
  };
  [[nodiscard]] bool Hits(const Item& item, const Vec3& at, float reach) const;
  [[nodiscard]] const Item* FirstItem(const Vec3& at, float reach) const;
  [[nodiscard]] int CellColumn(float x) const;
  [[nodiscard]] int CellRow(float z) const;

  bool built_ = false;
  std::vector<Item> ranked_;  // every target in rank order
  std::vector<Item> loose_;   // targets without a finite place or size: tested by every query
  std::vector<Item> items_;   // the finite ones, cell after cell, each cell in rank order
  std::vector<int> cellStart_;
  int columns_ = 0;
  int rows_ = 0;
  float cell_ = 1.0f;
  float minX_ = 0.0f;
  float minZ_ = 0.0f;
  float maxRadius_ = 0.0f;
};
