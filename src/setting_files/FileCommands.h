// The three buttons of the "Settings" tab that go through the file dialog. A cancelled dialog
// changes nothing.
#pragma once

#include "driver_settings/DriverSettings.h"
#include "host/Host.h"
#include "host/ShellLinks.h"

namespace morvane {

void Command3_Click(DriverSettings& settings, Host& host);  // "Save Setting File"
void Command4_Click(DriverSettings& settings, Host& host);  // "Load Setting File"
void Command5_Click(DriverSettings& settings, Host& host);  // "..." picks the application

// A file dropped onto the window. A shortcut counts as what it points to, with its arguments. A
// setting file (".mvs", any letter case) is loaded as "Load Setting File" loads the one chosen
// in its dialog; a folder changes nothing; any other file becomes the application, as "..."
// makes the one chosen in its dialog, followed by the shortcut's arguments.
void dropFile(const std::string& path, DriverSettings& settings, Host& host, ShellLinks& links);

}  // namespace morvane
