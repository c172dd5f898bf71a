// "Create Desktop Shortcut...": saves the settings as "Save Setting File" does, then puts a
// shortcut on the desktop that starts this exe on that setting file, so that opening it applies
// the settings and starts the game without the window.
#pragma once

#include <string>

#include "driver_settings/DriverSettings.h"
#include "host/Host.h"
#include "host/ShellLinks.h"

namespace morvane {

// The longest full path the shell of Windows 95 takes for a shortcut, as MAX_PATH less its NUL.
constexpr std::size_t kLongestShortcutPath = 259;
// A name taken by shortcuts that start something else gets " (2)" up to this number.
constexpr int kMostSameNames = 99;

// `text` made a file name: characters Windows refuses in one become blanks, runs of blanks one
// blank, and blanks and dots at either end go; "" when nothing is left or the name is a device's
// (CON, NUL, COM1 and the like, which Windows would open instead of a file).
std::string fileNameFrom(const std::string& text);

// The shortcut's name, without ".lnk": the setting's name made a file name, else the setting
// file's own name without its extension, else "Morvane".
std::string shortcutName(const std::string& settingName, const std::string& settingFile);

// The shortcut for a setting file: this exe with the file's full path in double quotes, started
// in the application's folder (this exe's when the application names none), showing the
// application's icon when it names an existing file, else this exe's.
ShellLink shortcutFor(const std::string& settingFile, const DriverSettings& settings, Host& host);

// Where in `folder` the shortcut named `name` goes: "<name>.lnk", or, while that name is taken by
// anything other than a shortcut starting the same program on the same setting file, "<name>
// (2).lnk", "<name> (3).lnk" and on; "" when every name up to kMostSameNames is taken. The name
// is shortened to keep the path within kLongestShortcutPath.
std::string shortcutPlace(const std::string& folder, const std::string& name, const ShellLink& link,
                          Host& host, ShellLinks& links);

// The command itself. `settingFile` is the setting file last loaded or saved in the window: the
// Save dialog starts from it ("*.mvs" when there is none), and it becomes the file saved. A
// cancelled dialog makes nothing; any other failure shows one message saying why.
void createDesktopShortcut(DriverSettings& settings, Host& host, ShellLinks& links,
                           std::string& settingFile);

}  // namespace morvane
