// Stands in for programs that Morvane may start: a planted program, a game, the registry editor
// (copied over regedit.exe in the Windows directory) and another program's window. Every copy
// appends what happens to it to the file named by MORVANE_STANDIN_LOG, one line at a time, each
// line led by the copy's own file name:
//   "<name> ran <full exe path>|<current folder>|<command line>"   first, always
// Named regedit.exe, it acts as MORVANE_STANDIN_IMPORTER says, as registry editors on slower or
// later systems do:
//   "dialog"   asks a question with a default button (see below) and imports nothing
//   "import"   reads the patch named on its command line 300 ms after its start, logs
//              "<name> read <perspective level>", has the original editor (regedit-original.exe
//              beside it) import it, and logs "<name> imported <level>"
//   "slow"     the same, reading the patch only after 2.8 s
//   "late"     asks its question only after 1.5 s, and imports when it is answered
//   "confirm"  asks at once, imports when answered, then confirms in a second box, logging
//              "<name> confirmed" when that one is answered too
//   "stubborn" shows a window in front for 14 s that no key answers, and imports nothing
//   "forever"  never ends
//   "behind"   asks in a Yes/No box, Yes its default button, that comes up without being
//              activated, so that it has no focus while another program's window has; logs
//              "<name> asked behind" ("asked in front" when it got the foreground all the
//              same), imports on Yes, logs "<name> said no" on No and "<name> gave up" after
//              12 s unanswered
//   "behind-no"  the same with No as the default button
//   anything else: nothing more.
// Each of these logs "<name> ended <tick count>" as it ends.
// Any copy whose first argument is "dialog" asks the question too, for the milliseconds given as
// its second argument: a message box in front with a default button, then a second one for a
// short while to catch a second Enter; logs "<name> enter" for each pressed and "<name> enters N".
// Any copy whose first argument is "start", as a game menu does, starts the rest of its command
// line exactly as it stands, waits up to 60 s for it to end and logs "<name> child ended <code>"
// ("<name> child not started" when it could not start it, "<name> child still running" when
// it had not ended).
// Any copy whose first argument is "play", as a game does, logs "<name> playing", runs until the
// file named by its second argument exists (60 s at most) and logs "<name> ended <tick count>".
// Any copy whose first argument is "launch", as a game's launcher does, starts the rest of its
// command line, logs "<name> launched" and ends at once.
// Any copy whose first argument is "listen" shows a Yes/No box in front with the focus for the
// milliseconds given as its second argument, logs "<name> up in front" once it holds the
// foreground and the focus, then every key message and command that reaches it: "<name> key
// <message> <virtual key>", "<name> command <id>"; it stays up whatever it receives.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string ownName() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string full = path;
  return full.substr(full.rfind('\\') + 1);
}

void logLine(const std::string& text) {
  char log[MAX_PATH] = {};
  if (!GetEnvironmentVariableA("MORVANE_STANDIN_LOG", log, MAX_PATH))
    return;
  const std::string line = ownName() + " " + text + "\n";
  // Copies run at the same time: an exclusive open makes each line whole and in order.
  for (int tries = 0; tries < 200; ++tries) {
    HANDLE file = CreateFileA(log, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      Sleep(10);
      continue;
    }
    SetFilePointer(file, 0, nullptr, FILE_END);
    DWORD wrote = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &wrote, nullptr);
    CloseHandle(file);
    return;
  }
}

const char* const kQuestion = "Stand-in question";
const char* const kConfirmation = "Stand-in confirmation";

// The caption of the box that the running timer gives up on.
const char* waitingBox = kQuestion;

VOID CALLBACK giveUp(HWND, UINT, UINT_PTR, DWORD) {
  HWND box = FindWindowA("#32770", waitingBox);
  DWORD owner = 0;
  if (box && GetWindowThreadProcessId(box, &owner) && owner == GetCurrentProcessId())
    PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
}

// A box in front with a default button, taken down after `milliseconds` when nobody answers.
bool askOnce(unsigned milliseconds, const char* caption = kQuestion, const char* text = "Go on?") {
  waitingBox = caption;
  const UINT_PTR timer = SetTimer(nullptr, 0, milliseconds, giveUp);
  const int answer =
      MessageBoxA(nullptr, text, caption, MB_OKCANCEL | MB_SETFOREGROUND | MB_TOPMOST);
  KillTimer(nullptr, timer);
  return answer == IDOK;
}

void ask(unsigned milliseconds) {
  int enters = 0;
  if (askOnce(milliseconds)) {
    logLine("enter");
    ++enters;
    if (askOnce(1500)) {
      logLine("enter");
      ++enters;
    }
  }
  logLine("enters " + std::to_string(enters));
}

// A dialog box template made in memory: a line of text over a Yes and a No button.
class YesNoTemplate {
 public:
  YesNoTemplate(const char* caption, WORD defaultId) {
    dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
    dword(0);
    word(3);  // items
    word(20), word(20), word(160), word(56);
    word(0), word(0);  // no menu, the dialog class
    text(caption);
    item(WS_CHILD | WS_VISIBLE | SS_LEFT, 10, 8, 140, 10, 0xFFFF, 0x0082, "Go on?");
    item(button(IDYES, defaultId), 24, 30, 50, 14, IDYES, 0x0080, "Yes");
    item(button(IDNO, defaultId), 86, 30, 50, 14, IDNO, 0x0080, "No");
  }
  const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  static DWORD button(WORD id, WORD defaultId) {
    return WS_CHILD | WS_VISIBLE | WS_TABSTOP |
           (id == defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  }
  void word(int value) { words_.push_back(static_cast<WORD>(value)); }
  void dword(DWORD value) { word(LOWORD(value)), word(HIWORD(value)); }
  void text(const char* letters) {
    while (*letters)
      word(static_cast<unsigned char>(*letters++));
    word(0);
  }
  void item(DWORD style, int x, int y, int width, int height, WORD id, WORD kind,
            const char* title) {
    if (words_.size() % 2)
      word(0);  // each item starts on a DWORD
    dword(style);
    dword(0);
    word(x), word(y), word(width), word(height), word(id);
    word(0xFFFF), word(kind);  // a predefined class: 0x80 button, 0x82 static
    text(title);
    word(0);  // no creation data
  }
  std::vector<WORD> words_;
};

int boxAnswer = 0;     // the first Yes or No the running box got; 0 while none
bool boxLogs = false;  // whether the running box logs what it receives

INT_PTR CALLBACK boxProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG)
    return FALSE;  // sets no focus, which would activate the box
  if (message == WM_COMMAND) {
    if (boxLogs)
      logLine("command " + std::to_string(LOWORD(wParam)));
    else if (!boxAnswer && (LOWORD(wParam) == IDYES || LOWORD(wParam) == IDNO))
      boxAnswer = LOWORD(wParam);
    return TRUE;
  }
  return FALSE;
}

// Shows a Yes/No box, in front with the focus or behind without it, and runs it until it is
// answered (a logging box: until the time is up); returns IDYES, IDNO or 0 for no answer.
int runBox(WORD defaultId, bool inFront, bool logging, unsigned milliseconds) {
  YesNoTemplate form(kQuestion, defaultId);
  boxAnswer = 0;
  boxLogs = logging;
  HWND box = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), form.get(), nullptr, boxProc, 0);
  if (!box)
    return 0;
  if (inFront) {
    ShowWindow(box, SW_SHOW);
    SetForegroundWindow(box);
    SetFocus(GetDlgItem(box, defaultId));
  } else {
    // Up, but not activated: as a box of a program in the background comes up.
    SetWindowPos(box, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    const bool behind = GetForegroundWindow() != box && GetActiveWindow() != box;
    logLine(behind ? "asked behind" : "asked in front");
  }
  bool saidUp = !inFront;
  const DWORD start = GetTickCount();
  while (!boxAnswer && GetTickCount() - start < milliseconds) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (logging && message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST)
        logLine("key " + std::to_string(message.message) + " " + std::to_string(message.wParam));
      if (!IsDialogMessageA(box, &message)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
      }
    }
    if (!saidUp && GetForegroundWindow() == box && GetFocus() == GetDlgItem(box, defaultId)) {
      logLine("up in front");
      saidUp = true;
    }
  }
  DestroyWindow(box);
  return boxAnswer;
}

std::string readAll(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return std::string();
  std::string bytes;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
    bytes.append(chunk, got);
  CloseHandle(file);
  return bytes;
}

void importThroughOriginal(const std::string& commandLine, DWORD delayMs) {
  // "regedit <patch>", the patch perhaps quoted.
  std::string patch = commandLine.substr(commandLine.find(' ') + 1);
  if (patch.size() >= 2 && patch.front() == '"')
    patch = patch.substr(1, patch.size() - 2);
  // A slow importer: if anyone wrote over the patch before it is read, this shows it.
  Sleep(delayMs);
  const std::string bytes = readAll(patch);
  const std::string key = "\"u32TexPerspLevel\"=\"";
  const std::size_t at = bytes.find(key);
  const std::string level =
      at == std::string::npos
          ? "?"
          : bytes.substr(at + key.size(), bytes.find('"', at + key.size()) - at - key.size());
  logLine("read " + level);

  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string original = self;
  original = original.substr(0, original.rfind('\\') + 1) + "regedit-original.exe";
  std::string line = "regedit \"" + patch + "\"";
  std::vector<char> mutableLine(line.begin(), line.end());
  mutableLine.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (CreateProcessA(original.c_str(), mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                     nullptr, &startup, &process)) {
    WaitForSingleObject(process.hProcess, 20000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  logLine("imported " + level);
}

// Starts a command line exactly as it stands.
bool startLine(std::string line, PROCESS_INFORMATION& process) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  return CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process) != 0;
}

void startChild(const std::string& line) {
  PROCESS_INFORMATION process = {};
  if (!startLine(line, process)) {
    logLine("child not started");
    return;
  }
  DWORD code = 0;
  if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0 &&
      GetExitCodeProcess(process.hProcess, &code))
    logLine("child ended " + std::to_string(code));
  else
    logLine("child still running");
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char path[MAX_PATH] = {}, folder[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  GetCurrentDirectoryA(MAX_PATH, folder);
  const std::string commandLine = GetCommandLineA();
  logLine(std::string("ran ") + path + "|" + folder + "|" + commandLine);

  if (__argc >= 3 && std::string(__argv[1]) == "dialog") {
    ask(static_cast<unsigned>(std::atoi(__argv[2])));
    return 0;
  }
  if (__argc >= 3 && std::string(__argv[1]) == "start") {
    startChild(commandLine.substr(commandLine.find(" start ") + 7));
    return 0;
  }
  if (__argc >= 3 && std::string(__argv[1]) == "play") {
    logLine("playing");
    const DWORD start = GetTickCount();
    while (GetFileAttributesA(__argv[2]) == INVALID_FILE_ATTRIBUTES &&
           GetTickCount() - start < 60000)
      Sleep(50);
    logLine("ended " + std::to_string(GetTickCount()));
    return 0;
  }
  if (__argc >= 3 && std::string(__argv[1]) == "launch") {
    PROCESS_INFORMATION process = {};
    if (startLine(commandLine.substr(commandLine.find(" launch ") + 8), process)) {
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
      logLine("launched");
    }
    return 0;
  }
  if (__argc >= 3 && std::string(__argv[1]) == "listen") {
    runBox(IDYES, true, true, static_cast<unsigned>(std::atoi(__argv[2])));
    return 0;
  }
  if (lstrcmpiA(ownName().c_str(), "regedit.exe") != 0)
    return 0;
  char buffer[32] = {};
  GetEnvironmentVariableA("MORVANE_STANDIN_IMPORTER", buffer, sizeof buffer);
  const std::string mode = buffer;
  if (mode == "dialog") {
    ask(3000);
  } else if (mode == "import" || mode == "slow") {
    importThroughOriginal(commandLine, mode == "slow" ? 2800 : 300);
  } else if (mode == "late") {
    Sleep(1500);
    if (askOnce(5000))
      importThroughOriginal(commandLine, 0);
  } else if (mode == "confirm") {
    if (askOnce(5000)) {
      importThroughOriginal(commandLine, 0);
      if (askOnce(8000, kConfirmation, "The information has been entered into the registry."))
        logLine("confirmed");
    }
  } else if (mode == "stubborn") {
    // A window in front that no key answers, shown for 14 s.
    HWND window = CreateWindowExA(0, "STATIC", kQuestion, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                                  100, 300, 120, nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(window);
    const DWORD start = GetTickCount();
    MSG message;
    while (GetTickCount() - start < 14000) {
      while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
      Sleep(20);
    }
    DestroyWindow(window);
  } else if (mode == "behind" || mode == "behind-no") {
    const int answer = runBox(mode == "behind" ? IDYES : IDNO, false, false, 12000);
    if (answer == IDYES)
      importThroughOriginal(commandLine, 0);
    else
      logLine(answer == IDNO ? "said no" : "gave up");
  } else if (mode == "forever") {
    for (;;)
      Sleep(60000);
  } else {
    return 0;
  }
  logLine("ended " + std::to_string(GetTickCount()));
  return 0;
}
