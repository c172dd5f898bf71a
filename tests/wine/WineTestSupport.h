// What the Windows-side tests share: starting the built exe with an exact command line, bounded
// waits, the driver's registry values, and files on the Windows side.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "driver_settings/DriverSettings.h"

namespace morvane_test {

// The folder holding this test exe, morvane.exe and probe.exe, with a trailing backslash.
std::string binDir();

std::string readFileBytes(const std::string& path);
bool writeFileBytes(const std::string& path, const std::string& bytes);
std::string windowsDirectory();

class ProcessTrail;

// Starts `commandLine` exactly as given, from `currentDirectory` when one is given. Calls
// `whileRunning` every 50 ms until the process ends; returns false if it has not ended after
// `timeoutMs` (it is then killed). Its exit code goes to `exitCodeOut`, and the tick count at
// which its end was seen to `endedAtOut`. With a `trail`, the process and every one it starts
// are followed there from their start. A program that is there and that Wine cannot start at
// all (CreateProcess failing inside Wine, which a loaded machine brings about) ends the test
// program as Wine's breakdown, saying the error; one that is missing only fails the call.
bool runToEnd(const std::string& commandLine, DWORD timeoutMs,
              const std::function<void(DWORD processId)>& whileRunning = {},
              DWORD* processIdOut = nullptr, const char* currentDirectory = nullptr,
              DWORD* exitCodeOut = nullptr, DWORD* endedAtOut = nullptr,
              ProcessTrail* trail = nullptr);

// The ids of the running processes whose exe has this file name (letter case aside), and a
// way to end them all (processes of this test prefix only: Wine keeps each prefix apart).
std::vector<DWORD> processesNamed(const char* exeName);
void endProcessesNamed(const char* exeName);

// Puts standin.exe in place of the Windows directory's regedit.exe, or the original back. The
// original is kept beside it as regedit-original.exe, where the stand-in finds it.
bool useStandInImporter();
bool useRealImporter();

// Whether 32-bit programs run under an emulator here (the test scripts say so): bounds on the
// time programs take to start may then grow, those on Morvane's own behaviour never.
bool runsEmulated();

// Waits up to timeoutMs for `done` to hold, pumping nothing; true if it did.
bool waitFor(const std::function<bool()>& done, DWORD timeoutMs);

// The driver values as "name=value" lines in patch order, "name=<missing>" where absent, as the
// registry holds them now; as applying `settings` leaves them; and as an empty registry has them.
std::string driverValues();
std::string expectedDriverValues(const morvane::DriverSettings& settings);
std::string noDriverValues();
void deleteDriverKeys();
// Sets the driver values in the registry as applying `settings` would, without Morvane.
void setDriverValues(const morvane::DriverSettings& settings);

// A top-level window of the given process with the given class and caption, or null.
HWND findWindowOf(DWORD processId, const char* className, const char* caption);

// The text of a dialog's static control that holds a message, or "" when none.
std::string dialogMessage(HWND dialog);

// The lines that copies of standin.exe with this file name have added to the log `log`, each
// without the name.
std::vector<std::string> standInLines(const std::string& log, const std::string& name);

// Starts `exe`, a copy of standin.exe, as another program's box that holds the foreground and
// the focus and logs every key and command that reaches it ("listen", see standin_win.cpp),
// and waits until it says so in `log`. Its process handle, or null when it did not come up.
HANDLE startListeningBox(const std::string& exe, const std::string& log);

// Waits up to timeoutMs for a dialog of the given process with this caption to show, and returns
// it, or null. Found by its caption alone, a dialog may still be in the middle of filling in its
// controls; once shown, it has. Where 32-bit programs are emulated the wait is four times as
// long: the system's file dialogs load a long chain of DLLs, at the emulator's speed, and on a
// busy machine that took more than 15 s.
HWND waitForDialog(DWORD processId, const char* caption, DWORD timeoutMs);

// Ends this test program at once, saying "Wine broke down: <what>" on its output, for a step of
// Wine's own that never came to an end (its file dialog, asked for, that never came up), from
// which the test cannot get its thread back. scripts/ctest_wine.sh runs such a test again, as
// it does after the emulator's and Wine's other breakdowns, unless a check had failed before.
[[noreturn]] void endAsWinesBreakdown(const std::string& what);
// Ends the test program as Wine's breakdown when morvane.exe ended because it could not make its
// window (its exit code 5): here, with Wine's fonts and no shortage of anything, only a Wine or
// an emulator that broke down inside it does that (seen under the emulator, with no other sign).
// A fault of Morvane's that keeps its window from being made fails every run, and so the script.
void windowNotMadeIsWinesBreakdown(HANDLE morvane);

// The sign a message box shows: "error" or "information" by the system's shared icons, which a
// box of this process holds as its own; "none"; or "an icon" for any other, which is what a box
// of another process shows, its handles being its own.
std::string messageSign(HWND box);

// Morvane's message box when the given process shows one up and filled in, or null.
HWND messageBoxOf(DWORD processId);

// Presses OK on a message box and waits until it has gone, so that it is never answered twice.
void pressOk(HWND box);

// Presses OK on Morvane's message box when the given process shows one, up and filled in; false
// when none is up. Its text goes to `texts`, and the tick count at which it was found to
// `seenAt`, both in the step that finds it, before OK is pressed: a box is never answered
// without being counted and timed.
bool answerMessage(DWORD processId, std::vector<std::string>& texts, DWORD* seenAt = nullptr);

// Milliseconds from the tick count `from` to `to`, negative when `to` came first. Right across
// the tick count's wrap every 49.7 days, and never a wrapped-around huge number when the two
// came in the other order than expected.
long ticksBetween(DWORD from, DWORD to);

}  // namespace morvane_test
