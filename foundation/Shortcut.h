// Opening .url shortcut files with the desktop's browser.
#pragma once

// True when the file exists and was handed to the desktop (http and https URLs
// only, started without a shell); false when no such file exists.
bool OpenShortcut(const char* path);

// The call that hands a checked URL to the desktop (xdg-open); tests replace it.
extern bool (*g_ShortcutOpener)(const char* url);
