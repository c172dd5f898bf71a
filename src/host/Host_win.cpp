#include "host/Host_win.h"

#include <commdlg.h>

#include <vector>

#include "host/Compat_win.h"
#include "host/SafeReplace_win.h"

namespace morvane {

bool Win32Host::startProcess(const std::string& application, const std::string& commandLine,
                             WindowMode mode, DWORD flags, PROCESS_INFORMATION& started) {
  if (commandLine.empty())
    return false;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = mode == WindowMode::hidden ? SW_HIDE : SW_SHOWNORMAL;
  std::vector<char> mutableLine(commandLine.begin(), commandLine.end());
  mutableLine.push_back('\0');
  // With an application name Windows starts that file or nothing; without, it searches our own
  // folder, the current one and the system's for the command line's first part.
  if (!CreateProcessA(application.empty() ? nullptr : application.c_str(), mutableLine.data(),
                      nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup, &started)) {
    lastFailure_ = GetLastError();
    return false;
  }
  return true;
}

bool Win32Host::startProgram(const std::string& application, const std::string& commandLine,
                             WindowMode mode, ProcessId* started) {
  if (started)
    *started = 0;
  PROCESS_INFORMATION process = {};
  if (!startProcess(application, commandLine, mode, 0, process))
    return false;
  CloseHandle(process.hThread);
  if (started) {
    *started = process.dwProcessId;
    held_[process.dwProcessId] = process.hProcess;
  } else {
    CloseHandle(process.hProcess);
  }
  return true;
}

bool Win32Host::changeDirectory(const std::string& directory) {
  return SetCurrentDirectoryA(directory.c_str()) != 0;
}

namespace {

int showBox(HWND owner, const std::string& text, UINT style) {
  owner = owner && IsWindowVisible(owner) ? owner : nullptr;
  // A box that could not be made at all (0, never an answer: the few window resources of 95, 98
  // and ME short for a moment) is tried again, since it tells what did not happen.
  for (int tries = 0; tries < 3; ++tries) {
    const int answer =
        MessageBoxA(owner, text.c_str(), "Morvane", style | (owner ? 0 : MB_TASKMODAL));
    if (answer != 0)
      return answer;
    Sleep(250);
  }
  return 0;
}

}  // namespace

void Win32Host::messageBox(const std::string& text, MessageIcon icon) {
  const UINT sign = icon == MessageIcon::error         ? MB_ICONERROR
                    : icon == MessageIcon::information ? MB_ICONINFORMATION
                                                       : 0;
  showBox(owner_, text, MB_OK | sign);
}

bool Win32Host::askYesNo(const std::string& text) {
  return showBox(owner_, text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

bool Win32Host::fileDialog(const FileDialogRequest& request, std::string& chosen) {
  std::vector<char> name(32768, '\0');
  request.initialName.copy(name.data(), name.size() - 1);
  OPENFILENAMEA dialog = {};
  // The structure grew in Windows 2000; Windows 95, 98, ME and NT 4 refuse the larger size.
  dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  dialog.hwndOwner = owner_;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.lpstrTitle = request.title.c_str();
  dialog.lpstrDefExt =
      request.defaultExtension.empty() ? nullptr : request.defaultExtension.c_str();
  dialog.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_EXPLORER |
                 (request.mustExist ? OFN_FILEMUSTEXIST : 0);
  // comdlg32 brings a long chain of DLLs with it; loading it only when a dialog is wanted keeps
  // it out of every start-up, the headless one above all.
  using DialogFunction = BOOL(WINAPI*)(OPENFILENAMEA*);
  static HMODULE library = LoadLibraryA("comdlg32.dll");
  if (!library)
    return false;
  const auto show = functionIn<DialogFunction>(
      library, request.form == DialogForm::save ? "GetSaveFileNameA" : "GetOpenFileNameA");
  if (!show || !show(&dialog))
    return false;
  chosen = name.data();
  return true;
}

std::string Win32Host::commandLine() {
  const char* line = GetCommandLineA();
  return line ? line : "";
}

void Win32Host::endProcess(int exitCode) {
  // Ending the process closes its windows. Hiding or destroying the window first would only
  // add a wait (about two seconds under Wine) between "Close" and the end.
  ExitProcess(static_cast<UINT>(exitCode));
}

bool Win32Host::fileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32Host::folderExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

// A path asked of a call that, given too small a buffer, writes nothing and returns the size it
// needs: asked once with room for an ordinary path, and once more with the room it asked for.
// "" when the call fails.
template <typename Ask>
std::string askForPath(Ask ask) {
  std::vector<char> buffer(MAX_PATH + 1, '\0');
  DWORD length = ask(buffer.data(), static_cast<DWORD>(buffer.size()));
  if (length >= buffer.size()) {
    buffer.assign(length + 1, '\0');
    length = ask(buffer.data(), static_cast<DWORD>(buffer.size()));
  }
  if (length == 0 || length >= buffer.size())
    return std::string();
  return std::string(buffer.data(), length);
}

}  // namespace

std::string Win32Host::findProgram(const std::string& name) {
  // The folders CreateProcess searches, and ".exe" for a name without an extension, as it adds.
  const std::string found = askForPath([&](char* buffer, DWORD size) {
    char* namePart = nullptr;
    return SearchPathA(nullptr, name.c_str(), ".exe", size, buffer, &namePart);
  });
  if (found.empty() || folderExists(found)) {
    lastFailure_ = ERROR_FILE_NOT_FOUND;
    return std::string();
  }
  return found;
}

std::string Win32Host::fullPath(const std::string& path) {
  const std::string full = askForPath([&](char* buffer, DWORD size) {
    char* namePart = nullptr;
    return GetFullPathNameA(path.c_str(), size, buffer, &namePart);
  });
  if (full.empty())
    return path;
  // One file may be named with long or 8.3 folder names; its short form is one spelling of
  // them all. Windows 95 and NT 4 have no call for the long form, and every Windows has this one.
  const std::string shortForm = askForPath(
      [&](char* buffer, DWORD size) { return GetShortPathNameA(full.c_str(), buffer, size); });
  return shortForm.empty() ? full : shortForm;
}

FileRead Win32Host::readFile(const std::string& path, ByteSink& sink) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return FileRead::notOpened;
  // A device's name opens too ("COM1", and "COM1.mvs", which is the same port), and a read from
  // a port or a pipe may wait for good on an answer that never comes: only disk files are read.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return FileRead::notOpened;
  }
  // Large pieces keep the number of system calls small when a long line has to be skipped to
  // its end; the piece is the only memory the read itself takes, whatever the file's size.
  std::vector<char> piece(1 << 20);
  DWORD got = 0;
  bool ok = true;
  for (;;) {
    if (!ReadFile(file, piece.data(), static_cast<DWORD>(piece.size()), &got, nullptr)) {
      ok = false;
      break;
    }
    if (got == 0 || !sink.take(piece.data(), got))
      break;
  }
  CloseHandle(file);
  return ok ? FileRead::whole : FileRead::cutShort;
}

bool Win32Host::writeFile(const std::string& path, const std::string& bytes) {
  if (replaceFileOnDisk(path, bytes))
    return true;
  lastFailure_ = GetLastError();
  return false;
}

bool Win32Host::removeFile(const std::string& path) {
  if (DeleteFileA(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND)
    return true;
  lastFailure_ = GetLastError();
  return false;
}

std::string Win32Host::failureReason() {
  if (lastFailure_ == 0)
    return std::string();
  char text[512] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, lastFailure_, 0, text, sizeof text, nullptr);
  std::string reason(text, length);
  // The system's texts end in a line break, and some in a blank before it.
  while (!reason.empty() &&
         (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' '))
    reason.pop_back();
  return reason;
}

}  // namespace morvane
