/*
 * Wraps Win32 calls that differ between Windows versions behind functions that can be called on
 * each of them. One shared table of function pointers is filled from user32 and kernel32 on the
 * first call of compatFunctions(); the wrappers read their entry at each call and take an older
 * call or a fixed answer when it is null. The comctl32 entry is filled apart from the rest, by
 * initCommonControls(). The table is handed out by reference, so a changed entry takes effect at
 * the next call.
 */
#include "host/Compat_win.h"

namespace morvane {

namespace {

// The pointer type comes from the field passed in and nothing checks it against the name, so the
// field's signature must match the export exactly.
template <typename Function>
void lookUp(Function& function, HMODULE module, const char* name) {
  function = functionIn<Function>(module, name);
}

CompatFunctions lookUpAll() {
  CompatFunctions functions;
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof version;
  // If the call fails, platformId keeps its default, NT.
  if (GetVersionExA(&version))
    functions.platformId = version.dwPlatformId;
  HMODULE user = GetModuleHandleA("user32.dll");
  lookUp(functions.sendInput, user, "SendInput");
  lookUp(functions.getGUIThreadInfo, user, "GetGUIThreadInfo");
  lookUp(functions.allowSetForegroundWindow, user, "AllowSetForegroundWindow");
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  lookUp(functions.getSystemWindowsDirectoryA, kernel, "GetSystemWindowsDirectoryA");
  lookUp(functions.isWow64Process, kernel, "IsWow64Process");
  lookUp(functions.createJobObjectA, kernel, "CreateJobObjectA");
  lookUp(functions.assignProcessToJobObject, kernel, "AssignProcessToJobObject");
  lookUp(functions.queryInformationJobObject, kernel, "QueryInformationJobObject");
  lookUp(functions.createToolhelp32Snapshot, kernel, "CreateToolhelp32Snapshot");
  lookUp(functions.process32First, kernel, "Process32First");
  lookUp(functions.process32Next, kernel, "Process32Next");
  return functions;
}

}  // namespace

CompatFunctions& compatFunctions() {
  static CompatFunctions functions = lookUpAll();
  return functions;
}

bool isWindows9x() {
  return compatFunctions().platformId == VER_PLATFORM_WIN32_WINDOWS;
}

std::string machineWideName(const std::string& name) {
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof version;
  // NT 4 reports major version 4 and keeps the plain name; from 5 on, "x" becomes "Global\x".
  const bool global = !isWindows9x() && GetVersionExA(&version) && version.dwMajorVersion >= 5;
  return global ? "Global\\" + name : name;
}

bool isWow64() {
  BOOL wow64 = FALSE;
  const auto ask = compatFunctions().isWow64Process;
  return ask && ask(GetCurrentProcess(), &wow64) && wow64;
}

bool pressEnter() {
  if (auto sendInput = compatFunctions().sendInput) {
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_RETURN;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    // Both events must have gone in; a lone key-down does not count as a press.
    return sendInput(2, keys, sizeof(INPUT)) == 2;
  }
  // Windows 95 and NT 4 before SP3: the older call, which reports nothing.
  const BYTE scan = static_cast<BYTE>(MapVirtualKeyA(VK_RETURN, 0));
  keybd_event(VK_RETURN, scan, 0, 0);
  keybd_event(VK_RETURN, scan, KEYEVENTF_KEYUP, 0);
  return true;
}

bool passForegroundTo(DWORD process) {
  const auto allow = compatFunctions().allowSetForegroundWindow;
  return !allow || allow(process);
}

HWND focusedWindow() {
  if (auto getInfo = compatFunctions().getGUIThreadInfo) {
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof gui;
    // Thread 0 asks about the foreground thread, whichever process owns it.
    return getInfo(0, &gui) ? gui.hwndFocus : nullptr;
  }
  HWND foreground = GetForegroundWindow();
  if (!foreground)
    return nullptr;
  const DWORD thread = GetWindowThreadProcessId(foreground, nullptr);
  const DWORD self = GetCurrentThreadId();
  // A thread cannot be attached to itself, so its own focus is read directly.
  if (thread == self)
    return GetFocus();
  // GetFocus answers for the calling thread's input state only. Sharing the foreground thread's
  // for a moment lets it answer for that thread.
  if (!AttachThreadInput(self, thread, TRUE))
    return nullptr;
  HWND focus = GetFocus();
  // Undone before returning, or the two threads would go on sharing one input state.
  AttachThreadInput(self, thread, FALSE);
  return focus;
}

void initCommonControls() {
  // Loaded by name, within the activation context of the exe's manifest, the name finds the
  // comctl32 the manifest asks for, as the loader's binding did.
  static const HMODULE comctl32 = LoadLibraryA("comctl32.dll");
  CompatFunctions& functions = compatFunctions();
  // The flag is needed because a null entry can also mean that the lookup was made and found
  // nothing.
  if (!functions.commonControlsLookedUp) {
    lookUp(functions.initCommonControlsEx, comctl32, "InitCommonControlsEx");
    functions.commonControlsLookedUp = true;
  }
  if (auto initEx = functions.initCommonControlsEx) {
    INITCOMMONCONTROLSEX common = {sizeof common, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
    if (initEx(&common))
      return;
  }
  // Every comctl32 registers the tab control here.
  if (auto init = functionIn<void(WINAPI*)()>(comctl32, "InitCommonControls"))
    init();
}

HMODULE shell32() {
  // The load is tried once; a failure is kept as null too, and the module is never freed.
  static const HMODULE module = LoadLibraryA("shell32.dll");
  return module;
}

HWND rootWindow(HWND window) {
  // WS_CHILD is tested before each step because GetParent returns the owner of a top-level popup,
  // which must not be followed.
  while (window && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) {
    HWND parent = GetParent(window);
    if (!parent)
      break;
    window = parent;
  }
  return window;
}

}  // namespace morvane
