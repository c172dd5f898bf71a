// The host's hold on processes: the importer an Apply waits for and answers, the turn that
// Applies of different Morvane processes take, and this process's own exe.
#include <algorithm>
#include <vector>

#include "host/Compat_win.h"
#include "host/Host_win.h"

namespace morvane {

namespace {

// How often the importer's windows are looked at while it runs: its question is answered within
// this of coming up.
const DWORD kWatchStepMs = 50;

bool isKeyOrClick(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= 0x020E) ||  // up to WM_MOUSEHWHEEL
         (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

// Handles what this thread's windows have been sent or posted meanwhile, so that they paint and
// answer. Keys and clicks are dropped, as a disabled window drops them: the command under way
// reads the controls as it goes and must find them as they were, and a click must not start a
// second command inside it.
void keepWindowsAlive() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));  // for the message loop, afterwards
      return;
    }
    if (!isKeyOrClick(message.message))
      DispatchMessageA(&message);
  }
}

// The waits of this thread under way; one thread only, the window's.
int waitsUnderWay = 0;

// The wait cursor from a wait's start to its end, over this thread's windows too (they keep it
// while hostIsWaiting); the cursor there before comes back after.
class WaitCursor {
 public:
  WaitCursor() : previous_(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) { ++waitsUnderWay; }
  ~WaitCursor() {
    --waitsUnderWay;
    SetCursor(previous_);
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR previous_;
};

// WaitForSingleObject's results, for at most `milliseconds`, with this thread's windows alive
// throughout rather than frozen until the wait ends.
DWORD waitKeepingWindowsAlive(HANDLE object, DWORD milliseconds) {
  const WaitCursor busy;
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD elapsed = GetTickCount() - start;
    const DWORD left = elapsed >= milliseconds ? 0 : milliseconds - elapsed;
    const DWORD result = MsgWaitForMultipleObjects(1, &object, FALSE, left, QS_ALLINPUT);
    if (result != WAIT_OBJECT_0 + 1)
      return result;
    keepWindowsAlive();
    if (left == 0)
      return WaitForSingleObject(object, 0);
  }
}

// The top-level window of `process` that has the keyboard focus, or null.
HWND focusedWindowOf(ProcessId process) {
  HWND focus = focusedWindow();
  DWORD owner = 0;
  if (!focus || !GetWindowThreadProcessId(focus, &owner) || owner != process)
    return nullptr;
  return rootWindow(focus);
}

// The importer's question boxes that are up and may be answered: its visible, enabled top-level
// dialog boxes. Its other windows, and a box under a box of its own (disabled while the one in
// front asks), are left alone. Bounded, so that the callback allocates nothing.
struct QuestionBoxes {
  DWORD process = 0;
  HWND boxes[16] = {};
  int count = 0;
};

BOOL CALLBACK collectQuestionBox(HWND window, LPARAM param) {
  auto* found = reinterpret_cast<QuestionBoxes*>(param);
  DWORD owner = 0;
  char className[8] = {};
  if (GetWindowThreadProcessId(window, &owner) && owner == found->process &&
      IsWindowVisible(window) && IsWindowEnabled(window) &&
      GetClassNameA(window, className, sizeof className) && lstrcmpA(className, "#32770") == 0) {
    found->boxes[found->count++] = window;
  }
  return found->count < static_cast<int>(sizeof found->boxes / sizeof found->boxes[0]);
}

// Puts one Enter, down and up, into the box's own queue. Its dialog manager takes it as it takes
// the user's, without the box being active: the button with the box's own focus, else the
// default button.
bool postEnter(HWND box) {
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(VK_RETURN, 0)) << 16;
  return PostMessageA(box, WM_KEYDOWN, VK_RETURN, scan | 1) &&
         PostMessageA(box, WM_KEYUP, VK_RETURN, scan | 1 | 0xC0000000L);
}

bool answered(const std::vector<HWND>& done, HWND window) {
  return std::find(done.begin(), done.end(), window) != done.end();
}

}  // namespace

bool hostIsWaiting() {
  return waitsUnderWay > 0;
}

Win32Host::~Win32Host() {
  for (const auto& process : held_)
    CloseHandle(process.second);
  if (applyTurn_)
    CloseHandle(applyTurn_);
}

bool Win32Host::answerImporter(ProcessId process, unsigned milliseconds) {
  const WaitCursor busy;  // one for the whole watch, not one for each of its steps
  const auto it = held_.find(process);
  if (it == held_.end())
    return false;
  // Started from a shortcut we may hold the right to the foreground that the importer lacks:
  // passed on, its question can come up in front, so that a user sees it should it stay
  // unanswered here.
  passForegroundTo(process);
  // Enter is meant for the importer's questions: its first whenever it comes (later on a slow
  // machine), and the confirmation that Windows 2000 and XP show after the import, each
  // answered once, in front or behind. Any other window gets none: on our own an Enter would
  // press a focused button again, on another program's it would fire that window's default
  // button (after a start from a shortcut, Explorer's, which opens the shortcut once more).
  //
  // A window of the importer's that has the focus gets a real keystroke, through the system's
  // input as the user's own Enter comes: it works for whatever kind of window asks, dialog box
  // or not, and has worked that way on every Windows from 95 on. A box that comes up behind
  // another program's window (a start from a shortcut does not make us the foreground program)
  // cannot get that keystroke without the foreground, which we must not take from the user; it
  // gets its Enter in its own queue instead, a message to that window alone, where its dialog
  // manager turns it into the button the user's Enter would press.
  std::vector<HWND> done;
  bool ended = false;
  const DWORD start = GetTickCount();
  for (DWORD elapsed = 0; elapsed < milliseconds; elapsed = GetTickCount() - start) {
    const DWORD result =
        waitKeepingWindowsAlive(it->second, std::min<DWORD>(kWatchStepMs, milliseconds - elapsed));
    if (result != WAIT_TIMEOUT) {
      ended = result == WAIT_OBJECT_0;
      break;
    }
    std::vector<HWND> asking;
    HWND focused = focusedWindowOf(process);
    if (focused && !answered(done, focused) && pressEnter())
      asking.push_back(focused);
    QuestionBoxes boxes;
    boxes.process = process;
    EnumWindows(collectQuestionBox, reinterpret_cast<LPARAM>(&boxes));
    for (int i = 0; i < boxes.count; ++i) {
      HWND box = boxes.boxes[i];
      if (!answered(done, box) && !answered(asking, box) && postEnter(box))
        asking.push_back(box);
    }
    for (HWND window : asking) {
      done.push_back(window);
      // Wait until the importer's thread is taking its messages again, so that the same window
      // is not taken for one still asking; this thread answers its own callers meanwhile.
      DWORD_PTR ignored = 0;
      SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, 1000, &ignored);
    }
  }
  CloseHandle(it->second);
  held_.erase(it);
  return ended;
}

namespace {

BOOL CALLBACK findVisibleWindow(HWND window, LPARAM process) {
  DWORD owner = 0;
  if (!IsWindowVisible(window) || !GetWindowThreadProcessId(window, &owner) ||
      owner != static_cast<DWORD>(process)) {
    return TRUE;
  }
  return FALSE;  // found: EnumWindows stops and returns FALSE
}

}  // namespace

bool Win32Host::showsWindow(ProcessId process) {
  return !EnumWindows(findVisibleWindow, static_cast<LPARAM>(process));
}

bool Win32Host::lockApplies(unsigned milliseconds) {
  if (!applyTurn_)
    applyTurn_ = CreateMutexA(nullptr, FALSE, machineWideName("Morvane.Apply").c_str());
  if (!applyTurn_)
    return false;
  const DWORD result = waitKeepingWindowsAlive(applyTurn_, milliseconds);
  // An abandoned turn is a Morvane that ended while it held it: the turn is ours now.
  return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

void Win32Host::unlockApplies() {
  if (applyTurn_)
    ReleaseMutex(applyTurn_);
}

std::string Win32Host::ownExePath() {
  // A cut-off name is not told apart from a whole one by the result on every Windows: a name
  // that fills the buffer is taken as cut off and asked for again with more room.
  for (DWORD size = MAX_PATH + 1; size <= 32768; size *= 2) {
    std::vector<char> name(size, '\0');
    const DWORD length = GetModuleFileNameA(nullptr, name.data(), size);
    if (length == 0)
      return std::string();
    if (length < size - 1)
      return std::string(name.data(), length);
  }
  return std::string();
}

}  // namespace morvane
