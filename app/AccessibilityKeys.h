// The sticky-keys and filter-keys shortcuts are switched off for the run so
// that holding Shift in a mission cannot pop up a system dialog, and restored
// at exit. Linux desktops have no such shortcuts for a program to change, so
// the settings always read as off and nothing is changed or restored.
#pragma once

class AccessibilityKeys {
 public:
  // Switches the shortcuts off when they are on, remembering what to restore.
  void Disable();
  // Turns back on what Disable switched off.
  void Restore();

  bool StickyKeysRestorePending() const { return restoreStickyKeys_; }
  bool FilterKeysRestorePending() const { return restoreFilterKeys_; }

 private:
  bool restoreStickyKeys_ = false;
  bool restoreFilterKeys_ = false;
};
