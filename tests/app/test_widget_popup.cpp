/*
 * Checks the fixed table of popup messages: Add appends while there is room, and Update ages the
 * entries, removes finished ones and closes the gaps, so the live messages fill the front of the
 * array in the order they were added.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/CPopupMsgList.h"

namespace {

// Texts are numbered from first, so a second batch can continue the names of an earlier one.
void AddMessages(CPopupMsgList& list, int n, int first = 0) {
  const Mat4 identity;
  for (int i = 0; i < n; ++i)
    list.Add(nullptr, identity, identity, 0, 0, 0, ("m" + std::to_string(first + i)).c_str());
}

}  // namespace

TEST(PopupMessages, TheTwentyFirstLiveMessageIsDropped) {
  CPopupMsgList list;
  AddMessages(list, 20);
  EXPECT_EQ(list.count, 20);
  const Mat4 identity;
  EXPECT_EQ(list.Add(nullptr, identity, identity, 0, 0, 0, "late"), 0);
  EXPECT_EQ(list.count, 20);
  EXPECT_STREQ(list.messages[19].text, "m19");
  EXPECT_FLOAT_EQ(list.messages[19].lifetime, 2.5f);
  EXPECT_FLOAT_EQ(list.messages[19].age, 0.0f);

  list.Update(2.5f);  // every message ends; room again
  EXPECT_EQ(list.count, 0);
  // The 300 characters are cut to 255.
  EXPECT_EQ(list.Add(nullptr, identity, identity, 0, 0, 0, std::string(300, 'x').c_str()), 1);
  EXPECT_EQ(std::string(list.messages[0].text), std::string(255, 'x'));
}

TEST(PopupMessages, MessagesAgeOutAfterTwoAndAHalfSecondsKeepingTheirOrder) {
  CPopupMsgList list;
  AddMessages(list, 2, 0);  // m0, m1
  // Age is a fraction of the lifetime: 1.25 / 2.5 = 0.5. A message goes as soon as it reaches 1.
  list.Update(1.25f);       // age 0.5
  AddMessages(list, 2, 2);  // m2, m3 at age 0
  list.Update(0.625f);
  list.Update(0.625f);  // m0, m1 reach 2.5 s and go; the later ones move down in order
  ASSERT_EQ(list.count, 2);
  EXPECT_STREQ(list.messages[0].text, "m2");
  EXPECT_STREQ(list.messages[1].text, "m3");
  EXPECT_FLOAT_EQ(list.messages[0].age, 0.5f);
  list.Update(0.625f);
  EXPECT_EQ(list.count, 2);  // 1.875 s: still alive
  list.Update(0.625f);
  EXPECT_EQ(list.count, 0);
}

TEST(PopupMessages, AgeingStopsAtAMessageWithoutLifetime) {
  CPopupMsgList list;
  AddMessages(list, 3);
  // Update ends its pass at this entry, so the message behind it does not age either, despite its
  // normal lifetime.
  list.messages[1].lifetime = 0;
  list.Update(1.25f);
  EXPECT_FLOAT_EQ(list.messages[0].age, 0.5f);
  EXPECT_FLOAT_EQ(list.messages[1].age, 0.0f);
  EXPECT_FLOAT_EQ(list.messages[2].age, 0.0f);
}
