#include <gtest/gtest.h>

#include <cstring>

#include "AppTestSupport.h"
#include "app/KeyBindings.h"
#include "app/MouseDevice.h"
#include "foundation/Settings.h"

namespace {

TEST(MouseSensitivity, StoredInHundredthsTruncatedTowardZero) {
  struct Case {
    float value;
    int hundredths;
  } cases[] = {{0.57f, 56}, {0.5f, 50}, {1.0f, 100}, {0.0f, 0}, {0.29f, 28}, {0.999f, 99}, {0.75f, 75}};
  for (const Case& c : cases) {
    SetMouseSensitivity(c.value);
    EXPECT_EQ(GetMouseSensitivityHundredths(), c.hundredths) << c.value;
    EXPECT_FLOAT_EQ(GetMouseSensitivity(), c.hundredths / 100.0f) << c.value;
  }
  SetMouseSensitivity(0.5f);
}

TEST(MouseDevice, WithoutADeviceAcquiringDoesNothing) {
  ReleaseMouseDevice();
  ASSERT_EQ(GetMouseDevice(), nullptr);
  EXPECT_EQ(SetMouseAcquired(true), 1);
  EXPECT_EQ(SetMouseAcquired(false), 1);
}

TEST(KeyBindings, ResetUsesTranslationsAndDefaultKeysAndSaveWritesThemInOrder) {
  ScopedDataDir dir;
  WriteTextFile("config.ini", "[LANGUAGE]\nName=TEST\n");
  // No translation for "Bomb": its label is empty.
  WriteTextFile("language.ini",
                "[TEST]\nLeft=Links\nRight=Rechts\nForward=Vor\nBackward=Zurueck\nPrimary=Feuer\n"
                "Secondary=Rakete\nZoom in=Naeher\nZoom out=Weiter\nCamera left=KL\nCamera right=KR\n");
  snprintf(g_LanguageName, sizeof g_LanguageName, "%s", "TEST");
  ResetKeyBindings();
  ASSERT_EQ(g_keyBindingCount, kKeyBindingCount);
  const char* labels[] = {"Links", "Rechts", "Vor",    "Zurueck", "Feuer", "Rakete",
                          "",      "Naeher", "Weiter", "KL",      "KR"};
  const uint16_t codes[] = {37, 39, 38, 40, 17, 16, 32, 65, 90, 88, 67};
  for (int i = 0; i < kKeyBindingCount; ++i) {
    EXPECT_STREQ(g_keyBindings[i].label, labels[i]) << i;
    EXPECT_EQ(g_keyBindings[i].code, codes[i]) << i;
  }

  SaveKeyBindings();
  char value[kSettingTextSize];
  ASSERT_TRUE(ReadSetting("CONTROLS", "Links", value));
  EXPECT_STREQ(value, "37");
  ASSERT_TRUE(ReadSetting("CONTROLS", "KR", value));
  EXPECT_STREQ(value, "67");
  std::string ini = ReadTextFile("config.ini");
  EXPECT_LT(ini.find("Links=37"), ini.find("Feuer=17"));
  EXPECT_NE(ini.find("\n=32"), std::string::npos) << ini;  // the untranslated "Bomb"
  g_LanguageName[0] = '\0';
}

}  // namespace
