#include "app/AccessibilityKeys.h"

namespace {

// What the desktop reports: no sticky-keys or filter-keys hotkeys exist here.
bool StickyKeysOn() { return false; }
bool FilterKeysHotkeyActive() { return false; }

}  // namespace

void AccessibilityKeys::Disable() {
  restoreStickyKeys = StickyKeysOn();
  restoreFilterKeys = FilterKeysHotkeyActive();
}

void AccessibilityKeys::Restore() {
  restoreStickyKeys = false;
  restoreFilterKeys = false;
}
