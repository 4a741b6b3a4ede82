// The channel through which readers tell a data checker what they meet, and the
// "did you mean" hint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/DataProblems.h"

namespace {

struct Heard : DataProblemListener {
  std::vector<std::string> told;
  void Hear(const char* file, int line, DataProblemLevel level, const char* text) override {
    told.push_back(std::string(file) + ":" + std::to_string(line) +
                   (level == DataProblemLevel::Warning ? ": warning: " : ": ") + text);
  }
};

TEST(DataProblems, OnlyASetListenerHearsAndTheOneBeforeComesBack) {
  TellDataProblem("a.def", 3, DataProblemLevel::Error, "unheard");
  EXPECT_FALSE(DataProblemsHeard());
  Heard first, second;
  EXPECT_EQ(SetDataProblemListener(&first), nullptr);
  TellDataProblem("a.def", 3, DataProblemLevel::Error, "key '%s'", "x");
  EXPECT_EQ(SetDataProblemListener(&second), &first);
  TellDataProblem("b.def", 0, DataProblemLevel::Warning, "%d", 7);
  EXPECT_EQ(SetDataProblemListener(nullptr), &second);
  EXPECT_EQ(first.told, std::vector<std::string>{"a.def:3: key 'x'"});
  EXPECT_EQ(second.told, std::vector<std::string>{"b.def:0: warning: 7"});
}

TEST(DataProblems, TheNearestNameIsASlipAway) {
  const char* keys[] = {"MovementSpeed", "MovementProc", "AnimationSpeed", "Strength", "isStatic"};
  const struct {
    const char* word;
    const char* best;  // nullptr: no hint
  } cases[] = {
      {"MovmentSpeed", "MovementSpeed"},   // a letter dropped
      {"movementspeed", "MovementSpeed"},  // case alone
      {"Strenght", "Strength"},            // two letters swapped
      {"MovementProcc", "MovementProc"},   // a letter added
      {"isStatc", "isStatic"},             // short word, one slip
      {"isStc", nullptr},                  // two slips in a short word
      {"Colour", nullptr},                 // nothing like it
      {"MovementSpeed", nullptr},          // itself is no hint
  };
  for (const auto& c : cases) {
    NearestName nearest(c.word);
    for (const char* k : keys) nearest.Offer(k);
    if (c.best)
      EXPECT_STREQ(nearest.Best(), c.best) << c.word;
    else
      EXPECT_EQ(nearest.Best(), nullptr) << c.word << " -> " << nearest.Best();
  }
}

}  // namespace
