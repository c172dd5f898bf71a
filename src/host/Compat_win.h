// What differs between the 32-bit Windows the exe runs on, from 95 to 11: the few functions that
// not every one of them has are looked up when first wanted, and each has a fallback that works
// where it is missing.
#pragma once

#include <windows.h>
// windows.h first: commctrl.h relies on it.
#include <commctrl.h>
#include <tlhelp32.h>

#include <string>

namespace morvane {

// The run-time lookups, filled on first use. Tests null an entry to run its fallback, or set
// the platform id to take the Windows 95/98/ME way on an NT system.
struct CompatFunctions {
  DWORD platformId = VER_PLATFORM_WIN32_NT;
  // user32 of Windows 98 and NT 4 SP3 and later.
  UINT(WINAPI* sendInput)(UINT count, INPUT* inputs, int size) = nullptr;
  BOOL(WINAPI* getGUIThreadInfo)(DWORD thread, GUITHREADINFO* info) = nullptr;
  // user32 of Windows 98 and 2000 and later, the systems that keep a program in the background
  // from taking the foreground by itself.
  BOOL(WINAPI* allowSetForegroundWindow)(DWORD process) = nullptr;
  // comctl32 4.70 and later (Internet Explorer 3); Windows 95 came with 4.00. comctl32 is loaded
  // only when the window first makes its controls, and the entry looked up then, unless
  // `commonControlsLookedUp` says it already was (or a test has nulled it).
  bool commonControlsLookedUp = false;
  BOOL(WINAPI* initCommonControlsEx)(const INITCOMMONCONTROLSEX* init) = nullptr;
  // kernel32 of Windows 2000 and later (and NT 4 Terminal Server Edition).
  UINT(WINAPI* getSystemWindowsDirectoryA)(LPSTR buffer, UINT size) = nullptr;
  // kernel32 of Windows XP SP2 and later (and Server 2003 SP1): where it is missing, so is any
  // second registry view.
  BOOL(WINAPI* isWow64Process)(HANDLE process, PBOOL wow64) = nullptr;
  // kernel32 of Windows 2000 and later: job objects, which hold a process and all it starts.
  HANDLE(WINAPI* createJobObjectA)(LPSECURITY_ATTRIBUTES security, LPCSTR name) = nullptr;
  BOOL(WINAPI* assignProcessToJobObject)(HANDLE job, HANDLE process) = nullptr;
  BOOL(WINAPI* queryInformationJobObject)
  (HANDLE job, int infoClass, LPVOID info, DWORD size, LPDWORD returned) = nullptr;
  // kernel32 of Windows 95, 98, ME and 2000 and later, but not NT 4: snapshots of the processes
  // that run, each with its parent's id.
  HANDLE(WINAPI* createToolhelp32Snapshot)(DWORD flags, DWORD process) = nullptr;
  BOOL(WINAPI* process32First)(HANDLE snapshot, PROCESSENTRY32* entry) = nullptr;
  BOOL(WINAPI* process32Next)(HANDLE snapshot, PROCESSENTRY32* entry) = nullptr;
};

CompatFunctions& compatFunctions();

// Windows 95, 98 and ME, where some functions exist only as stubs that fail (MoveFileEx and most
// wide-character ones).
bool isWindows9x();

// One Enter, down and up, into the system's input stream.
bool pressEnter();

// Lets `process` bring its windows to the foreground, as this process may. Where the call is
// missing (95, NT 4) any program may, and there is nothing to pass on: true there.
bool passForegroundTo(DWORD process);

// The window that has the keyboard focus, in whichever thread or process owns the foreground;
// null when none has.
HWND focusedWindow();

// A named object's name for the whole machine. From Windows 2000 on, the sessions of fast user
// switching and of Vista and later all share the Windows directory's patch and ledger, so what
// guards them is one for all sessions there, in the global namespace. Windows 95, 98, ME and NT 4
// have no such namespace, and refuse a backslash in the name.
std::string machineWideName(const std::string& name);

// Whether this is a 32-bit process on 64-bit Windows, which has a registry view of its own.
bool isWow64();

// Registers the common control classes the window uses (the tab control), loading comctl32 the
// first time: a start without the window never loads it.
void initCommonControls();

// shell32, loaded the first time a file is dropped, the desktop folder is asked for or the file
// type changes, instead of by the loader at every start: a start that does none of these (every
// headless run) goes without it and the DLLs it brings. Null where it cannot be loaded.
HMODULE shell32();

// A function of `module` by its name, as the caller's type; null where either is missing.
template <typename Function>
Function functionIn(HMODULE module, const char* name) {
  return module ? reinterpret_cast<Function>(
                      reinterpret_cast<void (*)()>(GetProcAddress(module, name)))
                : nullptr;
}

// The top-level window a child window belongs to (itself when it is one).
HWND rootWindow(HWND window);

}  // namespace morvane
