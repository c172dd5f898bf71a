// The yardstick for a headless run: a bare program that does what any such run must, and nothing
// else. It copies the patch named by its argument into the Windows directory as scrap.reg, starts
// the system's registry editor on it hidden, as Apply does, and, while the editor runs, looks every
// 50 ms for a visible window of the editor's process and posts Enter to it, since on every real
// Windows the editor asks its question first. So it imports user32 (which brings gdi32) beside
// kernel32 and the C runtime, as every program that answers that question must, and nothing else.
//   bare_import.exe <patch file>
#include <windows.h>

#include <cstring>

namespace {

bool copyPatch(const char* from, const char* to) {
  HANDLE source =
      CreateFileA(from, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (source == INVALID_HANDLE_VALUE)
    return false;
  char text[4096];
  DWORD size = 0;
  const BOOL read = ReadFile(source, text, sizeof text, &size, nullptr);
  CloseHandle(source);
  HANDLE target = CreateFileA(to, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (!read || target == INVALID_HANDLE_VALUE)
    return false;
  DWORD written = 0;
  const BOOL wrote = WriteFile(target, text, size, &written, nullptr);
  return CloseHandle(target) && wrote && written == size;
}

struct Editor {
  DWORD process;
  HWND found;
};

BOOL CALLBACK findEditorWindow(HWND window, LPARAM data) {
  auto* editor = reinterpret_cast<Editor*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != editor->process || !IsWindowVisible(window))
    return TRUE;
  editor->found = window;
  return FALSE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR line, int) {
  // The argument as launch.exe passes it: one path in double quotes.
  char from[MAX_PATH] = {};
  const char* start = std::strchr(line, '"');
  const char* end = start ? std::strchr(start + 1, '"') : nullptr;
  if (!end || end - start - 1 >= MAX_PATH)
    return 2;
  std::memcpy(from, start + 1, end - start - 1);
  char windows[MAX_PATH] = {};
  const UINT length = GetWindowsDirectoryA(windows, MAX_PATH - 32);
  if (!length || length >= MAX_PATH - 32)
    return 3;
  char patch[MAX_PATH];
  char editor[MAX_PATH];
  char command[2 * MAX_PATH];
  lstrcpyA(patch, windows);
  lstrcatA(patch, "\\scrap.reg");
  lstrcpyA(editor, windows);
  lstrcatA(editor, "\\regedit.exe");
  lstrcpyA(command, std::strchr(patch, ' ') ? "regedit \"" : "regedit ");
  lstrcatA(command, patch);
  if (std::strchr(patch, ' '))
    lstrcatA(command, "\"");
  if (!copyPatch(from, patch))
    return 4;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(editor, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return 5;
  while (WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT) {
    Editor shown = {process.dwProcessId, nullptr};
    EnumWindows(findEditorWindow, reinterpret_cast<LPARAM>(&shown));
    if (shown.found) {
      PostMessageA(shown.found, WM_KEYDOWN, VK_RETURN, 0);
      PostMessageA(shown.found, WM_KEYUP, VK_RETURN, 0xC0000001);
    }
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}
