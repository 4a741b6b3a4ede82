#include "app/AccessibilityKeys.h"

namespace {

// What the desktop reports: no sticky-keys or filter-keys hotkeys exist here.
bool StickyKeysOn() {
  return false;
}
bool FilterKeysHotkeyActive() {
  return false;
}

}  // namespace

void AccessibilityKeys::Disable() {
  restoreStickyKeys_ = StickyKeysOn();
  restoreFilterKeys_ = FilterKeysHotkeyActive();
}

void AccessibilityKeys::Restore() {
  restoreStickyKeys_ = false;
  restoreFilterKeys_ = false;
}
