#pragma once

#include <string>
#include <string_view>

#include "driver_settings/Apply.h"
#include "driver_settings/DriverSettings.h"
#include "host/Host.h"
#include "launch/PutBack.h"

namespace morvane {

// A headless run's exit code: 0 when everything happened, else the one thing that did not.
constexpr int kExitDone = 0;
constexpr int kExitSettingFileUnreadable = 1;  // missing, unreadable, or without the header
constexpr int kExitNoTurn = 2;                 // another Morvane kept its turn: nothing applied
constexpr int kExitNotInRegistry = 3;          // the values did not reach the registry
constexpr int kExitNotStarted = 4;             // the application was not found or not started
constexpr int kExitNoWindow = 5;               // the window could not be made: nothing was done
constexpr int kExitChainRefused = 6;  // the setting file came round again in its chain: nothing
                                      // was applied or started
// With "Put these values back when the game ends", once everything above happened:
constexpr int kExitPutBackNoTurn = 7;  // another Morvane kept its turn: nothing was put back
constexpr int kExitNotPutBack = 8;     // a value could not be put back
int exitCodeFor(Outcome outcome);
int exitCodeFor(PutBackOutcome outcome);

// Runs at start-up over the values the program starts with, before any window is shown: the
// main window's controls, or, for a run that makes no window, values held in memory. With no
// arguments on the command line it returns at once and the window is used as usual. Otherwise the
// arguments are a setting file's path: that file is loaded, applied, its application started
// (never a Morvane) with the chain's mark, and the process ends without showing the window, with
// its exit code. With the file's put-back on, the process waits without a window for the game,
// and whatever it started, to end, and puts the driver's values back first (PutBack.h). A file that
// cannot be read whole, header first, is only reported: nothing is applied and nothing started. Nor
// is anything when the mark this process was started under says the file is already being run in
// its chain, or the chain is as deep as chains go: one message says so.
//
// "/edit" (any letter case) before the path instead loads the file as "Load Setting File" does,
// remembered in `settingFile`, and returns: the window shows it, and nothing is applied. "/edit"
// alone returns at once, as an empty command line does.
void Form_Load(DriverSettings& settings, Host& host, std::string* settingFile = nullptr);

// Whether a start with this whole command line runs without the window: a setting file's path
// alone, which Form_Load applies and then ends the process. Nothing of the window is needed then.
bool startsHeadless(std::string_view fullCommandLine);

// Whether the arguments ask for the window with a setting file loaded ("/edit", then blanks,
// then the path as settingFilePathFromCommandLine reads it), and that path: "" for "/edit" alone,
// with or without blanks after it, which asks for the window only.
bool editPathFromCommandLine(const std::string& commandLine, std::string& path);

// The arguments part of a process's whole command line: what follows the program name (quoted
// or not), without the blanks that separate the two.
std::string argumentsOf(std::string_view fullCommandLine);

// The setting file's path in the arguments: without their first and last character when they
// start with a double quote ("" when shorter than that); otherwise the arguments as they stand,
// without blanks around them, as Explorer passes a file dropped onto the exe on Windows 9x.
std::string settingFilePathFromCommandLine(const std::string& commandLine);

}  // namespace morvane
