/*
 * Checks which shortcut files OpenShortcut accepts by swapping the global opener for a recorder,
 * so an accepted URL lands in g_opened instead of being launched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Shortcut.h"
#include "tests/support/TempDir.h"

namespace {

std::vector<std::string> g_opened;

bool RecordOpen(const char* url) {
  g_opened.emplace_back(url);
  return true;
}

}  // namespace

TEST(Shortcut, OpensOnlyExistingHttpShortcuts) {
  TempDir dir;
  auto* previous = g_ShortcutOpener;
  g_ShortcutOpener = RecordOpen;
  g_opened.clear();
  // The lines here end in CRLF, yet the URL compared below must come out without the \r.
  dir.Write("website.url", "[InternetShortcut]\r\nURL=https://example.org/kelvaran\r\n");
  dir.Write("evil.url", "[InternetShortcut]\nURL=file:///etc/passwd\n");
  dir.Write("shell.url", "[InternetShortcut]\nURL=$(rm -rf ~)\n");

  EXPECT_FALSE(OpenShortcut("missing.url"));
  EXPECT_TRUE(g_opened.empty());
  EXPECT_TRUE(OpenShortcut("website.url"));
  EXPECT_FALSE(OpenShortcut("evil.url"));
  EXPECT_FALSE(OpenShortcut("shell.url"));
  // Fatal on mismatch, because indexing an empty g_opened would be undefined.
  ASSERT_EQ(g_opened.size(), 1u);
  EXPECT_EQ(g_opened[0], "https://example.org/kelvaran");
  EXPECT_NE(dir.Read("applog.htm").find("no http or https URL"), std::string::npos);
  g_ShortcutOpener = previous;
}
