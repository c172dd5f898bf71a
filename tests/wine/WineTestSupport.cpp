#include "WineTestSupport.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "ProcessTrail.h"
#include "driver_settings/RegistryPatch.h"
#include "launch/Startup.h"

namespace morvane_test {

std::string binDir() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir = path;
  return dir.substr(0, dir.rfind('\\') + 1);
}

std::string readFileBytes(const std::string& path) {
  // The stand-ins append to their log with the file held for themselves, one line at a time: a
  // read in that moment is refused, and is tried again rather than taken for a missing file
  // (an emulated stand-in holds the file longest).
  HANDLE file = INVALID_HANDLE_VALUE;
  waitFor(
      [&] {
        file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
        return file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION;
      },
      2000);
  if (file == INVALID_HANDLE_VALUE)
    return "<missing>";
  std::string bytes;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
    bytes.append(chunk, got);
  CloseHandle(file);
  return bytes;
}

bool writeFileBytes(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  DWORD wrote = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr);
  CloseHandle(file);
  return ok && wrote == bytes.size();
}

std::string windowsDirectory() {
  char path[MAX_PATH] = {};
  GetWindowsDirectoryA(path, MAX_PATH);
  return path;
}

namespace {

// The program a command line starts: its first word, or the quoted text it begins with.
std::string programOf(const std::string& commandLine) {
  if (!commandLine.empty() && commandLine[0] == '"')
    return commandLine.substr(1, commandLine.find('"', 1) - 1);
  return commandLine.substr(0, commandLine.find(' '));
}

std::string baseName(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool runToEnd(const std::string& commandLine, DWORD timeoutMs,
              const std::function<void(DWORD)>& whileRunning, DWORD* processIdOut,
              const char* currentDirectory, DWORD* exitCodeOut, DWORD* endedAtOut,
              ProcessTrail* trail) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, trail ? CREATE_SUSPENDED : 0,
                      nullptr, currentDirectory, &startup, &process)) {
    const DWORD error = GetLastError();
    const std::string program = programOf(commandLine);
    if (GetFileAttributesA(program.c_str()) == INVALID_FILE_ATTRIBUTES) {
      std::printf("runToEnd: %s is missing\n", program.c_str());
      return false;
    }
    endAsWinesBreakdown("CreateProcess of " + program + " failed, error " + std::to_string(error));
  }
  if (trail) {
    // Followed before it runs, so that nothing it starts can escape the trail.
    if (!trail->follow(process.hProcess))
      std::printf("runToEnd: %s could not be followed\n", programOf(commandLine).c_str());
    ResumeThread(process.hThread);
  }
  if (processIdOut)
    *processIdOut = process.dwProcessId;
  const DWORD start = GetTickCount();
  bool ended = false;
  while (GetTickCount() - start < timeoutMs) {
    // With a trail, the wait is on the job's news, taken in as it comes.
    if (trail)
      trail->take(50);
    if (WaitForSingleObject(process.hProcess, trail ? 0 : 50) == WAIT_OBJECT_0) {
      ended = true;
      if (endedAtOut)
        *endedAtOut = GetTickCount();
      break;
    }
    if (whileRunning)
      whileRunning(process.dwProcessId);
  }
  if (!ended)
    TerminateProcess(process.hProcess, 99);
  if (ended && lstrcmpiA(baseName(programOf(commandLine)).c_str(), "morvane.exe") == 0)
    windowNotMadeIsWinesBreakdown(process.hProcess);
  if (exitCodeOut && !GetExitCodeProcess(process.hProcess, exitCodeOut))
    *exitCodeOut = 99;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return ended;
}

std::vector<DWORD> processesNamed(const char* exeName) {
  std::vector<DWORD> found;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE)
    return found;
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (lstrcmpiA(entry.szExeFile, exeName) == 0)
      found.push_back(entry.th32ProcessID);
  }
  CloseHandle(snapshot);
  return found;
}

void endProcessesNamed(const char* exeName) {
  // A chain of processes may start the next one while the last is being ended.
  for (int round = 0; round < 20; ++round) {
    const std::vector<DWORD> running = processesNamed(exeName);
    if (running.empty())
      return;
    for (DWORD id : running) {
      HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
      if (!process)
        continue;
      TerminateProcess(process, 99);
      WaitForSingleObject(process, 2000);
      CloseHandle(process);
    }
  }
}

namespace {

bool copyWithRetry(const std::string& from, const std::string& to) {
  // An importer that has just ended may still hold its exe for a moment.
  return waitFor([&] { return CopyFileA(from.c_str(), to.c_str(), FALSE) != 0; }, 5000);
}

}  // namespace

bool useStandInImporter() {
  const std::string importer = windowsDirectory() + "\\regedit.exe";
  const std::string original = windowsDirectory() + "\\regedit-original.exe";
  if (GetFileAttributesA(original.c_str()) == INVALID_FILE_ATTRIBUTES &&
      !CopyFileA(importer.c_str(), original.c_str(), TRUE)) {
    return false;
  }
  return copyWithRetry(binDir() + "standin.exe", importer);
}

bool useRealImporter() {
  const std::string original = windowsDirectory() + "\\regedit-original.exe";
  if (GetFileAttributesA(original.c_str()) == INVALID_FILE_ATTRIBUTES)
    return true;  // the stand-in was never put in place
  return copyWithRetry(original, windowsDirectory() + "\\regedit.exe");
}

bool runsEmulated() {
  char way[16] = {};
  return GetEnvironmentVariableA("MORVANE_X86_WAY", way, sizeof way) != 0 &&
         lstrcmpA(way, "emulated") == 0;
}

bool waitFor(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (done())
      return true;
    if (GetTickCount() - start >= timeoutMs)
      return false;
    Sleep(50);
  }
}

namespace {

std::string value(const char* key, const char* name) {
  HKEY handle = nullptr;
  std::string out = std::string(name) + "=";
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) {
    return out + "<missing>";
  }
  BYTE data[256] = {};
  DWORD size = sizeof data - 1;
  DWORD type = 0;
  if (RegQueryValueExA(handle, name, nullptr, &type, data, &size) != ERROR_SUCCESS) {
    out += "<missing>";
  } else if (type == REG_DWORD) {
    out += "dword:" + std::to_string(*reinterpret_cast<DWORD*>(data));
  } else if (type == REG_SZ) {
    out += "sz:" + std::string(reinterpret_cast<char*>(data));
  } else {
    out += "type" + std::to_string(type);
  }
  RegCloseKey(handle);
  return out;
}

// One line for each driver value, in the patch's order, as `line` writes it.
template <typename Line>
std::string eachDriverValue(Line line) {
  int count = 0;
  const auto rows = morvane::driverValuesInPatchOrder(count);
  std::string text;
  for (int place = 0; place < count; ++place)
    text += line(*rows[place]) + "\n";
  return text;
}

}  // namespace

std::string driverValues() {
  return eachDriverValue([](const morvane::FieldInfo& info) {
    return value(morvane::driverKeyPath(info.key), info.registryValue);
  });
}

std::string expectedDriverValues(const morvane::DriverSettings& settings) {
  const std::vector<morvane::RegistryValue> values = morvane::patchValues(settings);
  return eachDriverValue([&](const morvane::FieldInfo& info) {
    for (const morvane::RegistryValue& held : values) {
      if (held.name == info.registryValue) {
        return held.name + "=" +
               (held.isString ? "sz:" + held.text : "dword:" + std::to_string(held.number));
      }
    }
    return std::string(info.registryValue) + "=?";
  });
}

std::string noDriverValues() {
  return eachDriverValue([](const morvane::FieldInfo& info) {
    return std::string(info.registryValue) + "=<missing>";
  });
}

void setDriverValues(const morvane::DriverSettings& settings) {
  for (const morvane::RegistryValue& value : morvane::patchValues(settings)) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, value.key.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
      continue;
    const DWORD number = value.number;
    if (value.isString) {
      RegSetValueExA(key, value.name.c_str(), 0, REG_SZ,
                     reinterpret_cast<const BYTE*>(value.text.c_str()),
                     static_cast<DWORD>(value.text.size() + 1));
    } else {
      RegSetValueExA(key, value.name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                     sizeof number);
    }
    RegCloseKey(key);
  }
}

void deleteDriverKeys() {
  // Each key, then the folders above it that the patch made, deepest first: a key that still
  // holds another is not deleted, and goes with the last of them.
  for (morvane::DriverKey key : {morvane::DriverKey::atid3d, morvane::DriverKey::ddhal}) {
    for (std::string path = morvane::driverKeyPath(key);
         path.find('\\') != std::string::npos && path != "SOFTWARE";
         path = path.substr(0, path.rfind('\\'))) {
      RegDeleteKeyA(HKEY_LOCAL_MACHINE, path.c_str());
    }
  }
}

namespace {

struct FindRequest {
  DWORD processId;
  const char* className;
  const char* caption;
  HWND found;
};

BOOL CALLBACK matchWindow(HWND window, LPARAM param) {
  auto* request = reinterpret_cast<FindRequest*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  char className[64] = {};
  GetClassNameA(window, className, sizeof className);
  if (owner != request->processId || lstrcmpA(className, request->className) != 0)
    return TRUE;
  // The caption only of a window that may match. Another process's is read without its help;
  // for a window of this process, GetWindowText asks the thread that owns it, and one that is
  // stuck (the test's own, in a dialog Wine made and never shows) would hold the search, and the
  // test, for ever: that one is asked with a bound, and one not answered in time does not match
  // (the callers look again).
  char caption[256] = {};
  if (request->caption) {
    DWORD_PTR copied = 0;
    const bool read = owner != GetCurrentProcessId()
                          ? GetWindowTextA(window, caption, sizeof caption) >= 0
                          : SendMessageTimeoutA(window, WM_GETTEXT, sizeof caption,
                                                reinterpret_cast<LPARAM>(caption), SMTO_ABORTIFHUNG,
                                                2000, &copied) != 0;
    if (!read || lstrcmpA(caption, request->caption) != 0)
      return TRUE;
  }
  request->found = window;
  return FALSE;
}

BOOL CALLBACK longestStatic(HWND child, LPARAM param) {
  char className[32] = {}, text[512] = {};
  GetClassNameA(child, className, sizeof className);
  GetWindowTextA(child, text, sizeof text);
  auto* best = reinterpret_cast<std::string*>(param);
  if (lstrcmpiA(className, "Static") == 0 && lstrlenA(text) > static_cast<int>(best->size())) {
    *best = text;
  }
  return TRUE;
}

BOOL CALLBACK iconOfStatic(HWND child, LPARAM param) {
  char className[32] = {};
  GetClassNameA(child, className, sizeof className);
  if (lstrcmpiA(className, "Static") != 0 ||
      (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) {
    return TRUE;
  }
  *reinterpret_cast<HICON*>(param) =
      reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
  return FALSE;
}

}  // namespace

std::string messageSign(HWND box) {
  HICON icon = nullptr;
  EnumChildWindows(box, iconOfStatic, reinterpret_cast<LPARAM>(&icon));
  if (!icon)
    return "none";
  if (icon == LoadIconA(nullptr, IDI_HAND))
    return "error";
  if (icon == LoadIconA(nullptr, IDI_ASTERISK))
    return "information";
  return "an icon";
}

HWND findWindowOf(DWORD processId, const char* className, const char* caption) {
  FindRequest request = {processId, className, caption, nullptr};
  EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&request));
  return request.found;
}

std::string dialogMessage(HWND dialog) {
  std::string text;
  EnumChildWindows(dialog, longestStatic, reinterpret_cast<LPARAM>(&text));
  return text;
}

std::vector<std::string> standInLines(const std::string& log, const std::string& name) {
  std::vector<std::string> lines;
  const std::string bytes = readFileBytes(log);
  if (bytes == "<missing>")
    return lines;
  const std::string lead = name + " ";
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
    if (bytes.compare(start, lead.size(), lead) == 0)
      lines.push_back(bytes.substr(start + lead.size(), end - start - lead.size()));
  }
  return lines;
}

HANDLE startListeningBox(const std::string& exe, const std::string& log) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  std::string line = "\"" + exe + "\" listen 30000";
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    std::fprintf(stderr, "could not start %s: error %lu\n", exe.c_str(), GetLastError());
    return nullptr;
  }
  CloseHandle(process.hThread);
  const std::string name = exe.substr(exe.rfind('\\') + 1);
  const auto up = [&] {
    const std::vector<std::string> lines = standInLines(log, name);
    return std::find(lines.begin(), lines.end(), "up in front") != lines.end();
  };
  if (!waitFor(up, 10000)) {
    TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hProcess);
    return nullptr;
  }
  return process.hProcess;
}

HWND waitForDialog(DWORD processId, const char* caption, DWORD timeoutMs) {
  if (runsEmulated())
    timeoutMs *= 4;
  HWND dialog = nullptr;
  waitFor(
      [&] {
        dialog = findWindowOf(processId, "#32770", caption);
        return dialog && IsWindowVisible(dialog);
      },
      timeoutMs);
  return dialog && IsWindowVisible(dialog) ? dialog : nullptr;
}

void endAsWinesBreakdown(const std::string& what) {
  std::printf("Wine broke down: %s\n", what.c_str());
  std::fflush(stdout);
  // Not ExitProcess: the thread that hangs may hold the loader's lock, which it would wait for.
  TerminateProcess(GetCurrentProcess(), 1);
  for (;;)
    Sleep(INFINITE);
}

void windowNotMadeIsWinesBreakdown(HANDLE morvane) {
  DWORD code = 0;
  if (GetExitCodeProcess(morvane, &code) && code == static_cast<DWORD>(morvane::kExitNoWindow))
    endAsWinesBreakdown("morvane.exe could not make its window (exit code 5)");
}

HWND messageBoxOf(DWORD processId) {
  HWND box = findWindowOf(processId, "#32770", "Morvane");
  // Up and filled in, not merely being created.
  if (!box || !IsWindowVisible(box) || dialogMessage(box).empty())
    return nullptr;
  return box;
}

void pressOk(HWND box) {
  DWORD_PTR ignored = 0;
  // On a busy machine the box's thread may answer late; a click that timed out is still
  // delivered, and the wait below covers it.
  SendMessageTimeoutA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0, SMTO_NORMAL, 10000, &ignored);
  waitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 10000);
}

bool answerMessage(DWORD processId, std::vector<std::string>& texts, DWORD* seenAt) {
  HWND box = messageBoxOf(processId);
  if (!box)
    return false;
  if (seenAt)
    *seenAt = GetTickCount();
  texts.push_back(dialogMessage(box));
  pressOk(box);
  return true;
}

long ticksBetween(DWORD from, DWORD to) {
  return static_cast<LONG>(to - from);
}

}  // namespace morvane_test
