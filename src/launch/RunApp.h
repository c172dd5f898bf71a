#pragma once

#include <string>

#include "driver_settings/Apply.h"
#include "driver_settings/DriverSettings.h"
#include "host/Host.h"

namespace morvane {

// How the application box's text is started.
struct ApplicationStart {
  std::string program;         // the program part, without quotes
  std::string file;            // the program file found; "" for a quoted part, left to Windows
  std::string commandLine;     // what is started
  std::string directory;       // the program's folder; "" when the program part names none
  bool withArguments = false;  // something other than blanks follows the program part
  bool found = false;          // false when nothing may be started
  bool namesFolder = false;    // the whole text names an existing folder, and no program
};

// Reads the application box's text, a slash counting as a backslash throughout. The program
// part is the quoted part when the text starts with a double quote. Otherwise it is the longest
// prefix, ending at a blank or at the end, that names an existing program as Windows finds
// programs (".exe" added to a name without an extension, a bare name searched for), never one
// that ends inside a path:
// - not before a word that goes on with the path ("C:\Games\My" of "C:\Games\My Game\game.exe");
// - not inside the longest prefix that ends before a backslash and names an existing folder
//   (neither "C:\Program Files\My Game\game -x" nor a missing game there starts a
//   "C:\Program.exe");
// - not inside the longest prefix, ending at a blank or at the end, that names an existing folder
//   ("C:\Games\Big Game" starts no "C:\Games\Big.exe").
// When no prefix qualifies, nothing is found. A program part holding a blank is started in
// quotes. The folder is everything before the program part's last backslash, a drive's or the
// current drive's root given as "C:\" or "\".
ApplicationStart readApplication(const std::string& text, Host& host);

enum class RunFrom { window, settingFile };

// The message for an application that did not start: its line, and the system's reason.
std::string notStartedMessage(const std::string& application, const std::string& reason);
// The reason given when the application's line names a folder: Windows has none of its own.
extern const char* const namesFolderReason;

// "Run App": Apply, then start the application box's text from the application's own folder,
// with a normal focused window, never waiting for it. Run from a setting file it never starts a
// Morvane (this exe by any name, a copy, the other build), nor anything when Apply did not get
// its turn: a setting file naming Morvane would otherwise start one hidden Morvane after
// another. Run from a setting file, `gameMark` is set in the environment just before the
// application starts, so that the application alone inherits it (HeadlessChain.h). An
// application that is not there, or that Windows cannot start, is reported. The outcome is the
// first thing that did not happen.
//
// With `putBack`, Apply notes the driver's values for it in its turn, and the application starts
// as a game that the host follows, its id in `game` (0 when nothing started).
Outcome runApp(DriverSettings& settings, Host& host, RunFrom from,
               const std::string& gameMark = std::string(), ImportWatch* putBack = nullptr,
               GameId* game = nullptr);

// The "Run App" button.
void Command6_Click(DriverSettings& settings, Host& host);

}  // namespace morvane
