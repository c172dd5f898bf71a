// The three buttons of the "Settings" tab that go through the file dialog. A cancelled dialog
// changes nothing. Where `settingFile` is given, it is set to the setting file saved or loaded,
// so that the window knows which file its values last went to or came from.
#pragma once

#include <string>

#include "driver_settings/DriverSettings.h"
#include "host/Host.h"
#include "host/ShellLinks.h"

namespace morvane {

// "Save Setting File"
void Command3_Click(DriverSettings& settings, Host& host, std::string* settingFile = nullptr);
// The message for a save that failed: the path, and the system's reason.
std::string saveFailedMessage(const std::string& path, const std::string& reason);
// "Load Setting File"
void Command4_Click(DriverSettings& settings, Host& host, std::string* settingFile = nullptr);
void Command5_Click(DriverSettings& settings, Host& host);  // "..." picks the application
// Loads `path` as "Load Setting File" loads the file chosen in its dialog.
void loadSettingFile(const std::string& path, DriverSettings& settings, Host& host,
                     std::string* settingFile = nullptr);

// The save dialog of "Save Setting File", starting from `initialName`: the chosen path, or ""
// when the user cancels.
std::string askWhereToSave(Host& host, const std::string& initialName);
// The current values written as a setting file at `path`; false when it could not be written.
bool saveSettingFile(const std::string& path, const DriverSettings& settings, Host& host);

// A file dropped onto the window. A shortcut counts as what it points to, with its arguments (a
// shortcut to a shortcut as what the second one points to). A setting file (one ending in ".mvs",
// any letter case, or any file whose first line is the setting-file header, as a file saved
// under a name without an ending is) is loaded as "Load Setting File" loads the one chosen in its
// dialog; a folder changes nothing; any other file becomes the application, as "..." makes the
// one chosen in its dialog, followed by the shortcut's arguments.
void dropFile(const std::string& path, DriverSettings& settings, Host& host, ShellLinks& links,
              std::string* settingFile = nullptr);

}  // namespace morvane
